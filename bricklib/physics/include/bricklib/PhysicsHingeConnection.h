#pragma once

#include "bricklib/PhysicsConnection.h"

namespace BRIK
{

// A joint turning about a common axis.
class PhysicsHingeConnection : public PhysicsConnection
{
public:
    virtual bool RotateTo(bool first, float angle) = 0;
    // A step below 0.025 in magnitude moves nothing and succeeds.
    virtual bool RotateBy(bool first, float delta) = 0;
    virtual bool RotateBySimulation(bool first, float delta) = 0;
    // Radians in [-pi, pi].
    virtual float GetAngle() = 0;
};

} // namespace BRIK
