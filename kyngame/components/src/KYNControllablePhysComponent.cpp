/*
 * Adds the object to the physics world or removes it when SetPhysicsActiveState changes whether it
 * may be there. Other messages go to the base class.
 */
#include "kyngame/KYNControllablePhysComponent.h"

#include "gamemessages/SetPhysicsActiveState.h"

KYNControllablePhysComponent::KYNControllablePhysComponent(int32_t componentID, const NiPoint3& position,
                                                           float rotationX, float rotationY, float rotationZ,
                                                           float rotationW, KYNInterfaceTable* table)
    : KYNBasePhysComponent(componentID, position, rotationX, rotationY, rotationZ, rotationW, true, table)
{
}

void KYNControllablePhysComponent::Startup(KYNGameObject* owner)
{
    KYNBasePhysComponent::Startup(owner);
    static const SetPhysicsActiveState prototype;
    // Registered without a handler, since the switch in iSendMessage does the work. The prototype
    // is static because its address is handed over.
    RegisterMessage(&prototype, nullptr);
}

bool KYNControllablePhysComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case SetPhysicsActiveState::kID:
    {
        const bool active = static_cast<SetPhysicsActiveState&>(message).isActive;
        if (active != IsPhysicsActiveValue())
        {
            // Asked before and after the change, so that only a real transition acts: if something
            // else still keeps the object out, activating it adds nothing.
            const bool wasAllowed = CanBeInPhysicsWorld();
            SetPhysicsActiveValue(active);
            const bool allowed = CanBeInPhysicsWorld();
            if (allowed && !wasAllowed)
            {
                AddToPhysicsWorld();
            }
            else if (!allowed && wasAllowed)
            {
                RemoveFromPhysicsWorld();
            }
        }
        return true;
    }
    default:
        return KYNBasePhysComponent::iSendMessage(message);
    }
}
