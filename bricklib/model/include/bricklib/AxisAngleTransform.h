#pragma once

#include "bricklib/Matrix3D.h"
#include "bricklib/Vector3.h"

namespace BRIK
{

// The axis-angle form of a placement in model files: an angle in degrees about an axis, then a translation.
struct AxisAngleTransform
{
    float angle = 0.0f;
    Vector3 axis{0.0f, 1.0f, 0.0f};
    Vector3 translation{0.0f, 0.0f, 0.0f};

    // The identity with the translation when the axis is zero or the angle is 0.
    Matrix3D Build() const;
};

} // namespace BRIK
