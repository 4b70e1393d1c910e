/*
 * Registers the creators of the components for overhead icons, floating texts, chat bubbles and
 * the light direction gadget. The creators run later and hold the table as a plain pointer, so the
 * table must outlive their use.
 */
#include "kyngame/components/rendering/OverheadDisplayCreators.h"

#include "kyngame/components/rendering/KYNChatBubbleComponent.h"
#include "kyngame/components/rendering/KYNOverheadIconComponent.h"
#include "kyngame/components/rendering/KYNQMLightDirectionGadgetComponent.h"
#include "kyngame/components/rendering/KYNTextEffectComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

void OverheadDisplayCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.RegisterEveryObject(
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            // Registered for every object, so the creator itself has to filter: without the icon
            // flag or with a spawner ID of 0 it makes no component.
            if (!context.request.overheadIcon || context.request.spawnerID == 0)
            {
                return nullptr;
            }
            return std::make_unique<KYNOverheadIconComponent>(table);
        });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNTextEffectComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNChatBubbleComponent>(table); });
    // This one is tied to a component type and takes its component ID from the context, unlike the
    // three above.
    registry.Register(
        KYNQMLightDirectionGadgetComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context)
        { return std::make_unique<KYNQMLightDirectionGadgetComponent>(context.componentID, table); });
}
