#pragma once

#include "bricklib/Matrix3D.h"

namespace BRIK
{

// Order of the scene's caches keyed by transforms: elements within 0.001 fall together.
struct Matrix3DLess
{
    bool operator()(const Matrix3D& a, const Matrix3D& b) const { return a.CompareWithTolerance(b, 0.001f); }
};

} // namespace BRIK
