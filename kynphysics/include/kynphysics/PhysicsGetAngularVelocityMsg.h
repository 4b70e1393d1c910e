#pragma once

#include "kynphysics/PhysicsMsgBase.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

// Asks for the angular velocity that turns one rotation into another in a given number of seconds.
class PhysicsGetAngularVelocityMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9019;
    PhysicsGetAngularVelocityMsg() : PhysicsMsgBase(kID) {}

    NiQuaternion from;
    NiQuaternion to;
    float time = 0.0f;
    NiPoint3 angularVelocity;
};
