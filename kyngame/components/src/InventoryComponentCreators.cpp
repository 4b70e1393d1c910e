#include "kyngame/InventoryComponentCreators.h"

#include "kyngame/InventoryItemDetails.h"
#include "kyngame/KYNInventoryComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void InventoryComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNInventoryComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNInventoryComponent>(context.componentID, table); });
    InventoryItemDetails::Install(&KYNInventoryComponent::WriteItemDetails);
}
