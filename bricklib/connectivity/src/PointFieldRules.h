#pragma once

#include "FieldGeometry.h"
#include "bricklib/ConnectionField.h"

#include <new>

// Steps that the point fields (hinge, ball, fixed) and the line fields share.
namespace BRIK::PointFieldRules
{

// Two joined point fields sit within 0.08 of each other.
inline bool OriginsCoincide(const Matrix3D& a, const Matrix3D& b)
{
    return DistanceSquared(FieldGeometry::Origin(a), FieldGeometry::Origin(b)) < 0.0064f;
}

// A frame of the chosen field's bone: axis and direction rotated, anchor carried as a point.
inline void WriteFrame(const ConnectionField& chosen, const Vector3& axis, const Vector3& direction,
                       const Vector3& anchor, Vector3& outAxis, Vector3& outDirection, Vector3& outAnchor)
{
    const Matrix3D& frame = chosen.GetTransformation();
    outAxis = frame.TransformVector(axis);
    outDirection = frame.TransformVector(direction);
    outAnchor = frame.TransformPoint(anchor);
}

// The pick of a field that is a single point: near enough along the ray and close to it.
inline bool PickPoint(const Matrix3D& ownWorld, const Vector3& rayOrigin, const Vector3& rayDirection,
                      float maxDistanceSquared, float& outDistanceSquared, uint32_t& outPointIndex,
                      Matrix3D& outLocalTransformation)
{
    const Vector3 point = FieldGeometry::Origin(ownWorld);
    outDistanceSquared = DistanceSquared(rayOrigin, point);
    if (!(outDistanceSquared < maxDistanceSquared))
        return false;
    outPointIndex = 0;
    outLocalTransformation.SetIdentity();
    return DistanceSquaredToRay(rayOrigin, rayDirection, point) < 0.16000001f;
}

template <class T> ConnectionField* CloneField(const T& self, ConnectionField** out)
{
    ConnectionField* copy = new (std::nothrow) T(self);
    if (out)
        *out = copy;
    return copy;
}

} // namespace BRIK::PointFieldRules
