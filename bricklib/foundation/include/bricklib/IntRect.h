#pragma once

#include <algorithm>
#include <cstdint>

namespace BRIK
{

// Integer rectangle from (x0, y0) up to but not including (x1, y1).
struct IntRect
{
    IntRect() = default;
    IntRect(int32_t x0_, int32_t y0_, int32_t x1_, int32_t y1_) : x0(x0_), y0(y0_), x1(x1_), y1(y1_) {}

    bool IsValid() const { return x0 < x1 && y0 < y1; }
    void Intersect(const IntRect& other)
    {
        x0 = std::max(x0, other.x0);
        y0 = std::max(y0, other.y0);
        x1 = std::min(x1, other.x1);
        y1 = std::min(y1, other.y1);
    }
    bool operator==(const IntRect&) const = default;

    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

} // namespace BRIK
