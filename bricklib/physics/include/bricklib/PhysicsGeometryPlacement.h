#pragma once

#include "bricklib/Matrix3D.h"

namespace BRIK
{

class PhysicsGeometry;

// One solid of a primitive element being made: the shared geometry (not counted here) and its place in the
// element's frame. The element numbers its solids in the order of these records.
struct PhysicsGeometryPlacement
{
    PhysicsGeometry* geometry = nullptr;
    Matrix3D placement;
};

} // namespace BRIK
