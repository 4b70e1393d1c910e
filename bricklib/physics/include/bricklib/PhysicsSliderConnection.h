#pragma once

#include "bricklib/PhysicsConnection.h"

namespace BRIK
{

// A joint sliding along a direction.
class PhysicsSliderConnection : public PhysicsConnection
{
public:
    virtual bool MoveTo(float position) = 0;
    virtual bool MoveBy(bool first, float distance) = 0;
    virtual float GetPosition() = 0;
    virtual float GetLimit(bool upper) = 0;
};

} // namespace BRIK
