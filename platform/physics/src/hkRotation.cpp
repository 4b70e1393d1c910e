/*
 * Converts between unit quaternions and rotation matrices held as three columns, and multiplies,
 * transposes, compares and repairs such matrices. Elements are addressed as (row, column), so (2,
 * 1) is the z of col[1]. set and getQuaternion use the same sign convention and undo each other,
 * up to the sign of the quaternion.
 */
#include "platform/physics/hkRotation.h"

#include <cmath>

void hkRotation::set(const hkQuaternion& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Holds for unit q only. A quarter turn about z has z = w = 0.707, so col[0] becomes (0, 1,
    // 0): the x axis turns onto y.
    col[0].set(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy));
    col[1].set(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx));
    col[2].set(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy));
}

hkQuaternion hkRotation::getQuaternion() const
{
    const float m00 = (*this)(0, 0), m11 = (*this)(1, 1), m22 = (*this)(2, 2);
    const float trace = m00 + m11 + m22;
    hkQuaternion q;
    // For a rotation the trace is 4w² - 1, so here |w| is above 0.5 and s = 4w is well away from
    // zero. The other branches divide by four times the largest of x, y and z instead.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = ((*this)(2, 1) - (*this)(1, 2)) / s;
        q.y = ((*this)(0, 2) - (*this)(2, 0)) / s;
        q.z = ((*this)(1, 0) - (*this)(0, 1)) / s;
    }
    else if (m00 > m11 && m00 > m22)
    {
        // A half turn about x has the diagonal 1, -1, -1 and w = 0, which the first branch could
        // not divide by; here s is 4 and x is 1.
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = ((*this)(2, 1) - (*this)(1, 2)) / s;
        q.x = 0.25f * s;
        q.y = ((*this)(0, 1) + (*this)(1, 0)) / s;
        q.z = ((*this)(0, 2) + (*this)(2, 0)) / s;
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = ((*this)(0, 2) - (*this)(2, 0)) / s;
        q.x = ((*this)(0, 1) + (*this)(1, 0)) / s;
        q.y = 0.25f * s;
        q.z = ((*this)(1, 2) + (*this)(2, 1)) / s;
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = ((*this)(1, 0) - (*this)(0, 1)) / s;
        q.x = ((*this)(0, 2) + (*this)(2, 0)) / s;
        q.y = ((*this)(1, 2) + (*this)(2, 1)) / s;
        q.z = 0.25f * s;
    }
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f)
        q = hkQuaternion(q.x / length, q.y / length, q.z / length, q.w / length);
    return q;
}

hkVector4 hkRotation::multiplyVector(const hkVector4& v) const
{
    return col[0] * v.x + col[1] * v.y + col[2] * v.z;
}

hkRotation hkRotation::operator*(const hkRotation& o) const
{
    hkRotation r;
    for (int i = 0; i < 3; ++i)
    {
        r.col[i] = multiplyVector(o.col[i]);
        // Only x, y and z carry the rotation, so w is pinned to zero whatever the columns held
        // there.
        r.col[i].w = 0.0f;
    }
    return r;
}

hkRotation hkRotation::transposed() const
{
    hkRotation r;
    for (int c = 0; c < 3; ++c)
        r.col[c].set((*this)(c, 0), (*this)(c, 1), (*this)(c, 2));
    return r;
}

bool hkRotation::isOrthonormal(float epsilon) const
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            const float expected = i == j ? 1.0f : 0.0f;
            if (std::fabs(col[i].dot3(col[j]) - expected) > epsilon)
                return false;
        }
    }
    return true;
}

void hkRotation::renormalize()
{
    // Gram-Schmidt: col[0] keeps its direction, col[1] loses its part along col[0], and col[2] is
    // replaced by their cross product, which makes the result right-handed. The first two columns
    // must be non-zero and not parallel, or the divisions break down.
    hkVector4 x = col[0] * (1.0f / col[0].length3());
    hkVector4 y = col[1] - x * x.dot3(col[1]);
    y = y * (1.0f / y.length3());
    col[0] = x;
    col[1] = y;
    col[2] = x.cross(y);
}

bool hkRotation::isApproximatelyEqual(const hkRotation& o, float epsilon) const
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            if (std::fabs((*this)(r, c) - o(r, c)) > epsilon)
                return false;
        }
    }
    return true;
}
