/*
 * Implements a three-coordinate float vector: comparison, arithmetic, validity, length, products
 * and angles. The arithmetic comes in pairs, where the assigning form changes the vector and
 * returns it, and the other form copies the vector and applies the assigning form to the copy.
 * Lengths, projections and angles are all built on Dot. Divisors are not tested for zero, so a
 * zero length shows up as NaN or infinity in the result, which GetIsValid can detect.
 */
#include "KVAudioCommon/KVAudioVector.h"

#include "KVAudioCommon/KVAudioHelpers.h"

#include <cmath>

namespace KVAudio
{
CKVAudioVector& CKVAudioVector::Assign(const CKVAudioVector& other)
{
    if (this != &other)
    {
        x = other.x;
        y = other.y;
        z = other.z;
    }
    return *this;
}

bool CKVAudioVector::Equals(const CKVAudioVector& other) const
{
    // Compares coordinate by coordinate with the helper's tolerance, so two vectors can be equal
    // without being identical. Equality is therefore not transitive.
    return GetIsNearlyEqual(x, other.x) && GetIsNearlyEqual(y, other.y) && GetIsNearlyEqual(z, other.z);
}

bool CKVAudioVector::NotEquals(const CKVAudioVector& other) const
{
    return !Equals(other);
}

CKVAudioVector& CKVAudioVector::AddAssign(const CKVAudioVector& other)
{
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
}

CKVAudioVector CKVAudioVector::Add(const CKVAudioVector& other) const
{
    CKVAudioVector result(*this);
    result.AddAssign(other);
    return result;
}

CKVAudioVector& CKVAudioVector::SubtractAssign(const CKVAudioVector& other)
{
    x -= other.x;
    y -= other.y;
    z -= other.z;
    return *this;
}

CKVAudioVector CKVAudioVector::Subtract(const CKVAudioVector& other) const
{
    CKVAudioVector result(*this);
    result.SubtractAssign(other);
    return result;
}

CKVAudioVector& CKVAudioVector::ScaleAssign(float s)
{
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

CKVAudioVector CKVAudioVector::Scale(float s) const
{
    CKVAudioVector result(*this);
    result.ScaleAssign(s);
    return result;
}

CKVAudioVector& CKVAudioVector::DivideAssign(float s)
{
    // Dividing by zero follows floating-point rules: a nonzero coordinate becomes infinite and a
    // zero coordinate becomes NaN.
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

CKVAudioVector CKVAudioVector::Divide(float s) const
{
    CKVAudioVector result(*this);
    result.DivideAssign(s);
    return result;
}

void CKVAudioVector::SetInvalid()
{
    // The root of a negative number is NaN. One such coordinate is enough to make GetIsValid
    // false, so y and z can be plain zeros.
    x = std::sqrt(-1.0f);
    y = 0.0f;
    z = 0.0f;
}

bool CKVAudioVector::GetIsValid() const
{
    return GetIsFinite(x) && GetIsFinite(y) && GetIsFinite(z);
}

void CKVAudioVector::Set(float newX, float newY, float newZ)
{
    x = newX;
    y = newY;
    z = newZ;
}

void CKVAudioVector::Clear()
{
    Set(0.0f, 0.0f, 0.0f);
}

void CKVAudioVector::Zero()
{
    Clear();
}

float CKVAudioVector::GetLengthSquared() const
{
    return Dot(*this);
}

float CKVAudioVector::GetLength() const
{
    return std::sqrt(GetLengthSquared());
}

bool CKVAudioVector::GetIsUnitLength() const
{
    // Tests the squared length, which is 1 exactly when the length is 1, and so saves the square
    // root. The tolerance applies to the square.
    return GetIsNearlyEqual(GetLengthSquared(), 1.0f);
}

void CKVAudioVector::Normalize()
{
    // The length is computed before any coordinate changes: (3, 0, 4) has length 5 and becomes
    // (0.6, 0, 0.8). A zero vector divides 0 by 0 and ends up as NaN.
    DivideAssign(GetLength());
}

bool CKVAudioVector::GetIsNormalized() const
{
    return GetIsUnitLength();
}

float CKVAudioVector::Dot(const CKVAudioVector& other) const
{
    return x * other.x + y * other.y + z * other.z;
}

CKVAudioVector CKVAudioVector::Cross(const CKVAudioVector& other) const
{
    // The order of the operands matters: (1, 0, 0) crossed with (0, 1, 0) gives (0, 0, 1), and
    // swapping them flips the sign.
    return CKVAudioVector(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
}

float CKVAudioVector::DotProduct(const CKVAudioVector& other) const
{
    return Dot(other);
}

float CKVAudioVector::GetProjectionLength(const CKVAudioVector& other) const
{
    // Gives the signed length of this vector along the other, negative when they point apart. Only
    // the other's length is divided out: (2, 3, 0) onto (5, 0, 0) is 10 / 5 = 2.
    return Dot(other) / other.GetLength();
}

float CKVAudioVector::GetAngleRadians(const CKVAudioVector& other) const
{
    // The result lies between 0 and pi. If either vector has zero length the quotient is 0 / 0 and
    // the angle is NaN.
    return std::acos(Dot(other) / (GetLength() * other.GetLength()));
}

float CKVAudioVector::GetAngleDegrees(const CKVAudioVector& other) const
{
    return RadiansToDegrees(GetAngleRadians(other));
}

bool CKVAudioVector::GetIsPerpendicular(const CKVAudioVector& other) const
{
    // The dot product is not divided by the lengths, so the value compared with zero grows with
    // the vectors. A zero vector has a dot product of 0 with any finite vector.
    return GetIsNearlyEqual(Dot(other), 0.0f);
}
} // namespace KVAudio
