#include "bricklib/AxisAngleTransform.h"

namespace BRIK
{

namespace
{

// The files' angles have always been converted with pi rounded to float over a double 180.
constexpr float kPi = 3.14159274f;

} // namespace

Matrix3D AxisAngleTransform::Build() const
{
    Matrix3D matrix;
    const float radians = static_cast<float>(angle * (static_cast<double>(kPi) / 180.0));
    if (!axis.IsZero() && radians != 0.0f)
        matrix = Matrix3D::RotationAxisAngle(axis, radians);
    matrix.SetTranslation(translation);
    return matrix;
}

} // namespace BRIK
