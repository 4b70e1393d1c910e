#pragma once

#include "kyngame/KYNBasePhysComponent.h"

// The physics of an object that moves under control, as far as SetPhysicsActiveState switches it off.
class KYNControllablePhysComponent : public KYNBasePhysComponent
{
public:
    bool IsPhysicsWanted() const override
    {
        return KYNBasePhysComponent::IsPhysicsWanted() && mPhysicsActive;
    }

    void Startup(KYNGameObject* owner) override;
    bool msgSetPhysicsActiveState(GameMessageBase& message);

private:
    bool mPhysicsActive = true;
};
