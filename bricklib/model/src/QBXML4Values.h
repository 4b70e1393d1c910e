#pragma once

#include "bricklib/AxisAngleTransform.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

// The value kinds of version-4 attributes, read from expat's UTF-8 bytes without any locale.
struct QBXML4Values
{
    // 4294967295 is what a negative or too large value reads as; for identifiers it means absent.
    static constexpr uint32_t kAbsent = 0xFFFFFFFFu;

    // Leading white space and a sign allowed, reading stops at the first non-digit, no digits give 0.
    static uint32_t Unsigned(const char* text);
    static float Float(const char* text);
    static String Name(const char* text);
    // Each byte widened to one character, without decoding.
    static String ByteText(const char* text);
    // True when the attribute was one of angle, ax, ay, az, tx, ty, tz.
    static bool ReadTransformation(AxisAngleTransform& transform, const char* name, const char* value);
};

} // namespace BRIK
