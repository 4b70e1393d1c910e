/*
 * Places points by turning them about the origin and then shifting them; a default transform
 * leaves x, y and z unchanged.
 */
#pragma once

#include "platform/physics/hkRotation.h"
#include "platform/physics/hkVector4.h"

// A rigid placement: rotation, then translation.
class hkTransform
{
public:
    hkRotation rotation;
    hkVector4 translation;

    hkTransform() = default;
    hkTransform(const hkRotation& r, const hkVector4& t) : rotation(r), translation(t) {}
    hkTransform(const hkQuaternion& q, const hkVector4& t) : translation(t) { rotation.set(q); }

    static hkTransform getIdentity() { return hkTransform(); }
    // The order matters: with a quarter turn about z and translation (5,0,0), (1,0,0) becomes
    // (0,1,0), then (5,1,0); shifting first would give (0,6,0).
    hkVector4 transformPoint(const hkVector4& p) const { return rotation.multiplyVector(p) + translation; }
    hkTransform operator*(const hkTransform& child) const;
    hkTransform inverse() const;
    // Rotation and translation each within epsilon, element by element.
    bool isApproximatelyEqual(const hkTransform& o, float epsilon) const;
};
