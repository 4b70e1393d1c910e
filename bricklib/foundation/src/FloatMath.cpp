/*
 * Float helpers for angles, determinants, rounding and comparisons with a tolerance. Determinant4
 * is built from four Determinant3 calls, and intermediate products are stored as named floats.
 */
#include "bricklib/FloatMath.h"

#include <cmath>
#include <cstdint>

namespace BRIK
{

void SinCos(float angle, float& sine, float& cosine)
{
    sine = static_cast<float>(std::sin(static_cast<double>(angle)));
    cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
}

float SafeAcos(float x)
{
    if (x > 0.99999f)
        return 0.0f;
    if (x < -0.99999f)
        return 3.1415927f;
    return std::acos(x);
}

float Determinant3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    const float ei = e * i;
    const float fh = f * h;
    const float id = i * d;
    const float fg = f * g;
    const float hd = h * d;
    const float eg = e * g;
    const float first = a * (ei - fh);
    const float second = b * (id - fg);
    const float third = c * (hd - eg);
    return first - second + third;
}

float Determinant4(const float m[16])
{
    // Expands along the first four elements with alternating signs. A matrix and its transpose
    // have the same determinant, so row or column storage makes no difference.
    const float m0 = Determinant3(m[5], m[6], m[7], m[9], m[10], m[11], m[13], m[14], m[15]);
    const float m1 = Determinant3(m[4], m[6], m[7], m[8], m[10], m[11], m[12], m[14], m[15]);
    const float m2 = Determinant3(m[4], m[5], m[7], m[8], m[9], m[11], m[12], m[13], m[15]);
    const float m3 = Determinant3(m[4], m[5], m[6], m[8], m[9], m[10], m[12], m[13], m[14]);
    const float t0 = m[0] * m0;
    const float t1 = m[1] * m1;
    const float t2 = m[2] * m2;
    const float t3 = m[3] * m3;
    return t0 - t1 + t2 - t3;
}

// Rounds to the nearest multiple, halves away from zero, for a positive step and a quotient that
// fits int32_t. With step 5, 7.5 truncates to q = 5, leaves r = 2.5 and becomes 10; -7.5 becomes
// -10.
float RoundToMultiple(float x, float step)
{
    if (step == 0.0f)
        return x;
    const int32_t whole = static_cast<int32_t>(static_cast<double>(x) / static_cast<double>(step));
    const float q = step * static_cast<float>(whole);
    const float r = x - q;
    const float half = step / 2.0f;
    if (r >= 0.0f)
        return r >= half ? q + step : q;
    return r <= -half ? q - step : q;
}

bool GreaterBeyond(float a, float b, float t)
{
    const float difference = a - b;
    const float magnitude = std::fabs(difference);
    // Strict: a difference of exactly t does not count.
    return magnitude > t && difference > 0.0f;
}

bool LessBeyond(float a, float b, float t)
{
    const float difference = a - b;
    const float magnitude = std::fabs(difference);
    return magnitude > t && difference < 0.0f;
}

bool BelowSum(float a, float b, float t)
{
    const float sum = a + t;
    return b < sum;
}

bool NearlyEqual(float a, float b, float t)
{
    const float difference = a - b;
    return std::fabs(difference) < t;
}

} // namespace BRIK
