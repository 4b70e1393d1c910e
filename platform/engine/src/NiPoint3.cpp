/*
 * Supplies the arithmetic, cross product and normalisation of a three-component vector.
 */
#include "platform/engine/NiPoint3.h"

#include <cmath>

const NiPoint3 NiPoint3::ZERO(0.0f, 0.0f, 0.0f);
const NiPoint3 NiPoint3::UNIT_X(1.0f, 0.0f, 0.0f);
const NiPoint3 NiPoint3::UNIT_Y(0.0f, 1.0f, 0.0f);
const NiPoint3 NiPoint3::UNIT_Z(0.0f, 0.0f, 1.0f);

NiPoint3& NiPoint3::operator+=(const NiPoint3& o)
{
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
}

NiPoint3& NiPoint3::operator-=(const NiPoint3& o)
{
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
}

NiPoint3& NiPoint3::operator*=(float s)
{
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

NiPoint3& NiPoint3::operator/=(float s)
{
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

// Order matters, as swapping the operands flips the sign: UNIT_X cross UNIT_Y gives UNIT_Z.
NiPoint3 NiPoint3::Cross(const NiPoint3& o) const
{
    return NiPoint3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
}

// Parallel or zero inputs give ZERO, through Unitize.
NiPoint3 NiPoint3::UnitCross(const NiPoint3& o) const
{
    NiPoint3 c = Cross(o);
    c.Unitize();
    return c;
}

float NiPoint3::Length() const
{
    return std::sqrt(SqrLength());
}

// Returns the length from before scaling: (3, 0, 4) becomes (0.6, 0, 0.8) and yields 5. Vectors no
// longer than 1e-6 become ZERO and yield 0, which avoids dividing by almost nothing.
float NiPoint3::Unitize()
{
    const float length = Length();
    if (length > 1e-6f)
        *this /= length;
    else
    {
        *this = ZERO;
        return 0.0f;
    }
    return length;
}
