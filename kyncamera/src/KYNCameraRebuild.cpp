/*
 * Places points between a pivot and an orbit, with the zoom range and glided distance derived from
 * the orbit radius at each Reset.
 */
#include "kyncamera/KYNCameraRebuild.h"

#include "kyncamera/CameraMsg3001.h"

KYNCameraRebuild::KYNCameraRebuild(KYNInterfaceTable& interfaces, std::u16string cameraName,
                                   const CameraMsg3001& orbit)
    : KYNCameraOrbit(interfaces, std::move(cameraName))
{
    SetOrbit(orbit.radius, orbit.origin, orbit.startPosition, orbit.offset);
    // The orbit is set first because Reset reads orbitRadius.
    KYNCameraRebuild::Reset();
}

void KYNCameraRebuild::Configure(const CameraMsg3001& orbit)
{
    SetOrbit(orbit.radius, orbit.origin, orbit.startPosition, orbit.offset);
    Reset();
}

void KYNCameraRebuild::Reset()
{
    OrbitReset(1.0f, 1.0f, 0.002f);
    // A radius of 100 gives zooms from 60 to 100 and a glided distance of 70.
    minZoom = 0.6f * orbitRadius;
    maxZoom = orbitRadius;
    glidedDistance = 0.7f * orbitRadius;
    SetZoom(glidedDistance, false);
}

NiPoint3 KYNCameraRebuild::PlaceOnOrbit(const NiPoint3& pivot, const NiPoint3& p) const
{
    // An orbit of radius 0 keeps the camera at the pivot rather than dividing by zero.
    const float share = maxZoom == 0.0f ? 0.0f : glidedDistance / maxZoom;
    return pivot + (p - pivot) * share;
}

NiPoint3 KYNCameraRebuild::PlaceAtHit(const NiPoint3& pivot, const NiPoint3& hit) const
{
    // With a padding of 0.1, a hit 10 units from the pivot gives a point 9 units from it.
    return hit - (hit - pivot) * tuning.camera_collision_padding;
}
