#pragma once

#include "kynphysics/PhysicsMsgBase.h"
#include "platform/engine/NiPoint3.h"

// Asks whether a sphere touches the convex hull of the sender's points (the sender keeps the points).
class PhysicsCheckSphereAgainstBoxMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9016;
    PhysicsCheckSphereAgainstBoxMsg() : PhysicsMsgBase(kID) {}

    const NiPoint3* points = nullptr;
    NiPoint3 center;
    float radius = 0.0f;
    int32_t pointCount = 0;
    bool overlaps = false;
};
