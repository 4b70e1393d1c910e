#pragma once

#include "kynphysics/PhysicsMsgBase.h"
#include "platform/engine/NiPoint3.h"
#include <vector>

// Asks the navigation mesh for a path between two points.
class PhysicsQueryNavmeshMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9042;
    PhysicsQueryNavmeshMsg() : PhysicsMsgBase(kID) {}

    NiPoint3 start;
    NiPoint3 goal;
    int32_t status = 0;
    float width = 1.0f;
    std::vector<NiPoint3> path;
};
