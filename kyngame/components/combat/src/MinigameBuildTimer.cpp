/*
 * Delivers the outcome of a taming build when the timer fires: the taming component is told of
 * success or failure, and a success is also announced to game objects with the model's template
 * and position. The component holds a pointer back to this timer as its pending build. Firing,
 * cancelling and destruction each take that pointer back.
 */
#include "kyngame/components/combat/MinigameBuildTimer.h"

#include "kyngame/components/combat/KYNPlayerPetTamingComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/NotifyTamingBuildSuccess.h"
#include "kynscript/KYNGameObjProxy.h"

MinigameBuildTimer::MinigameBuildTimer(KYNPlayerPetTamingComponent* taming, KYNOBJID builtID, bool success,
                                       ZIM modelTemplateID, const NiPoint3& buildPosition,
                                       KYNInterfaceTable* table)
    : mTaming(taming), mProxy(std::make_unique<KYNGameObjProxy>(builtID, nullptr, table)), mBuiltID(builtID),
      mSuccess(success), mModelTemplateID(modelTemplateID), mBuildPosition(buildPosition), mTable(table)
{
}

MinigameBuildTimer::~MinigameBuildTimer()
{
    // A timer the manager lets go of without deciding leaves no pending build behind.
    if (mTaming != nullptr && mTaming->GetPendingBuildTimer() == this)
    {
        mTaming->SetPendingBuildTimer(nullptr);
    }
}

int32_t MinigameBuildTimer::timerCall()
{
    // After an early return here the pending pointer stays set until timerCancelled or the
    // destructor clears it.
    if (mTaming == nullptr || !mActive || mProxy->GetCurrentID() == 0)
    {
        return 1;
    }
    if (mSuccess)
    {
        mTaming->BuildSuccess();
        GameMsgWrapper<NotifyTamingBuildSuccess> built(mBuiltID);
        built.msg.ModelZimID = mModelTemplateID;
        built.msg.BuildPosition = mBuildPosition;
        SendToGameObjects(mTable, built);
    }
    else
    {
        mTaming->BuildFailed();
    }
    mTaming->SetPendingBuildTimer(nullptr);
    // With the pointer null, a later timerCancelled, which does not compare the pending timer with
    // this one, cannot clear a newer build.
    mTaming = nullptr;
    return 1;
}

int32_t MinigameBuildTimer::timerCancelled()
{
    // The minigame may go before the manager drops the timer: it is not reached again after this.
    mActive = false;
    if (mTaming != nullptr)
    {
        mTaming->SetPendingBuildTimer(nullptr);
        mTaming = nullptr;
    }
    return 1;
}
