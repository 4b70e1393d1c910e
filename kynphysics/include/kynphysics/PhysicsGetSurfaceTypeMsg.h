#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Asks for the surface type under a point, as a downward ray from high above finds it (0 without a world).
class PhysicsGetSurfaceTypeMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9006;
    PhysicsGetSurfaceTypeMsg() : PhysicsMsgBase(kID) {}

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t surfaceType = 1;
};
