/*
 * Adds, scales and compares pairs of signed 32-bit integers component by component; a
 * default-built pair is (0, 0).
 */
#pragma once

#include <cstdint>

namespace BRIK
{

// Integer 2-vector (screen and grid positions).
struct IntVector2
{
    IntVector2() = default;
    IntVector2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    IntVector2& operator+=(const IntVector2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    IntVector2 operator+(const IntVector2& v) const { return IntVector2(x + v.x, y + v.y); }
    // Each product must fit in int32_t, as signed overflow is undefined; (3, -2) * 4 gives (12,
    // -8).
    IntVector2 operator*(int32_t s) const { return IntVector2(x * s, y * s); }
    bool operator==(const IntVector2& v) const { return x == v.x && y == v.y; }

    int32_t x = 0;
    int32_t y = 0;
};

} // namespace BRIK
