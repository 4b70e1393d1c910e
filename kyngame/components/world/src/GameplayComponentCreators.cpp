#include "kyngame/GameplayComponentCreators.h"

#include "kyngame/KYNEquippableComponent.h"
#include "kyngame/KYNExhibitComponent.h"
#include "kyngame/KYNFactionTriggerComponent.h"
#include "kyngame/KYNGenericActivatorComponent.h"
#include "kyngame/KYNPicoComponent.h"
#include "kyngame/KYNSpawnerComponent.h"
#include "kyngame/KYNStatusEffectComponent.h"
#include "kyngame/KYNSwitchComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void GameplayComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(KYNStatusEffectComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNStatusEffectComponent>(context.componentID); });
    registry.Register(KYNEquippableComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNEquippableComponent>(context.componentID); });
    registry.Register(KYNSwitchComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNSwitchComponent>(context.componentID); });
    registry.Register(
        KYNSpawnerComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNSpawnerComponent>(context.componentID, table); });
    registry.Register(
        KYNExhibitComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNExhibitComponent>(context.componentID, table); });
    registry.Register(KYNGenericActivatorComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNGenericActivatorComponent>(table); });
    registry.Register(KYNFactionTriggerComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNFactionTriggerComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNPicoComponent>(table); });
    // Last of the local player's components: it forwards the stat checks of all of them.
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNFactionTriggerComponent>(table); });
}
