#include "gamemessages/Utf8Text.h"

std::string Utf8Text::FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text)
    {
        const unsigned u = unit;
        if (u < 0x80)
        {
            out += char(u);
        }
        else if (u < 0x800)
        {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        }
        else
        {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}
