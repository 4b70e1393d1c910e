#pragma once

#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"

// A rotation as a unit quaternion, stored w, x, y, z in that order (the order the program's data uses).
class NiQuaternion
{
public:
    float m_fW = 1.0f;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;

    static const NiQuaternion IDENTITY;

    constexpr NiQuaternion() = default;
    constexpr NiQuaternion(float w, float x, float y, float z) : m_fW(w), m_fX(x), m_fY(y), m_fZ(z) {}

    float GetW() const { return m_fW; }
    float GetX() const { return m_fX; }
    float GetY() const { return m_fY; }
    float GetZ() const { return m_fZ; }

    bool operator==(const NiQuaternion& o) const;
    bool operator!=(const NiQuaternion& o) const { return !(*this == o); }
    NiQuaternion operator+(const NiQuaternion& o) const;
    NiQuaternion operator-(const NiQuaternion& o) const;
    NiQuaternion operator-() const { return NiQuaternion(-m_fW, -m_fX, -m_fY, -m_fZ); }
    NiQuaternion operator*(float s) const;
    // Composition: (a * b) rotates by b first, then by a.
    NiQuaternion operator*(const NiQuaternion& o) const;
    // Turns a vector by this rotation.
    NiPoint3 Rotate(const NiPoint3& p) const;

    static float Dot(const NiQuaternion& a, const NiQuaternion& b);
    void Normalize();
    // The inverse of a unit quaternion (its conjugate).
    NiQuaternion UnitInverse() const { return NiQuaternion(m_fW, -m_fX, -m_fY, -m_fZ); }

    // Rotation by angle (radians) about a unit axis.
    void FromAngleAxis(float angle, const NiPoint3& axis);
    void ToAngleAxis(float& angle, NiPoint3& axis) const;
    void FromRotation(const NiMatrix3& rotation);
    void ToRotation(NiMatrix3& rotation) const;

    // Spherical interpolation along the shorter arc, t from 0 (p) to 1 (q).
    static NiQuaternion Slerp(float t, const NiQuaternion& p, const NiQuaternion& q);
};
