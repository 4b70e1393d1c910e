#pragma once

// A position or direction in the engine's space: three floats, y is up.
class NiPoint3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const NiPoint3 ZERO;
    static const NiPoint3 UNIT_X;
    static const NiPoint3 UNIT_Y;
    static const NiPoint3 UNIT_Z;

    constexpr NiPoint3() = default;
    constexpr NiPoint3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    bool operator==(const NiPoint3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const NiPoint3& o) const { return !(*this == o); }

    NiPoint3 operator+(const NiPoint3& o) const { return NiPoint3(x + o.x, y + o.y, z + o.z); }
    NiPoint3 operator-(const NiPoint3& o) const { return NiPoint3(x - o.x, y - o.y, z - o.z); }
    NiPoint3 operator-() const { return NiPoint3(-x, -y, -z); }
    NiPoint3 operator*(float s) const { return NiPoint3(x * s, y * s, z * s); }
    NiPoint3 operator/(float s) const { return NiPoint3(x / s, y / s, z / s); }
    NiPoint3& operator+=(const NiPoint3& o);
    NiPoint3& operator-=(const NiPoint3& o);
    NiPoint3& operator*=(float s);
    NiPoint3& operator/=(float s);

    float Dot(const NiPoint3& o) const { return x * o.x + y * o.y + z * o.z; }
    // The dot product, as the scene code writes it.
    float operator*(const NiPoint3& o) const { return Dot(o); }
    NiPoint3 Cross(const NiPoint3& o) const;
    // The unit vector along the cross product (zero when the two are parallel).
    NiPoint3 UnitCross(const NiPoint3& o) const;
    float Length() const;
    float SqrLength() const { return Dot(*this); }
    // Scales to unit length and returns the old length; a vector too short to have a direction becomes zero.
    float Unitize();
    // A unit copy (zero for a vector too short to have a direction).
    NiPoint3 UnitVector() const
    {
        NiPoint3 k = *this;
        k.Unitize();
        return k;
    }
    float Distance(const NiPoint3& o) const { return (*this - o).Length(); }
};

inline NiPoint3 operator*(float s, const NiPoint3& p)
{
    return p * s;
}
