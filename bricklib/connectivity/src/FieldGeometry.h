#pragma once

#include "bricklib/FloatMath.h"
#include "bricklib/LineGeometry.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Plane.h"
#include "bricklib/Vector3.h"

#include <cmath>
#include <cstdint>

// Small geometric steps that the join tests of several field families share; all in single precision.
namespace BRIK::FieldGeometry
{

inline constexpr float Pi = 3.14159265f;
// cos 45°: the widest angle between two normals or line directions that still counts as aligned.
inline constexpr float CosQuarterTurn = 0.70710677f;

inline Vector3 AxisX(const Matrix3D& m)
{
    return Vector3(m.m[0], m.m[1], m.m[2]);
}
inline Vector3 AxisY(const Matrix3D& m)
{
    return Vector3(m.m[4], m.m[5], m.m[6]);
}
inline Vector3 AxisZ(const Matrix3D& m)
{
    return Vector3(m.m[8], m.m[9], m.m[10]);
}
inline Vector3 Origin(const Matrix3D& m)
{
    return m.GetTranslation();
}

// floor(x) when x lies nearer to it, otherwise ceil(x): halves go up.
inline float RoundHalfUp(float x)
{
    const float low = std::floor(x);
    const float high = std::ceil(x);
    return high - x > x - low ? low : high;
}

// A lattice coordinate as an integer, kept far inside the int32 range for any float input.
inline int32_t ToLatticeIndex(float x)
{
    constexpr float limit = 1073741824.0f;
    if (!(x > -limit))
        return -1073741824;
    if (x > limit)
        return 1073741824;
    return static_cast<int32_t>(x);
}

// Squared distance of a point from the ray that runs from o towards target.
inline float DistanceSquaredToRayTowards(const Vector3& o, const Vector3& target, const Vector3& point)
{
    return DistanceSquaredToRay(o, (target - o).Normalized(), point);
}

// Squared distance between the line through origin along direction and the line from o through target.
inline float DistanceSquaredToSightLine(const Vector3& origin, const Vector3& direction, const Vector3& o,
                                        const Vector3& target)
{
    return LineDistanceSquared(origin, origin + direction, o, target);
}

// The point of the line (origin, direction) that the viewer looking along viewDirection sees at target.
inline Vector3 FootOnLineAlongView(const Vector3& origin, const Vector3& direction, const Vector3& target,
                                   const Vector3& viewDirection)
{
    const Vector3 view = viewDirection.Normalized();
    const Vector3 onPlane = target - view * view.Dot(target - origin);
    const Vector3 across = direction - view * view.Dot(direction);
    const float acrossLength = across.Length();
    if (acrossLength < 0.1f)
        return origin;
    const Vector3 acrossUnit = across * (1.0f / acrossLength);
    return origin + direction * ((onPlane - origin).Dot(acrossUnit) / acrossLength);
}

// m followed by a rotation about a world axis through the origin.
inline Matrix3D RotateAfter(const Matrix3D& m, const Vector3& axis, float angle)
{
    return Matrix3D::RotationAxisAngle(axis, angle) * m;
}

// Where a ray meets the plane through point with the given unit normal; zero when it misses.
inline Vector3 HitOnPlane(const Vector3& origin, const Vector3& direction, const Vector3& normal,
                          const Vector3& point)
{
    Plane plane;
    plane.Set(normal, -normal.Dot(point));
    Vector3 hit(0.0f, 0.0f, 0.0f);
    IntersectRayPlane(origin, direction, plane, hit);
    return hit;
}

} // namespace BRIK::FieldGeometry
