/*
 * Multiplies, inverts, normalizes and interpolates quaternions with w as the scalar part, and
 * splits them into axis and angle. Call hasValidAxis before getAxis, which divides by the length
 * of the vector part.
 */
#include "platform/physics/hkQuaternion.h"

#include "BulletConvert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this squared length of the vector part the axis is noise.
constexpr float kAxisEpsilonSquared = 1e-12f;
} // namespace

void hkQuaternion::setMul(const hkQuaternion& a, const hkQuaternion& b)
{
    const hkQuaternion r(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    *this = r;
}

// This is the conjugate, which equals the inverse only at unit length.
void hkQuaternion::setInverse(const hkQuaternion& q)
{
    *this = hkQuaternion(-q.x, -q.y, -q.z, q.w);
}

void hkQuaternion::normalize()
{
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length <= 0.0f)
    {
        *this = getIdentity();
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    w /= length;
}

void hkQuaternion::setSlerp(const hkQuaternion& a, const hkQuaternion& b, float t)
{
    const btQuaternion r = ToBullet(a).slerp(ToBullet(b), t);
    *this = hkQuaternion(r.x(), r.y(), r.z(), r.w());
}

bool hkQuaternion::hasValidAxis() const
{
    return x * x + y * y + z * z > kAxisEpsilonSquared;
}

void hkQuaternion::getAxis(hkVector4& axis) const
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // q and -q are the same rotation, so a negative w flips the axis to match the |w| in getAngle,
    // whose result stays within 0 to pi.
    const float sign = w < 0.0f ? -1.0f : 1.0f;
    axis.set(sign * x / length, sign * y / length, sign * z / length);
}

float hkQuaternion::getAngle() const
{
    // Rounding can push |w| just past 1, where acos would return NaN.
    return 2.0f * std::acos(std::min(1.0f, std::fabs(w)));
}
