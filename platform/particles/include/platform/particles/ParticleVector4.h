#pragma once

#include <cmath>

// Four floats worked on together; positions, velocities and colours keep a spare fourth component. Not
// aligned beyond a float, so that a 128-byte particle record holds all its values in their order.
struct ParticleVector4
{
    float x = 0, y = 0, z = 0, w = 0;

    ParticleVector4 operator+(const ParticleVector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    ParticleVector4 operator-(const ParticleVector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    ParticleVector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    ParticleVector4& operator+=(const ParticleVector4& o) { return *this = *this + o; }
    ParticleVector4& operator-=(const ParticleVector4& o) { return *this = *this - o; }
    bool operator==(const ParticleVector4&) const = default;

    float Dot3(const ParticleVector4& o) const { return x * o.x + y * o.y + z * o.z; }
    float Length3() const { return std::sqrt(Dot3(*this)); }
    // The unit vector of x, y, z (w 0); a zero vector stays zero.
    ParticleVector4 Normalised3() const
    {
        float length = Length3();
        return length > 0 ? ParticleVector4{x / length, y / length, z / length, 0} : ParticleVector4{};
    }
    static ParticleVector4 Lerp(const ParticleVector4& a, const ParticleVector4& b, float t)
    {
        return a + (b - a) * t;
    }
};

// A 4 × 4 matrix of rows; a vector is turned by rows 0-2 (x × row 0 + y × row 1 + z × row 2), row 3 the
// offset.
struct alignas(16) ParticleMatrix4
{
    ParticleVector4 row[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    ParticleVector4 Turn(const ParticleVector4& v) const
    {
        ParticleVector4 r = row[0] * v.x + row[1] * v.y + row[2] * v.z;
        r.w = 0;
        return r;
    }
    ParticleVector4 TransformPoint(const ParticleVector4& v) const
    {
        ParticleVector4 r = Turn(v) + row[3];
        r.w = 0;
        return r;
    }
    // This matrix applied after other (rows of other turned by this one, offsets added).
    ParticleMatrix4 operator*(const ParticleMatrix4& other) const
    {
        ParticleMatrix4 r;
        for (int i = 0; i < 3; ++i)
            r.row[i] = Turn(other.row[i]);
        r.row[3] = TransformPoint(other.row[3]);
        r.row[3].w = 1;
        return r;
    }
};
