#pragma once

#include "bricklib/AString.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

// The UTF-8 conversions of the library's documents, over the library's text encodings.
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
