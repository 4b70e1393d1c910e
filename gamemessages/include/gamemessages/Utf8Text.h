#pragma once

#include <string>
#include <string_view>

// The UTF-8 form of wide text inside UI values: every UTF-16 unit encoded on its own, so a surrogate pair
// becomes two three-byte sequences, as the peers that read these values expect; and the way back.
class Utf8Text
{
public:
    static std::string FromUtf16(std::u16string_view text);
    // Well-formed UTF-8 (three-byte units of a surrogate pair included) decoded to UTF-16; text that is not
    // UTF-8 at all, such as Latin-1 bytes, keeps each byte as one character, so no text turns into
    // replacement characters.
    static std::u16string ToUtf16(std::string_view text);

private:
    // False at the first ill-formed sequence; out then holds what was decoded before it.
    static bool Decode(std::string_view text, std::u16string& out);
};
