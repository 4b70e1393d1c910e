/*
 * Stores a colour as floats and converts from bytes; a default colour is opaque white.
 */
#pragma once

#include <cstdint>

namespace BRIK
{

// Colour with alpha as four floats from 0 to 1.
struct Color
{
    Color() = default;
    constexpr Color(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
    // Maps 0 to 0 and 255 to exactly 1. Plain int arguments are ambiguous between the two
    // constructors.
    Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : red(static_cast<float>(r / 255.0)), green(static_cast<float>(g / 255.0)),
          blue(static_cast<float>(b / 255.0)), alpha(static_cast<float>(a / 255.0))
    {
    }
    bool operator==(const Color&) const = default;

    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

} // namespace BRIK
