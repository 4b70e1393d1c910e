/*
 * Fills the object loader's registry with functions that build the inventory family of components.
 * Nothing is built here: each function runs later, when an object needs its component, reads what
 * it needs from the context it is given and returns the component as a unique_ptr, so ownership
 * passes to the caller. Most are keyed by component type; dropped loot has no such key and is
 * decided per object.
 */
#include "kyngame/components/inventory/InventoryComponentCreators.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/character/InventoryItemDetails.h"
#include "kyngame/components/inventory/KYNChestComponent.h"
#include "kyngame/components/inventory/KYNCollectibleComponent.h"
#include "kyngame/components/inventory/KYNDroppedLootComponent.h"
#include "kyngame/components/inventory/KYNInventoryComponent.h"
#include "kyngame/components/inventory/KYNItemComponent.h"
#include "kyngame/components/inventory/KYNVendorComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynNameValue.h"

void InventoryComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    // Each function captures the table pointer, not the table, so a table that is not null must
    // outlive the registry and the components built from it.
    registry.Register(
        KYNInventoryComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNInventoryComponent>(context.componentID, table); });
    registry.Register(
        KYNItemComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            // The item's owner and equip flags are constructor arguments, so they are read from
            // the object's configuration before the component exists.
            const KYNItemComponent::ConfigValues values =
                KYNItemComponent::ReadConfigValues(context.object.GetConfigData());
            return std::make_unique<KYNItemComponent>(context.componentID, values.ownerID, values.equip,
                                                      values.equipImmediately, table);
        });
    registry.Register(KYNCollectibleComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNCollectibleComponent>(table); });
    registry.Register(KYNChestComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNChestComponent>(table); });
    registry.Register(
        KYNVendorComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNVendorComponent>(context.componentID, table); });
    // Loot dropped for a player flies and hands itself over on this client; a drop with a visual drop effect
    // gets that effect's component instead.
    registry.RegisterEveryObject(
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const KynNameValue& config = context.object.GetConfigData();
            if (!context.request.isLootDrop || config.HasKey(u"dropeffect"))
            {
                // Null means that this object gets no component from this function.
                return nullptr;
            }
            ZIM lootTemplate = context.object.GetTemplateID();
            // The generic template only stands in for the real loot, whose template comes from the
            // configuration, or is 0 when that key is missing. Any other template is itself the
            // loot.
            if (lootTemplate == KYNDroppedLootComponent::kGenericLootTemplate)
            {
                lootTemplate =
                    config.HasKey(u"droppedLootTemplateID") ? config.GetInt32(u"droppedLootTemplateID") : 0;
            }
            const int32_t source = config.HasKey(u"config_zim_spawnerID") ? config.GetInt32(u"config_zim_spawnerID") : 0;
            return std::make_unique<KYNDroppedLootComponent>(lootTemplate, context.request.position, source, table);
        });
    InventoryItemDetails::Install(&KYNInventoryComponent::WriteItemDetails);
}
