/*
 * Registers the creators of the inventory family and installs the function that writes item
 * details. Components are built later, when the registry calls a creator, from the context of that
 * moment and the captured table pointer, which must still be valid then. The item creator also
 * needs the object's configuration, so that has to be filled before the component is made.
 */
#include "kyngame/InventoryComponentCreators.h"

#include "kyngame/InventoryItemDetails.h"
#include "kyngame/KYNChestComponent.h"
#include "kyngame/KYNCollectibleComponent.h"
#include "kyngame/KYNInventoryComponent.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNItemComponent.h"
#include "kyngame/KYNVendorComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void InventoryComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNInventoryComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNInventoryComponent>(context.componentID, table); });
    registry.Register(
        KYNItemComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            // Owner and equip flags are read here because the constructor takes them as plain
            // arguments; later configuration changes don't reach it through this copy.
            const KYNItemComponent::ConfigValues values =
                KYNItemComponent::ReadConfigValues(context.object.GetConfigData());
            return std::make_unique<KYNItemComponent>(context.componentID, values.ownerID, values.equip,
                                                      values.equipImmediately, table);
        });
    // Collectible and chest ignore the context: they are built without a component id.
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
    // A plain function pointer is installed, so it depends on no particular inventory component
    // being alive.
    InventoryItemDetails::Install(&KYNInventoryComponent::WriteItemDetails);
}
