#pragma once

#include "bricklib/Matrix3D.h"
#include "bricklib/Object.h"

namespace BRIK
{

// The placed element that owns a copy of a connection field, as the field's join tests see it.
class ConnectionFieldContext : public virtual Object
{
public:
    // The owner's transformation into the world.
    virtual void GetWorldTransform(Matrix3D& out) const = 0;
    // Whether another owner sits in the same rigid body, so the two cannot move against each other.
    virtual bool IsInSameRigidElement(const ConnectionFieldContext& other) const = 0;
};

} // namespace BRIK
