/*
 * Composes, inverts and compares rigid transforms; in a product the right-hand child is applied
 * first, then the parent.
 */
#include "platform/physics/hkTransform.h"

#include <cmath>

hkTransform hkTransform::operator*(const hkTransform& child) const
{
    hkTransform t(rotation * child.rotation, transformPoint(child.translation));
    t.translation.w = 0.0f;
    return t;
}

hkTransform hkTransform::inverse() const
{
    // The transpose is the inverse only while the rotation is orthonormal. Undoing p' = R p + t
    // gives the translation -(Rᵀ t).
    const hkRotation r = rotation.transposed();
    hkVector4 t = r.multiplyVector(translation) * -1.0f;
    t.w = 0.0f;
    return hkTransform(r, t);
}

bool hkTransform::isApproximatelyEqual(const hkTransform& o, float epsilon) const
{
    return rotation.isApproximatelyEqual(o.rotation, epsilon) &&
           std::fabs(translation.x - o.translation.x) <= epsilon &&
           std::fabs(translation.y - o.translation.y) <= epsilon &&
           std::fabs(translation.z - o.translation.z) <= epsilon;
}
