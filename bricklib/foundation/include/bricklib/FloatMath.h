#pragma once

namespace BRIK
{

// Sine and cosine of an angle in radians, as floats.
void SinCos(float angle, float& sine, float& cosine);

// Arc cosine that treats values within 0.00001 of ±1 as ±1 (0 and π).
float SafeAcos(float x);

// a(ei − fh) − b(id − fg) + c(hd − eg) for the nine values row by row.
float Determinant3(float a, float b, float c, float d, float e, float f, float g, float h, float i);
// The sixteen values row by row, expanded along the first row.
float Determinant4(const float m[16]);

// Nearest multiple of step, halves away from zero; step 0 returns x.
float RoundToMultiple(float x, float step);

// Tolerant comparisons of the connection geometry; differences are rounded to float before they are compared.
// a exceeds b by more than t.
bool GreaterBeyond(float a, float b, float t);
// a falls below b by more than t.
bool LessBeyond(float a, float b, float t);
// b stays below a + t.
bool BelowSum(float a, float b, float t);
// |a − b| < t.
bool NearlyEqual(float a, float b, float t);

// a when a < b, else b.
inline float FloatMin(float a, float b)
{
    return a < b ? a : b;
}
inline float Clamp(float x, float low, float high)
{
    return x < low ? low : (x > high ? high : x);
}

} // namespace BRIK
