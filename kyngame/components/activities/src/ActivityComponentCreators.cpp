/*
 * Fills the object loader's registry with one factory for each of eight activity component types.
 * A factory runs when the registry calls it, long after Register may have returned, and hands back
 * a new component through a unique_ptr, so the caller owns it. What varies between them is how
 * much of the loader's context reaches the constructor.
 */
#include "kyngame/components/activities/ActivityComponentCreators.h"

#include "kyngame/components/activities/KYNArcadeComponent.h"
#include "kyngame/components/activities/KYNBasicActivityComponent.h"
#include "kyngame/components/activities/KYNMiniGameControlComponent.h"
#include "kyngame/components/activities/KYNRacingControlComponent.h"
#include "kyngame/components/activities/KYNRacingStatsComponent.h"
#include "kyngame/components/activities/KYNRocketLandingComponent.h"
#include "kyngame/components/activities/KYNRocketLaunchComponent.h"
#include "kyngame/components/activities/KYNShootingGalleryComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

// The table is captured by each factory as a plain pointer, so a table given here must outlive the
// registry's use of the factories. A null one is passed on as null, and the component then settles
// which table it uses.
void ActivityComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(
        KYNBasicActivityComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNBasicActivityComponent>(context.componentID, table); });
    // The arcade takes no component id: the context is ignored and its first argument is null.
    registry.Register(KYNArcadeComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNArcadeComponent>(nullptr, table); });
    registry.Register(KYNMiniGameControlComponent::kComponentType,
                      [table](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<KYNMiniGameControlComponent>(table); });
    registry.Register(
        KYNRacingControlComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNRacingControlComponent>(context.componentID, table); });
    registry.Register(
        KYNRacingStatsComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNRacingStatsComponent>(context.componentID, table); });
    // The gallery gets the context's id instead of its default of -1.
    registry.Register(
        KYNShootingGalleryComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNShootingGalleryComponent>(context.componentID, table); });
    registry.Register(
        KYNRocketLaunchComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNRocketLaunchComponent>(context.componentID, table); });
    registry.Register(
        KYNRocketLandingComponent::kComponentType,
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<KYNRocketLandingComponent>(context.componentID, table); });
}
