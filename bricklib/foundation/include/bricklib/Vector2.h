/*
 * A pair of floats with in-place and by-value arithmetic, plus a squared distance that spares the
 * square root where distances are only compared.
 */
#pragma once

namespace BRIK
{

// Single-precision 2-vector.
struct Vector2
{
    // A plain declaration leaves x and y unset, so write both or call SetZero before reading them.
    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}

    void SetZero() { x = y = 0.0f; }
    Vector2& operator+=(const Vector2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2 operator+(const Vector2& v) const { return Vector2(x + v.x, y + v.y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    // Exact comparison without a tolerance; a NaN component makes a vector unequal even to itself.
    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }

    float x, y;
};

inline float DistanceSquared(const Vector2& p, const Vector2& q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    const float xx = dx * dx;
    const float yy = dy * dy;
    return xx + yy;
}

} // namespace BRIK
