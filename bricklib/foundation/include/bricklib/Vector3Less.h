#pragma once

#include "bricklib/Vector3.h"

namespace BRIK
{

// Order of the geometry caches keyed by vectors: components within 0.001 fall together.
struct Vector3Less
{
    bool operator()(const Vector3& a, const Vector3& b) const { return a.LessWithTolerance(b, 0.001f); }
};

} // namespace BRIK
