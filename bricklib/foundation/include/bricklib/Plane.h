#pragma once

#include "bricklib/Vector3.h"

namespace BRIK
{

class Matrix3D;

// Plane n·p + d = 0 with its positive side where n points.
struct Plane
{
    Plane() = default;
    // The normal is normalized, d kept as given.
    Plane(float a, float b, float c, float d_) : Plane(Vector3(a, b, c), d_) {}
    Plane(const Vector3& n, float d_) : normal(n.Normalized()), d(d_) {}

    // Both stored unchanged.
    void Set(const Vector3& n, float d_)
    {
        normal = n;
        d = d_;
    }
    static Plane FromNormalAndPoint(const Vector3& n, const Vector3& p);
    static Plane FromPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3);

    float SignedDistance(const Vector3& p) const { return normal.Dot(p) + d; }
    // Exact for rigid transforms.
    void Transform(const Matrix3D& m);

    Vector3 normal;
    float d;
};

} // namespace BRIK
