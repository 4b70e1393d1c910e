/*
 * Registers the mission and precondition components as extras for the local player; each creator
 * call builds a new component.
 */
#include "kyngame/MissionComponentCreators.h"

#include "kyngame/KYNMissionComponent.h"
#include "kyngame/KYNPreconditionComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void MissionComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    // The table pointer is captured by value, so it must stay valid for as long as the registry
    // can call these creators.
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNMissionComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNPreconditionComponent>(table); });
}
