/*
 * Appends values to UTF-16 text. Numbers are formatted into a small narrow buffer and widened,
 * while points and quaternions are written as a type name with their members in braces, each
 * through Field.
 */
#include "gamemessages/GameMessageText.h"

#include <cinttypes>
#include <cstdio>

namespace
{
void AppendFormatted(std::u16string& out, const char* format, auto value)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    // snprintf returns the length it wanted, which may exceed the buffer, so the second test
    // bounds the reads; a negative result appends nothing.
    for (int i = 0; i < n && i < int(sizeof buffer); ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(buffer[i]));
}
} // namespace

// A wide stream's default float output: six significant digits in the shorter of fixed and exponent form.
void GameMessageText::Append(std::u16string& out, float v)
{
    // For example, 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
    AppendFormatted(out, "%g", static_cast<double>(v));
}

void GameMessageText::Append(std::u16string& out, double v)
{
    AppendFormatted(out, "%g", v);
}

void GameMessageText::Append(std::u16string& out, int64_t v)
{
    AppendFormatted(out, "%" PRId64, v);
}

void GameMessageText::Append(std::u16string& out, uint64_t v)
{
    AppendFormatted(out, "%" PRIu64, v);
}

void GameMessageText::Append(std::u16string& out, const std::string& v)
{
    out.reserve(out.size() + v.size());
    // Each byte becomes one unit without UTF-8 decoding. The unsigned cast prevents sign
    // extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (char c : v)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
}

void GameMessageText::AppendAscii(std::u16string& out, const char* text)
{
    while (*text)
        out += static_cast<char16_t>(static_cast<unsigned char>(*text++));
}

void GameMessageText::Append(std::u16string& out, const NiPoint2& v)
{
    out += u"NiPoint2{ ";
    Field(out, u"x", v.x);
    Field(out, u"y", v.y);
    out += u" }";
}

void GameMessageText::Append(std::u16string& out, const NiPoint3& v)
{
    out += u"NiPoint3{ ";
    Field(out, u"x", v.x);
    Field(out, u"y", v.y);
    Field(out, u"z", v.z);
    out += u" }";
}

void GameMessageText::Append(std::u16string& out, const NiQuaternion& v)
{
    out += u"NiQuaternion{ ";
    Field(out, u"m_fW", v.m_fW);
    Field(out, u"m_fX", v.m_fX);
    Field(out, u"m_fY", v.m_fY);
    Field(out, u"m_fZ", v.m_fZ);
    out += u" }";
}

void GameMessageText::AppendEnum(std::u16string& out, int32_t value, const char* const* names, int32_t count)
{
    // The range test guards the array access, so an unknown value prints as question marks.
    if (value >= 0 && value < count)
        AppendAscii(out, names[value]);
    else
        out += u"???";
}
