#pragma once

namespace KVAudio
{
// A 3D vector of positions, velocities and orientations. The invalid vector (x NaN, y and z 0) stands for a
// missing value. Operations are virtual because the library passes vectors to base and derived classes alike.
class CKVAudioVector
{
public:
    CKVAudioVector(float x = 0.0f, float y = 0.0f, float z = 0.0f) : x(x), y(y), z(z) {}
    CKVAudioVector(const CKVAudioVector& other) : x(other.x), y(other.y), z(other.z) {}
    CKVAudioVector& operator=(const CKVAudioVector& other) { return Assign(other); }

    virtual ~CKVAudioVector() = default;
    virtual CKVAudioVector& Assign(const CKVAudioVector& other);
    virtual bool Equals(const CKVAudioVector& other) const;
    virtual bool NotEquals(const CKVAudioVector& other) const;
    virtual CKVAudioVector& AddAssign(const CKVAudioVector& other);
    virtual CKVAudioVector Add(const CKVAudioVector& other) const;
    virtual CKVAudioVector& SubtractAssign(const CKVAudioVector& other);
    virtual CKVAudioVector Subtract(const CKVAudioVector& other) const;
    virtual CKVAudioVector& ScaleAssign(float s);
    virtual CKVAudioVector Scale(float s) const;
    // No check for 0: callers test their divisors first.
    virtual CKVAudioVector& DivideAssign(float s);
    virtual CKVAudioVector Divide(float s) const;
    virtual void SetInvalid();
    virtual bool GetIsValid() const;
    virtual void Set(float newX, float newY, float newZ);
    virtual void Clear();
    virtual void Zero();
    virtual float GetLengthSquared() const;
    virtual float GetLength() const;
    virtual bool GetIsUnitLength() const;
    // A zero vector becomes NaN.
    virtual void Normalize();
    virtual bool GetIsNormalized() const;
    virtual float Dot(const CKVAudioVector& other) const;
    virtual CKVAudioVector Cross(const CKVAudioVector& other) const;
    virtual float DotProduct(const CKVAudioVector& other) const;
    virtual float GetProjectionLength(const CKVAudioVector& other) const;
    virtual float GetAngleRadians(const CKVAudioVector& other) const;
    virtual float GetAngleDegrees(const CKVAudioVector& other) const;
    virtual bool GetIsPerpendicular(const CKVAudioVector& other) const;

    float x;
    float y;
    float z;
};
} // namespace KVAudio
