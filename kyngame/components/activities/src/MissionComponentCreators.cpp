/*
 * Registers creators that give game objects their mission components: an offer component where the
 * template has missions, a proximity monitor where another component needs one, and two extras for
 * the local player. The monitor is decided in the last pass because it depends on what has already
 * been built for the object.
 */
#include "kyngame/components/activities/MissionComponentCreators.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/MissionOfferDataCache.h"
#include "kyngame/components/activities/KYNMissionComponent.h"
#include "kyngame/components/activities/KYNMissionOfferComponent.h"
#include "kyngame/components/activities/KYNPreconditionComponent.h"
#include "kyngame/components/physics/KYNProximityMonitorComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

#include <algorithm>

namespace
{
// Script, vendor, model-behaviour and combat-AI objects watch their surroundings too.
constexpr int32_t kMonitoredTypes[] = {5, 16, 42, 60};

// Tells whether a built component calls for a proximity monitor. Offer components are recognised
// by class, not by type number; a null component simply fails the cast.
bool NeedsMonitor(const ObjectComponentRegistry::Built& made)
{
    return std::find(std::begin(kMonitoredTypes), std::end(kMonitoredTypes), made.componentType) !=
               std::end(kMonitoredTypes) ||
           dynamic_cast<const KYNMissionOfferComponent*>(made.component) != nullptr;
}
} // namespace

// The lambdas keep the raw table pointer, so the table must outlive the registry's use of them.
void MissionComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.RegisterEveryObject(
        [table](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
        {
            const std::vector<MissionOfferEntry>& offers =
                MissionOfferDataCache::Get().GetMissions(context.object.GetTemplateID());
            // Returning null means that the object gets no offer component, which also keeps it
            // from needing a monitor on that account.
            if (offers.empty())
            {
                return nullptr;
            }
            std::vector<int32_t> missions;
            missions.reserve(offers.size());
            for (const MissionOfferEntry& offer : offers)
            {
                missions.push_back(offer.missionID);
            }
            return std::make_unique<KYNMissionOfferComponent>(std::move(missions), table);
        });
    registry.RegisterLastPass(
        [table](const ObjectComponentRegistry::Context&,
                const std::vector<ObjectComponentRegistry::Built>& built) -> std::unique_ptr<KYNComponent>
        {
            const bool hasOne = std::any_of(
                built.begin(), built.end(),
                [](const ObjectComponentRegistry::Built& made)
                { return dynamic_cast<const KYNProximityMonitorComponent*>(made.component) != nullptr; });
            // An existing monitor rules out a second one, even if several components need it. An
            // object with nothing built gets none, as none_of is true for an empty list.
            if (hasOne || std::none_of(built.begin(), built.end(), NeedsMonitor))
            {
                return nullptr;
            }
            return std::make_unique<KYNProximityMonitorComponent>(table);
        });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNMissionComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNPreconditionComponent>(table); });
}
