/*
 * Finds what each wheel of a vehicle touches by casting one ray per wheel from its hard point to
 * its ray end, and turns the nearest hit into contact data for the suspension. Each collideWheels
 * call first moves a phantom's box over all the rays, then casts them through the chassis's world
 * and fills one output per wheel. The wheels' world-space ray points are read as they stand, so
 * they must be up to date before the call. The phantom is made by init and must exist before
 * addToWorld has any effect.
 */
#include "platform/physics/hkpVehicleRayCastWheelCollide.h"

#include "platform/physics/hkAabb.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpRayHitCollector.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVehicleInstance.h"
#include "platform/physics/hkpVehicleSuspension.h"
#include "platform/physics/hkpWorld.h"
#include "platform/physics/hkpWorldRayCastInput.h"

#include <algorithm>

namespace
{
// The nearest hit that is not the vehicle's own chassis.
class NearestOtherHit : public hkpRayHitCollector
{
public:
    explicit NearestOtherHit(const hkpCollidable* chassis) : m_chassis(chassis) {}
    void addRayHit(const hkpWorldRayCastOutput& hit) override
    {
        // Chassis hits leave the fraction alone, so ground behind the chassis is still found. Hits
        // at 0.6, 0.4 and 0.5 leave 0.4; on a tie the first stays.
        if (hit.m_rootCollidable == m_chassis || hit.m_hitFraction >= m_earlyOutHitFraction)
            return;
        m_hit = hit;
        m_earlyOutHitFraction = hit.m_hitFraction;
    }
    const hkpWorldRayCastOutput& getHit() const { return m_hit; }

private:
    const hkpCollidable* m_chassis;
    hkpWorldRayCastOutput m_hit;
};

hkAabb RaysBox(const hkpVehicleInstance& vehicle)
{
    hkAabb box;
    bool first = true;
    for (const hkpVehicleInstance::WheelInfo& wheel : vehicle.m_wheelsInfo)
    {
        for (const hkVector4& p : {wheel.m_hardPointWs, wheel.m_rayEndPointWs})
        {
            // The first point seeds both corners, so the box's starting values never enter the min
            // and max.
            if (first)
            {
                box.m_min = box.m_max = p;
                first = false;
                continue;
            }
            box.m_min.set(std::min(box.m_min.x, p.x), std::min(box.m_min.y, p.y), std::min(box.m_min.z, p.z));
            box.m_max.set(std::max(box.m_max.x, p.x), std::max(box.m_max.y, p.y), std::max(box.m_max.z, p.z));
        }
    }
    return box;
}
} // namespace

hkpVehicleRayCastWheelCollide::~hkpVehicleRayCastWheelCollide()
{
    // Leave the world while our own reference still keeps the phantom alive.
    removeFromWorld();
    if (m_phantom != nullptr)
        m_phantom->removeReference();
}

void hkpVehicleRayCastWheelCollide::init(const hkpVehicleInstance& vehicle)
{
    // A second call changes nothing: the filter info is read only when the phantom is made.
    if (m_phantom == nullptr)
        m_phantom = new hkpAabbPhantom(RaysBox(vehicle), m_wheelCollisionFilterInfo);
}

void hkpVehicleRayCastWheelCollide::addToWorld(hkpWorld* world)
{
    // A phantom already in a world is left there, so repeated calls add it once.
    if (m_phantom != nullptr && world != nullptr && m_phantom->getWorld() == nullptr)
        world->addPhantom(m_phantom);
}

void hkpVehicleRayCastWheelCollide::removeFromWorld()
{
    if (m_phantom != nullptr && m_phantom->getWorld() != nullptr)
        m_phantom->getWorld()->removePhantom(m_phantom);
}

void hkpVehicleRayCastWheelCollide::updatePhantom(const hkpVehicleInstance& vehicle)
{
    if (m_phantom != nullptr)
        m_phantom->setAabb(RaysBox(vehicle));
}

void hkpVehicleRayCastWheelCollide::collideWheels(float, const hkpVehicleInstance& vehicle,
                                                  CollisionDetectionWheelOutput* out)
{
    updatePhantom(vehicle);
    hkpRigidBody* chassis = vehicle.getChassis();
    hkpWorld* world = chassis->getWorld();
    for (int8_t wheel = 0; wheel < vehicle.getNumWheels(); ++wheel)
    {
        const hkpVehicleInstance::WheelInfo& info = vehicle.m_wheelsInfo[static_cast<size_t>(wheel)];
        // A fresh collector per wheel, or one wheel's nearest fraction would cut off the next
        // wheel's hits.
        NearestOtherHit hits(chassis->getCollidable());
        // With the chassis in no world nothing is cast, and every wheel takes the no-hit output.
        if (world != nullptr)
        {
            hkpWorldRayCastInput ray;
            ray.m_from = info.m_hardPointWs;
            ray.m_to = info.m_rayEndPointWs;
            ray.m_filterInfo = m_wheelCollisionFilterInfo;
            world->castRay(ray, hits);
        }
        if (hits.getHit().hasHit())
            getCollisionOutputFromCastResult(vehicle, wheel, hits.getHit(), out[wheel]);
        else
            getCollisionOutputWithoutHit(vehicle, wheel, out[wheel]);
    }
}

void hkpVehicleRayCastWheelCollide::getCollisionOutputFromCastResult(const hkpVehicleInstance& vehicle,
                                                                     int8_t wheelIndex,
                                                                     const hkpWorldRayCastOutput& hit,
                                                                     CollisionDetectionWheelOutput& out)
{
    const auto w = static_cast<size_t>(wheelIndex);
    const hkpVehicleInstance::WheelInfo& info = vehicle.m_wheelsInfo[w];
    const float radius = vehicle.m_data->m_wheelParams[w].m_radius;
    const float length = vehicle.m_suspension->m_wheelParams[w].m_length;
    const hkVector4 ray = info.m_rayEndPointWs - info.m_hardPointWs;
    out.m_contactPointPosition = info.m_hardPointWs + ray * hit.m_hitFraction;
    out.m_contactPointNormal = hit.m_normal.getNormalized3();
    out.m_contactShapeKey = hit.m_shapeKey;
    // The hit distance less the wheel radius, kept within 0 and the rest length, which must not be
    // negative. A 0.9 ray hit at 0.5 with radius 0.3 gives 0.15; hit at 0.2 it gives -0.12, so 0.
    out.m_currentSuspensionLength = std::clamp(ray.length3() * hit.m_hitFraction - radius, 0.0f, length);
    // An owner that is not a rigid body gives null here, and so no contact body and zero friction.
    auto* body = hit.m_rootCollidable != nullptr
                     ? dynamic_cast<hkpRigidBody*>(hit.m_rootCollidable->getOwner())
                     : nullptr;
    out.m_contactBody = body;
    out.m_contactFriction = body != nullptr ? body->getFriction() : 0.0f;

    // The suspension pushes along its own direction; only its share along the normal holds the chassis.
    const float along = -out.m_contactPointNormal.dot3(info.m_suspensionDirectionWs);
    const float clip = vehicle.m_data->m_normalClippingAngleCos;
    // The clip caps the factor on steep contacts. With clip 0.1, along 0.5 gives 2, while 0.05 or
    // a negative value gives 10. A clip of zero or less falls back to 1, avoiding a division by
    // zero.
    out.m_suspensionScalingFactor = along > clip ? 1.0f / along : (clip > 0.0f ? 1.0f / clip : 1.0f);

    hkVector4 chassisVelocity;
    vehicle.getChassis()->getPointVelocity(out.m_contactPointPosition, chassisVelocity);
    hkVector4 groundVelocity;
    if (body != nullptr)
        body->getPointVelocity(out.m_contactPointPosition, groundVelocity);
    // Positive when the chassis closes on the surface: moving at 2 against the normal of a resting
    // body gives 2.
    out.m_suspensionClosingSpeed = -(chassisVelocity - groundVelocity).dot3(out.m_contactPointNormal);
}

void hkpVehicleRayCastWheelCollide::getCollisionOutputWithoutHit(const hkpVehicleInstance& vehicle,
                                                                 int8_t wheelIndex,
                                                                 CollisionDetectionWheelOutput& out)
{
    const auto w = static_cast<size_t>(wheelIndex);
    const hkpVehicleInstance::WheelInfo& info = vehicle.m_wheelsInfo[w];
    // Clears everything first, so no body, friction or speed from an earlier contact survives; the
    // wheel then hangs at full suspension length.
    out = CollisionDetectionWheelOutput();
    out.m_contactPointPosition = info.m_rayEndPointWs;
    out.m_contactPointNormal = info.m_suspensionDirectionWs * -1.0f;
    out.m_currentSuspensionLength = vehicle.m_suspension->m_wheelParams[w].m_length;
}
