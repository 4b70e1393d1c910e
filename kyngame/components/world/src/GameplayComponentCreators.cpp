/*
 * Fills an ObjectComponentRegistry with the functions that build the gameplay components. Register
 * only stores lambdas under component type ids; a component is built when the registry calls its
 * lambda with a Context, and the unique_ptr hands it to the caller. Two further lambdas are stored
 * as extras of the local player, without a type id.
 */
#include "kyngame/components/world/GameplayComponentCreators.h"

#include "kyngame/components/character/KYNPicoComponent.h"
#include "kyngame/components/combat/KYNFactionTriggerComponent.h"
#include "kyngame/components/combat/KYNStatusEffectComponent.h"
#include "kyngame/components/inventory/KYNEquippableComponent.h"
#include "kyngame/components/world/KYNExhibitComponent.h"
#include "kyngame/components/world/KYNGenericActivatorComponent.h"
#include "kyngame/components/world/KYNSpawnerComponent.h"
#include "kyngame/components/world/KYNSwitchComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void GameplayComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    // The explicit return type gives lambdas that build different classes one common result, a
    // pointer to the base class.
    registry.Register(KYNStatusEffectComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNStatusEffectComponent>(context.componentID); });
    registry.Register(KYNEquippableComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNEquippableComponent>(context.componentID); });
    registry.Register(KYNSwitchComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNSwitchComponent>(context.componentID); });
    // The table pointer is captured by value, so the lambda keeps the address and not the table
    // itself, which has to outlive every later call.
    registry.Register(
        KYNSpawnerComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNSpawnerComponent>(context.componentID, table); });
    // If the table is null, the exhibit takes its owner's table in Startup.
    registry.Register(
        KYNExhibitComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNExhibitComponent>(context.componentID, table); });
    // The context stays unnamed here because the constructor takes the table alone and no
    // component id.
    registry.Register(KYNGenericActivatorComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNGenericActivatorComponent>(table); });
    registry.Register(KYNFactionTriggerComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNFactionTriggerComponent>(table); });
    // A new component for the local player belongs before the faction trigger below, which has to
    // stay last.
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNPicoComponent>(table); });
    // Last of the local player's components: it forwards the stat checks of all of them.
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNFactionTriggerComponent>(table); });
}
