#pragma once

#include "kyninterface/BasePhysicsMessage.h"
#include "platform/engine/NiQuaternion.h"

// Asks the physics interface for the spherical interpolation of two rotations at t.
class PhysicsMsg9020 final : public BasePhysicsMessage
{
public:
    static constexpr uint32_t kID = 9020;
    PhysicsMsg9020() : BasePhysicsMessage(kID) {}

    NiQuaternion from = NiQuaternion::IDENTITY;
    NiQuaternion to = NiQuaternion::IDENTITY;
    float t = 0.0f;
    NiQuaternion result = NiQuaternion::IDENTITY;
};
