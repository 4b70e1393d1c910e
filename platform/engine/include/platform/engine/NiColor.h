/*
 * Holds a colour as three public floats with channel-by-channel arithmetic; results may leave 0 to
 * 1 until Clamp is called.
 */
#pragma once

// An opaque colour, three float channels nominally 0 to 1.
class NiColor
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    static const NiColor WHITE;
    static const NiColor BLACK;

    constexpr NiColor() = default;
    constexpr NiColor(float fr, float fg, float fb) : r(fr), g(fg), b(fb) {}

    // Exact float comparison with no tolerance, so a colour with a NaN channel differs even from
    // itself.
    bool operator==(const NiColor& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const NiColor& o) const { return !(*this == o); }
    // Not clamped: 0.75 plus 0.5 gives 1.25.
    NiColor operator+(const NiColor& o) const { return NiColor(r + o.r, g + o.g, b + o.b); }
    NiColor operator-(const NiColor& o) const { return NiColor(r - o.r, g - o.g, b - o.b); }
    NiColor operator*(const NiColor& o) const { return NiColor(r * o.r, g * o.g, b * o.b); }
    NiColor operator*(float s) const { return NiColor(r * s, g * s, b * s); }
    // Clamps every channel into 0 to 1.
    void Clamp();
};
