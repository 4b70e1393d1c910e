/*
 * Builds and moves planes kept as a unit normal and an offset d, with normal · p + d = 0 on the
 * plane.
 */
#include "bricklib/Plane.h"

#include "bricklib/Matrix3D.h"

namespace BRIK
{

Plane Plane::FromNormalAndPoint(const Vector3& n, const Vector3& p)
{
    Plane plane;
    plane.normal = n.Normalized();
    plane.d = -plane.normal.Dot(p);
    return plane;
}

Plane Plane::FromPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3)
{
    Plane plane;
    plane.normal = (p2 - p1).Cross(p3 - p1).Normalized();
    plane.d = -plane.normal.Dot(p1);
    return plane;
}

void Plane::Transform(const Matrix3D& m)
{
    const Vector3 n = m.TransformVector(normal).Normalized();
    // Since normal has unit length, normal * -d lies on the plane; it needs the old normal and d.
    const Vector3 point = m.TransformPoint(normal * -d);
    normal = n;
    d = -n.Dot(point);
}

} // namespace BRIK
