/*
 * Holds a colour and its opacity as four public floats, where the arithmetic treats alpha like the
 * other channels and leaves results unclamped.
 */
#pragma once

// A colour with opacity, four float channels nominally 0 to 1.
class NiColorA
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static const NiColorA WHITE;
    static const NiColorA BLACK;

    // Alpha starts at 0 too, so a default colour is fully transparent, not opaque black.
    constexpr NiColorA() = default;
    constexpr NiColorA(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}

    bool operator==(const NiColorA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const NiColorA& o) const { return !(*this == o); }
    NiColorA operator+(const NiColorA& o) const { return NiColorA(r + o.r, g + o.g, b + o.b, a + o.a); }
    NiColorA operator-(const NiColorA& o) const { return NiColorA(r - o.r, g - o.g, b - o.b, a - o.a); }
    NiColorA operator*(const NiColorA& o) const { return NiColorA(r * o.r, g * o.g, b * o.b, a * o.a); }
    // Fades opacity as well: scaling an alpha of 1 by 0.5 leaves 0.5.
    NiColorA operator*(float s) const { return NiColorA(r * s, g * s, b * s, a * s); }
    // Clamps every channel into 0 to 1.
    void Clamp();
};
