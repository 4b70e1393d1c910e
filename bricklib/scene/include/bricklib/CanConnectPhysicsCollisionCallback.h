#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/PhysicsCollisionCallback.h"
#include "bricklib/PrimitiveConnectionInfo.h"

namespace BRIK
{

// The contact test of a placement: a knob that takes part in one of the found connections may touch
// anything; every other contact is a collision.
class CanConnectPhysicsCollisionCallback : public PhysicsCollisionCallback
{
public:
    explicit CanConnectPhysicsCollisionCallback(const BasicArray<PrimitiveConnectionInfo>* connections_)
        : connections(connections_)
    {
    }

    bool OnContact(PhysicsPrimitiveElement* elementA, uint32_t shapeIndexA, PhysicsPrimitiveElement* elementB,
                   uint32_t shapeIndexB) override;

    const BasicArray<PrimitiveConnectionInfo>* connections;
};

} // namespace BRIK
