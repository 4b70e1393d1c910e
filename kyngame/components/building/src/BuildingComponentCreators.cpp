#include "kyngame/components/building/BuildingComponentCreators.h"

#include "kyngame/components/building/KYNPropertyComponent.h"
#include "kyngame/components/building/KYNPropertyEditorComponent.h"
#include "kyngame/components/building/KYNPropertyEntranceComponent.h"
#include "kyngame/components/building/KYNPropertyManagementComponent.h"
#include "kyngame/components/building/KYNPropertyVendorComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

namespace
{
template <typename Component> void RegisterType(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        Component::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<Component>(context.componentID, table); });
}
} // namespace

void BuildingComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    RegisterType<KYNPropertyComponent>(registry, table);
    RegisterType<KYNPropertyEntranceComponent>(registry, table);
    RegisterType<KYNPropertyManagementComponent>(registry, table);
    RegisterType<KYNPropertyVendorComponent>(registry, table);
    KYNPropertyEditorComponent::Register(registry, table);
}
