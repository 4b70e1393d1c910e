#pragma once

#include <cmath>

namespace BRIK
{

// Single-precision 3-vector of the brick library; every named result is rounded to float.
struct Vector3
{
    // Left unset on purpose: positions are always written before use, SetZero clears.
    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void SetZero() { x = y = z = 0.0f; }
    void Set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    Vector3& operator+=(const Vector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
    Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3& v) const { return !(*this == v); }

    void Scale(float s) { *this *= s; }

    float Dot(const Vector3& v) const
    {
        const float xx = x * v.x;
        const float yy = y * v.y;
        const float zz = z * v.z;
        return xx + yy + zz;
    }
    // The dot product carried and returned in double, as the physics joints want it.
    double DotDouble(const Vector3& v) const
    {
        return static_cast<double>(x) * v.x + static_cast<double>(y) * v.y + static_cast<double>(z) * v.z;
    }
    float LengthSquared() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSquared()); }

    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool IsNearlyZero() const { return std::fabs(x) < 1e-5f && std::fabs(y) < 1e-5f && std::fabs(z) < 1e-5f; }

    Vector3 Cross(const Vector3& v) const
    {
        const float cx = y * v.z - z * v.y;
        const float cy = z * v.x - x * v.z;
        const float cz = x * v.y - y * v.x;
        return Vector3(cx, cy, cz);
    }

    // Right angles to this vector, built from the axis least aligned with it; not normalized.
    Vector3 Perpendicular() const;

    bool AlmostEqual(const Vector3& v, float tolerance) const
    {
        return std::fabs(x - v.x) <= tolerance && std::fabs(y - v.y) <= tolerance &&
               std::fabs(z - v.z) <= tolerance;
    }
    // Component by component, the first difference beyond the tolerance decides; all within it: false.
    bool LessWithTolerance(const Vector3& v, float tolerance) const;

    // A vector of exactly zero length stays zero.
    void SetLength(float length);
    void Normalize() { SetLength(1.0f); }
    Vector3 Normalized() const
    {
        Vector3 unit = *this;
        unit.Normalize();
        return unit;
    }

    float x, y, z;
};

inline float Dot(const Vector3& a, const Vector3& b)
{
    return a.Dot(b);
}
inline double DotDouble(const Vector3& a, const Vector3& b)
{
    return a.DotDouble(b);
}
inline Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return a.Cross(b);
}
inline Vector3 Vector3Subtract(const Vector3& a, const Vector3& b)
{
    return a - b;
}
inline float Vector3LengthSquared(const Vector3& v)
{
    return v.LengthSquared();
}
inline float Length(const Vector3& v)
{
    return v.Length();
}
inline float DistanceSquared(const Vector3& p, const Vector3& q)
{
    return (p - q).LengthSquared();
}
inline float Distance(const Vector3& p, const Vector3& q)
{
    return std::sqrt(DistanceSquared(p, q));
}

} // namespace BRIK
