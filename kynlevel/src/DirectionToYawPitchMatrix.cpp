#include "kynlevel/DirectionToYawPitchMatrix.h"

#include <cmath>
#include <numbers>

namespace
{
NiPoint3 Unit(const NiPoint3& v)
{
    const float length = v.Length();
    return length > 0.0f ? NiPoint3(v.x / length, v.y / length, v.z / length) : NiPoint3();
}

// Rows as the engine writes them.
NiMatrix3 Rows(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    NiMatrix3 m;
    m.SetRow(0, NiPoint3(a, b, c));
    m.SetRow(1, NiPoint3(d, e, f));
    m.SetRow(2, NiPoint3(g, h, i));
    return m;
}
} // namespace

NiMatrix3 DirectionToYawPitchMatrix(const NiPoint3& direction)
{
    constexpr float pi = std::numbers::pi_v<float>;
    const NiPoint3 n = Unit(direction);
    // A vertical direction has no horizontal part; its yaw does not change where z points.
    const NiPoint3 h = Unit(NiPoint3(direction.x, 0.0f, direction.z));
    const float pitch = n.y <= -1.0f ? -pi / 2 : n.y >= 1.0f ? pi / 2 : std::asin(n.y);
    float yaw = h.z <= -1.0f ? pi : h.z >= 1.0f ? 0.0f : std::acos(h.z);
    if (h.x > 0.0f)
        yaw = -yaw;
    const float cp = std::cos(pitch);
    const float sp = std::sin(pitch);
    const float cy = std::cos(yaw);
    const float sy = std::sin(yaw);
    const NiMatrix3 x = Rows(1, 0, 0, 0, cp, sp, 0, -sp, cp);
    const NiMatrix3 y = Rows(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
    // The roll Z(0) is the identity.
    return y * x;
}
