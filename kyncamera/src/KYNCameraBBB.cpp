/*
 * Orbits a build origin at a radius of 500 units and moves that origin on request. A move casts a
 * ray from the present look-at point to the new one, so the origin stops short of whatever stands
 * between them.
 */
#include "kyncamera/KYNCameraBBB.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsRaycastMsg.h"

namespace
{
constexpr float kBuildOrbitRadius = 500.0f;
// A moved origin stops this far in front of what the move ran into.
constexpr float kOriginBackOff = 0.05f;

NiPoint3 Normalized(NiPoint3 v)
{
    v.Unitize();
    return v;
}
} // namespace

KYNCameraBBB::KYNCameraBBB(KYNInterfaceTable& interfaces, std::u16string cameraName)
    : KYNCameraOrbit(interfaces, std::move(cameraName))
{
    SetOrbit(kBuildOrbitRadius, NiPoint3::ZERO, NiPoint3(10.0f, 10.0f, 10.0f), NiPoint3(0.0f, 0.1f, 0.0f));
    KYNCameraBBB::Reset();
}

void KYNCameraBBB::Reset()
{
    OrbitReset(20705.88f, 352.94f, 0.002f);
    moveScale = 1.5f;
    pitchInputScale = 1.0f;
    yawInputScale = 1.0f;
    maxZoom = kBuildOrbitRadius;
}

void KYNCameraBBB::SetLookAtPoint(const NiPoint3& point, bool keepPosition, bool flag2)
{
    NiPoint3 origin = point;
    if (!keepPosition)
    {
        PhysicsRaycastMsg ray;
        ray.worldIndex = 0;
        ray.from = lookAtPoint;
        ray.to = point;
        ray.collisionInfo = kViewCollisionFilter;
        if (table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE))
        {
            // With a hit 10 units along the move, the origin lands at 9.95, just clear of the
            // surface.
            origin = ray.hitPoint - Normalized(point - lookAtPoint) * kOriginBackOff;
        }
    }
    KYNCameraOrbit::SetLookAtPoint(origin, keepPosition, flag2);
    // Read back after the base call, so the origin matches what the base stored.
    orbitOrigin = lookAtPoint;
}

NiPoint3 KYNCameraBBB::PlaceOnOrbit(const NiPoint3& pivot, const NiPoint3& p) const
{
    // Direction comes from p, length from glidedDistance alone.
    return pivot + Normalized(p - pivot) * glidedDistance;
}

NiPoint3 KYNCameraBBB::PlaceAtHit(const NiPoint3&, const NiPoint3& hit) const
{
    return hit;
}
