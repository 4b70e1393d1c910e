#include "kyncamera/KYNCameraOrbit.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsRaycastMsg.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kZoomGlideRate = 5.0f;
constexpr float kOutwardGlideRate = 1.5f;
constexpr float kTiny = 0.00001f;
constexpr float kStartPitch = -0.5f;

NiPoint3 Normalized(NiPoint3 v)
{
    v.Unitize();
    return v;
}
} // namespace

KYNCameraOrbit::KYNCameraOrbit(KYNInterfaceTable& interfaces, std::u16string cameraName)
    : KYNGameplayCamera(interfaces, std::move(cameraName), false, false, true, true, kPitchLimit,
                        -kPitchLimit)
{
}

KYNCameraOrbit::~KYNCameraOrbit() = default;

void KYNCameraOrbit::SetOrbit(float radius, const NiPoint3& origin, const NiPoint3& startPosition,
                              const NiPoint3& offset)
{
    orbitOrigin = origin;
    pivotOffset = offset;
    orbitRadius = radius;
    NiPoint3 flat = startPosition - origin;
    flat.y = 0.0f;
    orbitOffset = Normalized(flat) * radius;
    orbitOffset.y = 0.0f;
}

void KYNCameraOrbit::OrbitReset(float moveSpeed, float rotateSpeed, float zoomSpeed)
{
    KYNGameplayCamera::Reset();
    SetSpeeds(moveSpeed, rotateSpeed, zoomSpeed);
    position = orbitOffset;
    SetTranslate(orbitOffset);
    SetLookAtPoint(GetPivot(), false, false);
    LookAt(position, GetPivot());
    yaw = 0.0f;
    pitch = kStartPitch;
    lastDistance = 0.0f;
}

void KYNCameraOrbit::Run(float frameTime)
{
    NiMatrix3 turn;
    turn.MakeYRotation(yaw);
    NiPoint3 dir = turn * orbitOffset;
    const NiPoint3 axis = Normalized(NiPoint3::UNIT_Y.Cross(dir));
    pitch = std::min(pitch, kMaxOrbitPitch);
    NiMatrix3 tilt;
    tilt.MakeRotation(pitch, axis);
    dir = tilt * dir;
    const NiPoint3 p = orbitOrigin + dir;

    zoom = std::clamp(zoom, minZoom, maxZoom);
    glidedDistance += (zoom - glidedDistance) * RateFactor(frameTime, kZoomGlideRate);
    const NiPoint3 pivot = GetPivot();
    NiPoint3 cameraPosition = PlaceOnOrbit(pivot, p);

    PhysicsRaycastMsg ray;
    ray.worldIndex = 0;
    ray.from = pivot;
    ray.to = cameraPosition;
    ray.collisionInfo = kOrbitCollisionFilter;
    if (table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE))
    {
        cameraPosition = PlaceAtHit(pivot, ray.hitPoint);
    }

    LookAt(cameraPosition, pivot);
    bool groundFound = false;
    const float lift = GroundClearanceNeed(cameraPosition, false, groundFound);
    if (lift > 0.0f)
    {
        cameraPosition.y += lift;
        LookAt(cameraPosition, pivot);
    }

    // Outward the camera glides; inward it is taken at once.
    const NiPoint3 d = cameraPosition - pivot;
    const float length = d.Length();
    if (length > lastDistance)
    {
        const float next =
            length - (1.0f - RateFactor(frameTime, kOutwardGlideRate)) * (length - lastDistance);
        if (std::fabs(next) > kTiny)
        {
            cameraPosition = pivot + d * (next / length);
        }
    }
    lastDistance = (cameraPosition - pivot).Length();
    position = cameraPosition;
    ApplyPoseToNode();
}
