/*
 * Registers the factories through which the object loader builds the destroyable and base combat
 * AI components. Two are keyed by component type and pass on the context's component id, while a
 * third is offered every object and declines those it does not apply to. Each factory keeps its
 * own copy of the table pointer, so a non-null table must outlive the registry's use of them.
 */
#include "kyngame/components/combat/CombatComponentCreators.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/combat/KYNBaseCombatAIComponent.h"
#include "kyngame/components/combat/KYNDestroyableComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void CombatComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNDestroyableComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNDestroyableComponent>(context.componentID, false, table); });
    registry.RegisterEveryObject(
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const KynNameValue& configData = context.object.GetConfigData();
            // An object whose definition already requires the destroyable type gets that component
            // from the keyed factory above, so making one here as well would give it two.
            if (!configData.GetBool(u"is_smashable") || context.object.getRequiredComponentDefinition().count(
                                                            KYNDestroyableComponent::kComponentType) != 0)
            {
                return nullptr;
            }
            // Without game data the template number stands in for the component id.
            return std::make_unique<KYNDestroyableComponent>(context.object.GetTemplateID(), true, table);
        });
    registry.Register(
        KYNBaseCombatAIComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNBaseCombatAIComponent>(context.componentID, table); });
}
