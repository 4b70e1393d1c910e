/*
 * Fills the object component registry with creators for the building components: properties,
 * blueprints, modules, models and the build types. Register is the one entry point, and it hands
 * each component class and the interface table to the RegisterType template, which turns them into
 * a registry entry. No component is built here. A creator builds one when it is called, with the
 * component ID from the context it is given.
 */
#include "kyngame/components/building/BuildingComponentCreators.h"

#include "kyngame/components/building/KYNB3BehaviorsComponent.h"
#include "kyngame/components/building/KYNBlueprintComponent.h"
#include "kyngame/components/building/KYNChangelingBuildComponent.h"
#include "kyngame/components/building/KYNChoiceBuildComponent.h"
#include "kyngame/components/building/KYNCustomBuildAssemblyComponent.h"
#include "kyngame/components/building/KYNModelBuilderComponent.h"
#include "kyngame/components/building/KYNModularBuildComponent.h"
#include "kyngame/components/building/KYNModuleAssemblyComponent.h"
#include "kyngame/components/building/KYNModuleComponent.h"
#include "kyngame/components/building/KYNPropertyComponent.h"
#include "kyngame/components/building/KYNPropertyEditorComponent.h"
#include "kyngame/components/building/KYNPropertyEntranceComponent.h"
#include "kyngame/components/building/KYNPropertyManagementComponent.h"
#include "kyngame/components/building/KYNPropertyVendorComponent.h"
#include "kyngame/components/building/KYNQuickBuildComponent.h"
#include "kyngame/components/building/KYNShowcaseModelHandlerComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

namespace
{
// The class itself supplies the key through kComponentType and must have a constructor taking a
// component ID and an interface table. A class that lacks either fails to compile here.
template <typename Component> void RegisterType(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    // The creator captures the table as a plain pointer, so the table must outlive every use of
    // the registry's creators.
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
    // The property editor goes in through its own static Register instead of the template, so its
    // key and its creator are set in its class and changes to RegisterType do not reach it.
    KYNPropertyEditorComponent::Register(registry, table);
    RegisterType<KYNBlueprintComponent>(registry, table);
    RegisterType<KYNModuleComponent>(registry, table);
    RegisterType<KYNModelBuilderComponent>(registry, table);
    RegisterType<KYNB3BehaviorsComponent>(registry, table);
    RegisterType<KYNCustomBuildAssemblyComponent>(registry, table);
    RegisterType<KYNModuleAssemblyComponent>(registry, table);
    RegisterType<KYNShowcaseModelHandlerComponent>(registry, table);
    RegisterType<KYNQuickBuildComponent>(registry, table);
    RegisterType<KYNChoiceBuildComponent>(registry, table);
    RegisterType<KYNChangelingBuildComponent>(registry, table);
    RegisterType<KYNModularBuildComponent>(registry, table);
}
