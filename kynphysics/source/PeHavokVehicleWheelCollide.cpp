/*
 * Adds to the library's wheel ray cast a record of which wheels hit something and of the surface
 * type under them. collideWheels wipes the record before the base class casts,
 * getCollisionOutputFromCastResult fills it in for a hit, and countHits sums it up, which the
 * vehicle uses to tell whether it is airborne.
 */
#include "kynphysics/PeHavokVehicleWheelCollide.h"

#include "kynphysics/PeGameWorld.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpRigidBody.h"

void PeHavokVehicleWheelCollide::collideWheels(float deltaTime, const hkpVehicleInstance& vehicle,
                                               CollisionDetectionWheelOutput* out)
{
    // Without this, a wheel that left the ground would keep its hit from the step before.
    for (uint8_t& flag : hitFlags)
        flag = 0;
    groundProperty = 0;
    hkpVehicleRayCastWheelCollide::collideWheels(deltaTime, vehicle, out);
}

void PeHavokVehicleWheelCollide::getCollisionOutputFromCastResult(const hkpVehicleInstance& vehicle,
                                                                  int8_t wheelIndex,
                                                                  const hkpWorldRayCastOutput& hit,
                                                                  CollisionDetectionWheelOutput& out)
{
    if (wheelIndex >= 0 && wheelIndex < numWheels)
        hitFlags[wheelIndex] = 1;
    hkpVehicleRayCastWheelCollide::getCollisionOutputFromCastResult(vehicle, wheelIndex, hit, out);
    const auto* entity = hit.m_rootCollidable != nullptr
                             ? dynamic_cast<const hkpRigidBody*>(hit.m_rootCollidable->getOwner())
                             : nullptr;
    // One value serves all wheels: the last hit on a rigid body wins, and a hit without one leaves
    // the earlier value.
    if (entity != nullptr)
        groundProperty =
            static_cast<int32_t>(static_cast<uint32_t>(entity->getProperty(PeGameWorld::kSurfaceTypeProperty)));
}

int32_t PeHavokVehicleWheelCollide::countHits() const
{
    int32_t hits = 0;
    for (uint8_t w = 0; w < numWheels && w < kWheels; ++w)
        hits += hitFlags[w] != 0 ? 1 : 0;
    return hits;
}
