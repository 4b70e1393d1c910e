#pragma once

#include "platform/physics/hkQuaternion.h"
#include "platform/physics/hkVector4.h"

// The kit's 3 x 3 rotation matrix, kept as three columns (the rotated x, y and z axes).
class hkRotation
{
public:
    hkVector4 col[3] = {hkVector4(1, 0, 0), hkVector4(0, 1, 0), hkVector4(0, 0, 1)};

    static hkRotation getIdentity() { return hkRotation(); }
    void setIdentity() { *this = hkRotation(); }
    void set(const hkQuaternion& q);
    // The unit quaternion of the matrix (the matrix need not be exactly orthonormal).
    hkQuaternion getQuaternion() const;

    float operator()(int row, int column) const { return col[column](row); }
    hkVector4 multiplyVector(const hkVector4& v) const;
    hkRotation operator*(const hkRotation& o) const;
    hkRotation transposed() const;

    bool isOrthonormal(float epsilon) const;
    // Gram-Schmidt over the columns, x first.
    void renormalize();
    // Every element within epsilon of the other matrix's.
    bool isApproximatelyEqual(const hkRotation& o, float epsilon) const;
};
