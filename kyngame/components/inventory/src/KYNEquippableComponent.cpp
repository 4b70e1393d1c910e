/*
 * Startup registers for ItemEquipped, and the handler reports the message as handled without
 * touching any state.
 */
#include "kyngame/components/inventory/KYNEquippableComponent.h"

#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "gamemessages/ItemEquipped.h"

void KYNEquippableComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessage(MessagePrototype<ItemEquipped>(), &KYNEquippableComponent::msgItemEquipped);
}

bool KYNEquippableComponent::msgItemEquipped(GameMessageBase&)
{
    return true;
}
