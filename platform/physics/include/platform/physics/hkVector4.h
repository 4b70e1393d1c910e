#pragma once

#include <cmath>

// The kit's vector: x, y, z and a fourth component the kit keeps for alignment (w).
class hkVector4
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr hkVector4() = default;
    constexpr hkVector4(float ax, float ay, float az, float aw = 0.0f) : x(ax), y(ay), z(az), w(aw) {}

    void set(float ax, float ay, float az, float aw = 0.0f)
    {
        x = ax;
        y = ay;
        z = az;
        w = aw;
    }
    void setZero4() { set(0.0f, 0.0f, 0.0f, 0.0f); }
    float dot3(const hkVector4& o) const { return x * o.x + y * o.y + z * o.z; }
    float lengthSquared3() const { return dot3(*this); }
    float length3() const { return std::sqrt(lengthSquared3()); }
    // The unit vector of the same direction (x, y, z); a zero vector stays as it is.
    hkVector4 getNormalized3() const
    {
        const float length = length3();
        return length > 0.0f ? hkVector4(x / length, y / length, z / length, w) : *this;
    }
    hkVector4 cross(const hkVector4& o) const
    {
        return hkVector4(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    hkVector4 operator+(const hkVector4& o) const { return hkVector4(x + o.x, y + o.y, z + o.z, w + o.w); }
    hkVector4 operator-(const hkVector4& o) const { return hkVector4(x - o.x, y - o.y, z - o.z, w - o.w); }
    hkVector4 operator*(float s) const { return hkVector4(x * s, y * s, z * s, w * s); }
    bool operator==(const hkVector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    float operator()(int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
};
