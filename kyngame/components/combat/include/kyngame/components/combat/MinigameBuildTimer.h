#pragma once

#include "kyngame/KYNTimerCallback.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

#include <memory>

class KYNGameObjProxy;
class KYNInterfaceTable;
class KYNPlayerPetTamingComponent;

// Decides a pet-taming build once its time is up, unless the minigame ended first or the built object went.
class MinigameBuildTimer : public KYNTimerCallback
{
public:
    static constexpr float kDelay = 3.0f;

    // Null table: the process's table.
    MinigameBuildTimer(KYNPlayerPetTamingComponent* taming, KYNOBJID builtID, bool success,
                       ZIM modelTemplateID, const NiPoint3& buildPosition,
                       KYNInterfaceTable* table = nullptr);
    ~MinigameBuildTimer() override;

    int32_t timerCall() override;
    int32_t timerCancelled() override;

private:
    KYNPlayerPetTamingComponent* mTaming;
    std::unique_ptr<KYNGameObjProxy> mProxy;
    KYNOBJID mBuiltID;
    bool mSuccess;
    bool mActive = true;
    ZIM mModelTemplateID;
    NiPoint3 mBuildPosition;
    KYNInterfaceTable* mTable;
};
