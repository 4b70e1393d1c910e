#pragma once

#include <string>
#include <string_view>

// UTF-8 forms of wide text as the message framework's peers expect them: every UTF-16 unit encoded on its own
// (a surrogate pair becomes two three-byte sequences), and decoding that accepts both that form and standard
// four-byte sequences.
class Utf8Text
{
public:
    static std::string FromUtf16(std::u16string_view text);
    static std::u16string ToUtf16(std::string_view text);
};
