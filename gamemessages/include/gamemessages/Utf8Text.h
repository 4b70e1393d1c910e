#pragma once

#include <string>
#include <string_view>

// The UTF-8 form of wide text inside AMF3 values: every UTF-16 unit encoded on its own, so a surrogate pair
// becomes two three-byte sequences, as the peers that read these values expect.
class Utf8Text
{
public:
    static std::string FromUtf16(std::u16string_view text);
};
