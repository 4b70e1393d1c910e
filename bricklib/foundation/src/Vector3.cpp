/*
 * Builds a perpendicular, orders vectors within a tolerance and rescales them, leaving a zero
 * vector unchanged.
 */
#include "bricklib/Vector3.h"

namespace BRIK
{

Vector3 Vector3::Perpendicular() const
{
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const float az = std::fabs(z);
    // Crossing with the axis of the smallest component avoids a near-parallel pair: (1, 0, 0)
    // keeps z and gives (0, 1, 0). The result is not normalized.
    Vector3 axis(0.0f, 0.0f, 1.0f);
    if (ay > ax)
    {
        if (ax < az)
            axis.Set(1.0f, 0.0f, 0.0f);
    }
    else if (ay < az)
    {
        axis.Set(0.0f, 1.0f, 0.0f);
    }
    return axis.Cross(*this);
}

bool Vector3::LessWithTolerance(const Vector3& v, float tolerance) const
{
    if (std::fabs(x - v.x) > tolerance)
        return x < v.x;
    if (std::fabs(y - v.y) > tolerance)
        return y < v.y;
    if (std::fabs(z - v.z) > tolerance)
        return z < v.z;
    return false;
}

void Vector3::SetLength(float length)
{
    const float current = Length();
    if (current == 0.0f)
        return;
    *this *= length / current;
}

} // namespace BRIK
