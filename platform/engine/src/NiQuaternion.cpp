/*
 * Quaternion arithmetic with the scalar part first, plus conversions to and from angle-axis pairs
 * and 3x3 matrices. The product, Rotate and ToRotation share one convention: rotating by a * b
 * applies b first, then a. Rotate and ToRotation expect unit length and do not check it, so a
 * caller that adds, scales or accumulates products has to call Normalize itself.
 */
#include "platform/engine/NiQuaternion.h"

#include <cmath>

const NiQuaternion NiQuaternion::IDENTITY(1.0f, 0.0f, 0.0f, 0.0f);

bool NiQuaternion::operator==(const NiQuaternion& o) const
{
    return m_fW == o.m_fW && m_fX == o.m_fX && m_fY == o.m_fY && m_fZ == o.m_fZ;
}

NiQuaternion NiQuaternion::operator+(const NiQuaternion& o) const
{
    return NiQuaternion(m_fW + o.m_fW, m_fX + o.m_fX, m_fY + o.m_fY, m_fZ + o.m_fZ);
}

NiQuaternion NiQuaternion::operator-(const NiQuaternion& o) const
{
    return NiQuaternion(m_fW - o.m_fW, m_fX - o.m_fX, m_fY - o.m_fY, m_fZ - o.m_fZ);
}

NiQuaternion NiQuaternion::operator*(float s) const
{
    return NiQuaternion(m_fW * s, m_fX * s, m_fY * s, m_fZ * s);
}

NiQuaternion NiQuaternion::operator*(const NiQuaternion& o) const
{
    return NiQuaternion(m_fW * o.m_fW - m_fX * o.m_fX - m_fY * o.m_fY - m_fZ * o.m_fZ,
                        m_fW * o.m_fX + m_fX * o.m_fW + m_fY * o.m_fZ - m_fZ * o.m_fY,
                        m_fW * o.m_fY - m_fX * o.m_fZ + m_fY * o.m_fW + m_fZ * o.m_fX,
                        m_fW * o.m_fZ + m_fX * o.m_fY - m_fY * o.m_fX + m_fZ * o.m_fW);
}

// Gives q * p * conjugate(q) with two cross products instead of two quaternion products. For 90
// degrees about Z, w and z are 0.7071; p = (1, 0, 0) gives t = (0, 1.414, 0), and the sum (1, 0,
// 0) + (0, 1, 0) + (-1, 0, 0) is (0, 1, 0).
NiPoint3 NiQuaternion::Rotate(const NiPoint3& p) const
{
    const NiPoint3 u(m_fX, m_fY, m_fZ);
    const NiPoint3 t = u.Cross(p) * 2.0f;
    return p + t * m_fW + u.Cross(t);
}

float NiQuaternion::Dot(const NiQuaternion& a, const NiQuaternion& b)
{
    return a.m_fW * b.m_fW + a.m_fX * b.m_fX + a.m_fY * b.m_fY + a.m_fZ * b.m_fZ;
}

void NiQuaternion::Normalize()
{
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-12f)
    {
        *this = IDENTITY;
        return;
    }
    *this = *this * (1.0f / length);
}

// The angle is in radians, and the axis must already have unit length for the result to have it.
void NiQuaternion::FromAngleAxis(float angle, const NiPoint3& axis)
{
    const float half = 0.5f * angle;
    const float s = std::sin(half);
    m_fW = std::cos(half);
    m_fX = axis.x * s;
    m_fY = axis.y * s;
    m_fZ = axis.z * s;
}

void NiQuaternion::ToAngleAxis(float& angle, NiPoint3& axis) const
{
    const float sqrLength = m_fX * m_fX + m_fY * m_fY + m_fZ * m_fZ;
    if (sqrLength < 1e-12f)
    {
        // No rotation: any axis serves.
        angle = 0.0f;
        axis = NiPoint3::UNIT_X;
        return;
    }
    // Rounding can push w just past 1, where acos would return NaN.
    const float w = m_fW > 1.0f ? 1.0f : (m_fW < -1.0f ? -1.0f : m_fW);
    angle = 2.0f * std::acos(w);
    const float inv = 1.0f / std::sqrt(sqrLength);
    axis = NiPoint3(m_fX * inv, m_fY * inv, m_fZ * inv);
}

void NiQuaternion::FromRotation(const NiMatrix3& rotation)
{
    const auto& m = rotation.m_pEntry;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // For a rotation matrix the trace plus one is 4w², so root is 2|w|. The identity has trace 3,
    // giving root 2 and w = 1.
    if (trace > 0.0f)
    {
        const float root = std::sqrt(trace + 1.0f);
        m_fW = 0.5f * root;
        const float s = 0.5f / root;
        m_fX = (m[2][1] - m[1][2]) * s;
        m_fY = (m[0][2] - m[2][0]) * s;
        m_fZ = (m[1][0] - m[0][1]) * s;
        return;
    }
    // Start from the largest diagonal entry to keep the square root well away from zero.
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    // The indices run cyclically, so one set of signs serves all three cases. A half turn about Z
    // has diagonal (-1, -1, 1): i = 2, j = 0, k = 1, root = 2, and the result is z = 1 with w = 0.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float root = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    float q[3];
    q[i] = 0.5f * root;
    const float s = 0.5f / root;
    m_fW = (m[k][j] - m[j][k]) * s;
    q[j] = (m[j][i] + m[i][j]) * s;
    q[k] = (m[k][i] + m[i][k]) * s;
    m_fX = q[0];
    m_fY = q[1];
    m_fZ = q[2];
}

void NiQuaternion::ToRotation(NiMatrix3& rotation) const
{
    const float x2 = 2.0f * m_fX, y2 = 2.0f * m_fY, z2 = 2.0f * m_fZ;
    const float wx = x2 * m_fW, wy = y2 * m_fW, wz = z2 * m_fW;
    const float xx = x2 * m_fX, xy = y2 * m_fX, xz = z2 * m_fX;
    const float yy = y2 * m_fY, yz = z2 * m_fY, zz = z2 * m_fZ;
    auto& m = rotation.m_pEntry;
    m[0][0] = 1.0f - (yy + zz);
    m[0][1] = xy - wz;
    m[0][2] = xz + wy;
    m[1][0] = xy + wz;
    m[1][1] = 1.0f - (xx + zz);
    m[1][2] = yz - wx;
    m[2][0] = xz - wy;
    m[2][1] = yz + wx;
    m[2][2] = 1.0f - (xx + yy);
}

NiQuaternion NiQuaternion::Slerp(float t, const NiQuaternion& p, const NiQuaternion& q)
{
    float cosine = Dot(p, q);
    NiQuaternion target = q;
    if (cosine < 0.0f)
    {
        // q and -q are the same rotation; flipping the sign takes the shorter arc. A dot of -0.8
        // becomes 0.8, an angle of about 37 degrees instead of 143.
        cosine = -cosine;
        target = -q;
    }
    if (cosine > 0.9995f)
    {
        // Nearly the same rotation: a normalised straight line is exact enough and avoids dividing by ~0.
        NiQuaternion r = p + (target - p) * t;
        r.Normalize();
        return r;
    }
    const float angle = std::acos(cosine);
    const float inv = 1.0f / std::sin(angle);
    return p * (std::sin((1.0f - t) * angle) * inv) + target * (std::sin(t * angle) * inv);
}
