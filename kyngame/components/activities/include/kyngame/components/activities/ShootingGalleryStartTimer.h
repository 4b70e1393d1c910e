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

    // The gallery is reached through its link, which it cuts when it shuts down or goes. Null table: the
    // process's table.
    explicit ShootingGalleryStartTimer(const std::shared_ptr<KYNShootingGalleryComponent*>& gallery,
                                       KYNInterfaceTable* table = nullptr);
    ~ShootingGalleryStartTimer() override;

    int32_t timerCall() override;
    int32_t timerCancelled() override { return timerCall(); }

private:
    std::weak_ptr<KYNShootingGalleryComponent*> mGallery;
    std::unique_ptr<KYNGameObjProxy> mProxy;
};
