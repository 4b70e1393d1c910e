/*
 * Small stateless helpers for comparing, clamping and converting numbers and for building short
 * texts.
 */
#include "KVAudioCommon/KVAudioHelpers.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace KVAudio
{
namespace
{
const float kRadiansToDegrees = 180.0f / 3.1415927f;

// Swapped bounds are put in order first.
template <class T> T ClampOrdered(T value, T minimum, T maximum)
{
    if (maximum < minimum)
        std::swap(minimum, maximum);
    // A NaN value fails both comparisons and is returned unchanged.
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}
} // namespace

bool GetIsNearlyEqual(float a, float b)
{
    // The tolerance is absolute at every magnitude, and a NaN on either side gives false.
    return std::fabs(a - b) < 0.0001f;
}

bool GetIsFinite(float value)
{
    return (std::bit_cast<uint32_t>(value) & 0x7F800000u) != 0x7F800000u;
}

float RadiansToDegrees(float radians)
{
    return radians * kRadiansToDegrees;
}

float DecibelsToLinear(float decibels)
{
    // For example, -20 dB gives 10^-1 = 0.1, anything above 0 dB gives 1, and anything below -80
    // dB gives 0.0001.
    return std::pow(10.0f, Clamp(decibels, -80.0f, 0.0f) / 20.0f);
}

float Clamp(float value, float minimum, float maximum)
{
    return ClampOrdered(value, minimum, maximum);
}

uint32_t ClampUnsigned(int32_t value, uint32_t minimum, uint32_t maximum)
{
    // A value of -1 turns into 4294967295 and so ends at the upper bound.
    return ClampOrdered(static_cast<uint32_t>(value), minimum, maximum);
}

std::u16string ToWide(const std::string& text)
{
    std::u16string wide;
    size_t count = text.size() < kMaxWideUnits ? text.size() : kMaxWideUnits;
    wide.reserve(count);
    // Going through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would widen to 0xFFE9.
    for (size_t i = 0; i < count; ++i)
        wide.push_back(char16_t(static_cast<unsigned char>(text[i])));
    return wide;
}

std::string ToUpper(const std::string& text)
{
    std::string upper(text);
    // toupper is undefined for negative values other than EOF, hence the cast.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string FormatText(const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    return text;
}
} // namespace KVAudio
