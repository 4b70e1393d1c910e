#pragma once

#include "platform/physics/hkVector4.h"

// The kit's rotation quaternion, stored x, y, z, w.
class hkQuaternion
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr hkQuaternion() = default;
    constexpr hkQuaternion(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    static constexpr hkQuaternion getIdentity() { return hkQuaternion(0.0f, 0.0f, 0.0f, 1.0f); }
    bool operator==(const hkQuaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    // this := a * b (b applied first).
    void setMul(const hkQuaternion& a, const hkQuaternion& b);
    // The conjugate, which inverts a unit quaternion.
    void setInverse(const hkQuaternion& q);
    // Scaled to unit length; a zero quaternion becomes the identity.
    void normalize();
    // The spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc.
    void setSlerp(const hkQuaternion& a, const hkQuaternion& b, float t);
    // False when the rotation is (nearly) none and so has no axis to speak of.
    bool hasValidAxis() const;
    // The unit axis, turned so that the angle is at most pi; only with a valid axis.
    void getAxis(hkVector4& axis) const;
    // The rotation angle in 0..pi.
    float getAngle() const;
};
