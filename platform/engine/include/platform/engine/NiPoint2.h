/*
 * Small value type whose operators return new vectors and leave their operands unchanged.
 */
#pragma once

// Two-component vector for screen positions and texture coordinates.
class NiPoint2
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr NiPoint2() = default;
    constexpr NiPoint2(float fX, float fY) : x(fX), y(fY) {}

    constexpr NiPoint2 operator+(const NiPoint2& o) const { return {x + o.x, y + o.y}; }
    constexpr NiPoint2 operator-(const NiPoint2& o) const { return {x - o.x, y - o.y}; }
    constexpr NiPoint2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison without tolerance; a NaN component makes a point unequal even to itself.
    constexpr bool operator==(const NiPoint2& o) const { return x == o.x && y == o.y; }
    // For example, (1, 2) and (3, 4) give 3 + 8 = 11.
    constexpr float Dot(const NiPoint2& o) const { return x * o.x + y * o.y; }
};
