#pragma once

#include "kyncamera/KYNGameplayCamera.h"

// What the build-mode and rebuild cameras share: an orbit of a radius around an origin, turned by yaw and
// pitch, its distance gliding toward the zoom, kept out of objects and terrain.
class KYNCameraOrbit : public KYNGameplayCamera
{
public:
    // The camera sinks at most this far below the orbit's plane.
    static constexpr float kMaxOrbitPitch = 0.15f;
    static constexpr uint32_t kOrbitCollisionFilter = 0x00100449u;

    KYNCameraOrbit(KYNInterfaceTable& table, std::u16string name);
    ~KYNCameraOrbit() override = 0;

    void Run(float frameTime) override;
    void SetOrbit(float radius, const NiPoint3& origin, const NiPoint3& startPosition,
                  const NiPoint3& offset);

    const NiPoint3& GetOrbitOrigin() const { return orbitOrigin; }
    NiPoint3 GetPivot() const { return orbitOrigin + pivotOffset; }
    float GetGlidedDistance() const { return glidedDistance; }

protected:
    // The base reset, the speeds, and the camera placed at the orbit vector looking at the pivot.
    void OrbitReset(float moveSpeed, float rotateSpeed, float zoomSpeed);
    // Where the camera stands on the line from the pivot through the orbit point p.
    virtual NiPoint3 PlaceOnOrbit(const NiPoint3& pivot, const NiPoint3& p) const = 0;
    // Where the camera stands when the ray from the pivot hits something.
    virtual NiPoint3 PlaceAtHit(const NiPoint3& pivot, const NiPoint3& hit) const = 0;

    float orbitRadius = 0.0f;
    NiPoint3 orbitOffset;
    NiPoint3 pivotOffset;
    NiPoint3 orbitOrigin;
    float glidedDistance = 0.0f;
    float lastDistance = 0.0f;
};
