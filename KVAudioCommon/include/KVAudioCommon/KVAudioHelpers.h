#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// The numeric and text helpers the audio library shares.
namespace KVAudio
{
// The one float equality of the library: |a - b| < 0.0001.
bool GetIsNearlyEqual(float a, float b);
// The exponent bits of the float are not all ones.
bool GetIsFinite(float value);
float RadiansToDegrees(float radians);
// 10^(dB / 20) with dB clamped to -80..0.
float DecibelsToLinear(float decibels);
// Swapped bounds are put in order first.
float Clamp(float value, float minimum, float maximum);
// Integer settings compare as unsigned 32-bit numbers, so a negative setting becomes the maximum.
uint32_t ClampUnsigned(int32_t value, uint32_t minimum, uint32_t maximum);

// Widens byte by byte, at most kMaxWideUnits characters; for names and paths in report texts.
constexpr size_t kMaxWideUnits = 511;
std::u16string ToWide(const std::string& text);
std::string ToUpper(const std::string& text);
// The narrow text of a printf format, cut to 511 characters; for debug-log and dump lines.
std::string FormatText(const char* format, va_list args);
std::string FormatText(const char* format, ...);
} // namespace KVAudio
