#include "kyngame/KYNControllablePhysComponent.h"

#include "gamemessages/SetPhysicsActiveState.h"

void KYNControllablePhysComponent::Startup(KYNGameObject* owner)
{
    KYNBasePhysComponent::Startup(owner);
    static const SetPhysicsActiveState prototype;
    RegisterMessage(prototype, &KYNControllablePhysComponent::msgSetPhysicsActiveState);
}

bool KYNControllablePhysComponent::msgSetPhysicsActiveState(GameMessageBase& message)
{
    mPhysicsActive = static_cast<SetPhysicsActiveState&>(message).isActive;
    return true;
}
