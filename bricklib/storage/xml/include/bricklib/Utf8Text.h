#pragma once

#include "bricklib/AString.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

// UTF-8 and UTF-16 conversion of the library's documents; malformed bytes and lone surrogates become U+FFFD.
class Utf8Text
{
public:
    static String Decode(const char* bytes, uint32_t count);
    static String Decode(const AString& bytes) { return Decode(bytes.GetBuffer(), bytes.GetLength()); }
    // Appends the decoded bytes to text.
    static void AppendDecoded(String& text, const char* bytes, uint32_t count);
    static AString Encode(const String& text);
};

} // namespace BRIK
