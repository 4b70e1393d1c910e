#pragma once

#include "bricklib/PhysicsConnection.h"

namespace BRIK
{

// A joint turning about a common point.
class PhysicsBallConnection : public PhysicsConnection
{
public:
    virtual bool RotateTo(bool first, float angle, const Vector3& axis) = 0;
    // More than pi/2 either way fails; below 0.025 moves nothing and succeeds.
    virtual bool RotateBy(bool first, float angle, const Vector3& axis) = 0;
    virtual bool RotateBySimulation(bool first, float angle, const Vector3& axis) = 0;
};

} // namespace BRIK
