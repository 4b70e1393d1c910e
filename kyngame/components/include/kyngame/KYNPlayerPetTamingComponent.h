#pragma once

#include "kyngame/KYNComponent.h"

class MinigameBuildTimer;

// The player's side of the pet-taming minigame, as far as its build timer needs it: the outcome of a build
// and the one build timer that may be pending.
class KYNPlayerPetTamingComponent : public KYNComponent
{
public:
    virtual void BuildSuccess() = 0;
    virtual void BuildFailed() = 0;

    MinigameBuildTimer* GetPendingBuildTimer() const { return mPendingBuildTimer; }
    void SetPendingBuildTimer(MinigameBuildTimer* timer) { mPendingBuildTimer = timer; }

private:
    MinigameBuildTimer* mPendingBuildTimer = nullptr;
};
