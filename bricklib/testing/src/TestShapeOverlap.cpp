#include "bricklib/TestShapeOverlap.h"

#include <cmath>

namespace BRIK::Testing
{

namespace
{

Vector3 Axis(const Matrix3D& m, int column)
{
    return Vector3(m.m[4 * column], m.m[4 * column + 1], m.m[4 * column + 2]);
}

float Extent(const Vector3& half, int axis)
{
    return axis == 0 ? half.x : (axis == 1 ? half.y : half.z);
}

// The box's half length projected on the direction.
float Projected(const Vector3 (&axes)[3], const Vector3& half, const Vector3& direction)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
        sum += Extent(half, i) * std::fabs(axes[i].Dot(direction));
    return sum;
}

// The most the box's half length can project on any direction.
float Reach(const Vector3 (&axes)[3], const Vector3& half)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
        sum += std::fabs(Extent(half, i)) * axes[i].Length();
    return sum;
}

} // namespace

bool TestShapeOverlap::BoxesOverlap(const Matrix3D& placeA, const Vector3& halfA, const Matrix3D& placeB,
                                    const Vector3& halfB, float margin)
{
    const Vector3 a[3] = {Axis(placeA, 0), Axis(placeA, 1), Axis(placeA, 2)};
    const Vector3 b[3] = {Axis(placeB, 0), Axis(placeB, 1), Axis(placeB, 2)};
    const Vector3 between = placeB.GetTranslation() - placeA.GetTranslation();
    // Boxes farther apart than their corners reach are separated along one of the axes below; the double
    // answers most pairs of a large scene here.
    const float reach = Reach(a, halfA) + Reach(b, halfB);
    if (margin >= 0.0f && between.LengthSquared() > reach * reach)
        return false;
    Vector3 candidates[15];
    int count = 0;
    for (const Vector3& axis : a)
        candidates[count++] = axis;
    for (const Vector3& axis : b)
        candidates[count++] = axis;
    for (const Vector3& first : a)
        for (const Vector3& second : b)
        {
            Vector3 cross = first.Cross(second);
            // Parallel edges add nothing the face axes did not test.
            if (cross.LengthSquared() < 1e-10f)
                continue;
            candidates[count++] = cross.Normalized();
        }
    for (int i = 0; i < count; ++i)
    {
        const Vector3& direction = candidates[i];
        const float depth = Projected(a, halfA, direction) + Projected(b, halfB, direction) -
                            std::fabs(between.Dot(direction));
        if (depth <= margin)
            return false;
    }
    return true;
}

} // namespace BRIK::Testing
