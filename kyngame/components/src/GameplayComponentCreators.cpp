/*
 * Connects gameplay component types with the creators that build them, using the component id the
 * registry passes in the context. A creator runs only when called, after Register may long have
 * returned, so it holds what it needs by value.
 */
#include "kyngame/GameplayComponentCreators.h"

#include "kyngame/KYNEquippableComponent.h"
#include "kyngame/KYNSpawnerComponent.h"
#include "kyngame/KYNStatusEffectComponent.h"
#include "kyngame/KYNSwitchComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void GameplayComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    // The stated return type converts the result to the base pointer inside the lambda, so the
    // creators share one signature.
    registry.Register(KYNStatusEffectComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNStatusEffectComponent>(context.componentID); });
    registry.Register(KYNEquippableComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNEquippableComponent>(context.componentID); });
    registry.Register(KYNSwitchComponent::kComponentType,
                      [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNSwitchComponent>(context.componentID); });
    // The spawner alone captures the table here; the creators above pass on just the id.
    registry.Register(
        KYNSpawnerComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNSpawnerComponent>(context.componentID, table); });
}
