/*
 * Fills the object loader's registry with factories for the character components; a component is
 * built only when its factory is called with an object's context. Two factories are keyed by
 * component type number, two are offered for every object and may decline with null, and three
 * serve the local player's object alone.
 */
#include "kyngame/components/character/CharacterComponentCreators.h"

#include "kyngame/components/character/KYNCharacterComponent.h"
#include "kyngame/components/character/KYNGhostComponent.h"
#include "kyngame/components/character/KYNMannikComponent.h"
#include "kyngame/components/character/KYNPlayerFlagsComponent.h"
#include "kyngame/components/character/KYNSlashCommandComponent.h"
#include "kyngame/components/character/KYNTriggerComponent.h"
#include "kyngame/components/character/KYNUserControlComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

// The factories copy the table pointer, not the table, so a non-null table must outlive the
// registered factories and the components they make.
void CharacterComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(KYNCharacterComponent::kComponentType, [table](const ObjectComponentRegistry::Context&)
                      { return std::make_unique<KYNCharacterComponent>(table); });
    registry.Register(KYNMannikComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context& context)
                      { return std::make_unique<KYNMannikComponent>(context.componentID, table); });
    registry.RegisterEveryObject(
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            // Either condition is enough to decline: a display-only object gets no ghost component
            // even when its id counts as replicated.
            if (context.request.displayOnly || !KYNGhostComponent::IsReplicatedID(context.request.objectID))
            {
                return nullptr;
            }
            return std::make_unique<KYNGhostComponent>(table);
        });
    registry.RegisterEveryObject(
        [](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            // Only the key's presence counts, not its value: a trigger_id of 0 still gives the
            // component. Template 176 is declined even with the key.
            if (!context.request.configData.HasKey(u"trigger_id") ||
                context.request.templateID == KYNTriggerComponent::kExcludedTemplate)
            {
                return nullptr;
            }
            return std::make_unique<KYNTriggerComponent>();
        });
    // This component takes no table, so nothing is captured.
    registry.RegisterLocalPlayerExtra([](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNPlayerFlagsComponent>(); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNUserControlComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNSlashCommandComponent>(table); });
}
