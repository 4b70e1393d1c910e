#pragma once

#include <cstdint>

namespace BRIK
{

// Bounds the model readers hold file values to before a list grows to them.
struct ModelLimits
{
    // Highest surface index of a sub-material or decoration, and highest control point of a flexible element.
    static constexpr uint32_t kMaxSurface = 255;
    static constexpr uint32_t kMaxControlPoint = 255;
};

} // namespace BRIK
