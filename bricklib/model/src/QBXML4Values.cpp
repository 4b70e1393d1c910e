/*
 * Turns the raw attribute text of version-4 elements into numbers, strings and placement fields.
 * Nothing here reports an error: text without a number reads as 0, and Unsigned marks a number it
 * can't hold with kAbsent, so callers must check for that themselves. ReadTransformation builds on
 * Float and takes one attribute per call, so a transform is filled over several calls, in whatever
 * order the attributes come.
 */
#include "QBXML4Values.h"

#include "bricklib/Utf8Text.h"

#include <charconv>
#include <cstring>

namespace BRIK
{

namespace
{

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

uint32_t QBXML4Values::Unsigned(const char* text)
{
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    uint64_t value = 0;
    bool tooLarge = false;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        value = value * 10 + static_cast<uint64_t>(*text - '0');
        if (value > 0xFFFFFFFFull)
        {
            tooLarge = true;
            // Clamping keeps the next multiplication within 64 bits however many digits follow;
            // 4294967296 ends as 4294967295 with tooLarge set.
            value = 0xFFFFFFFFull;
        }
    }
    // "-0" still reads as 0, while "-1" gives kAbsent.
    if (tooLarge || (negative && value != 0))
        return kAbsent;
    return static_cast<uint32_t>(value);
}

float QBXML4Values::Float(const char* text)
{
    while (IsSpace(*text))
        ++text;
    // std::from_chars accepts a leading minus but no plus.
    if (*text == '+')
        ++text;
    double value = 0.0;
    // On failure from_chars leaves value alone, so empty or out-of-range text gives 0.
    std::from_chars(text, text + std::strlen(text), value);
    return static_cast<float>(value);
}

String QBXML4Values::Name(const char* text)
{
    return Utf8Text::Decode(text, static_cast<uint32_t>(std::strlen(text)));
}

String QBXML4Values::ByteText(const char* text)
{
    return String(text);
}

bool QBXML4Values::ReadTransformation(AxisAngleTransform& transform, const char* name, const char* value)
{
    if (std::strcmp(name, "angle") == 0)
        transform.angle = Float(value);
    else if (std::strcmp(name, "ax") == 0)
        transform.axis.x = Float(value);
    else if (std::strcmp(name, "ay") == 0)
        transform.axis.y = Float(value);
    else if (std::strcmp(name, "az") == 0)
        transform.axis.z = Float(value);
    else if (std::strcmp(name, "tx") == 0)
        transform.translation.x = Float(value);
    else if (std::strcmp(name, "ty") == 0)
        transform.translation.y = Float(value);
    else if (std::strcmp(name, "tz") == 0)
        transform.translation.z = Float(value);
    else
        return false;
    return true;
}

} // namespace BRIK
