#pragma once

#include "bricklib/PhysicsGeometry.h"

namespace BRIK
{

// A box solid, made from its half extents.
class PhysicsGeometryBox : public PhysicsGeometry
{
};

} // namespace BRIK
