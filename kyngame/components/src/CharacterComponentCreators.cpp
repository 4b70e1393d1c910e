/*
 * Puts creators into the registry that build a fresh component at each call. The table pointer is
 * captured by value, so the table must still exist when a creator runs, not just during Register.
 */
#include "kyngame/CharacterComponentCreators.h"

#include "kyngame/KYNCharacterComponent.h"
#include "kyngame/KYNMannikComponent.h"
#include "kyngame/KYNPlayerFlagsComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void CharacterComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(KYNCharacterComponent::kComponentType, [table](const ObjectComponentRegistry::Context&)
                      { return std::make_unique<KYNCharacterComponent>(table); });
    registry.Register(KYNMannikComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context& context)
                      { return std::make_unique<KYNMannikComponent>(context.componentID, table); });
    // Registered without a component type, and built without the table.
    registry.RegisterLocalPlayerExtra([](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNPlayerFlagsComponent>(); });
}
