#pragma once

#include "bricklib/PhysicsGeometry.h"

namespace BRIK
{

// A sphere solid, made from its radius.
class PhysicsGeometrySphere : public PhysicsGeometry
{
};

} // namespace BRIK
