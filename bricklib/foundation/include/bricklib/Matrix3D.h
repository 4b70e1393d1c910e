#pragma once

#include "bricklib/BoundingBox.h"
#include "bricklib/Sphere.h"
#include "bricklib/Vector3.h"

namespace BRIK
{

// 4x4 float transform: element 4c + r is row r of column c, the translation is m12..m14, and in A·B the
// transform B applies first.
class Matrix3D
{
public:
    // The identity.
    Matrix3D();
    explicit Matrix3D(const float elements[16]);

    // Shared identity, built on first use.
    static const Matrix3D& Identity();
    void SetIdentity() { *this = Identity(); }

    // result = a·b (b applies first); result may be a or b.
    static void Multiply(Matrix3D& result, const Matrix3D& a, const Matrix3D& b);
    void Multiply(const Matrix3D& a, const Matrix3D& b) { Multiply(*this, a, b); }
    // this = this·m, so m applies first.
    Matrix3D& operator*=(const Matrix3D& m)
    {
        Multiply(*this, *this, m);
        return *this;
    }
    Matrix3D operator*(const Matrix3D& m) const
    {
        Matrix3D result;
        Multiply(result, *this, m);
        return result;
    }

    // Becomes the inverse of m; false and unchanged when |det| < 2^-23.
    bool Invert(const Matrix3D& m);
    // x = inverse(m)·x; false and x unchanged when m is singular.
    static bool MakeRelative(const Matrix3D& m, Matrix3D& x);

    Vector3 GetTranslation() const { return Vector3(m[12], m[13], m[14]); }
    void SetTranslation(const Vector3& v)
    {
        m[12] = v.x;
        m[13] = v.y;
        m[14] = v.z;
    }
    void AddTranslation(const Vector3& v)
    {
        m[12] += v.x;
        m[13] += v.y;
        m[14] += v.z;
    }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformVector(const Vector3& v) const;
    Sphere TransformSphere(const Sphere& s) const { return Sphere(TransformPoint(s.centre), s.radius); }
    // The box around all eight transformed corners.
    BoundingBox TransformBox(const BoundingBox& box) const;
    // The same with the rotation only.
    BoundingBox TransformBoxRotation(const BoundingBox& box) const;

    static Matrix3D RotationX(float angle);
    static Matrix3D RotationY(float angle);
    static Matrix3D RotationZ(float angle);
    static Matrix3D Translation(const Vector3& v);
    // Right-handed rotation about the (normalized) axis.
    static Matrix3D RotationAxisAngle(const Vector3& axis, float angle);
    // p goes to R·(p − pivot) + pivot + offset.
    static Matrix3D RotationAboutPivot(const Vector3& axis, float angle, const Vector3& offset,
                                       const Vector3& pivot);
    void SetRotation(const Vector3& axis, float angle) { *this = RotationAxisAngle(axis, angle); }
    void SetRotation(const Vector3& axis, float angle, const Vector3& translation)
    {
        *this = RotationAxisAngle(axis, angle);
        SetTranslation(translation);
    }

    // The first element (m0..m15) differing by more than t decides; none: false.
    bool CompareWithTolerance(const Matrix3D& other, float t) const;
    bool AlmostEqual(const Matrix3D& other, float t) const;
    bool IsDifferent(const Matrix3D& other) const { return !AlmostEqual(other, 1e-5f); }
    // Bit for bit the identity.
    bool IsIdentity() const;
    bool operator==(const Matrix3D& other) const;

    float m[16];

private:
    BoundingBox TransformCorners(const BoundingBox& box, bool withTranslation) const;
};

} // namespace BRIK
