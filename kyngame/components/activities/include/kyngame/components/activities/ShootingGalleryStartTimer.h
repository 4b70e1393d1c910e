#pragma once

#include "kyngame/KYNTimerCallback.h"

#include <memory>

class KYNGameObjProxy;
class KYNInterfaceTable;
class KYNShootingGalleryComponent;

// Starts the shooting gallery's activity clock once the start countdown is over; a cancel does the same.
class ShootingGalleryStartTimer : public KYNTimerCallback
{
public:
    static constexpr float kDelay = 4.0f;

    // Null table: the process's table.
    explicit ShootingGalleryStartTimer(KYNShootingGalleryComponent* gallery,
                                       KYNInterfaceTable* table = nullptr);
    ~ShootingGalleryStartTimer() override;

    int32_t timerCall() override;
    int32_t timerCancelled() override { return timerCall(); }

private:
    KYNShootingGalleryComponent* mGallery;
    std::unique_ptr<KYNGameObjProxy> mProxy;
};
