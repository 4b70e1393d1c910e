/*
 * Converts text between UTF-16 and UTF-8. ToUtf16 first tries Decode, and if that refuses the
 * input it widens every byte to one unit, so it yields text for malformed input too.
 */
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
            // For example, U+00E9 becomes C3 A9.
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        }
        else
        {
            // For example, U+20AC becomes E2 82 AC.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8Text::ToUtf16(std::string_view text)
{
    std::u16string out;
    if (Decode(text, out))
        return out;
    // Decode may have appended characters before it met the bad byte.
    out.clear();
    for (char c : text)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

bool Utf8Text::Decode(std::string_view text, std::u16string& out)
{
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
        {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned code = 0;
        // The smallest code that needs this many bytes; it rejects overlong forms such as C0 80,
        // which would decode to 0.
        unsigned lowest = 0;
        if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            code = lead & 0x1F;
            lowest = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            code = lead & 0x0F;
            lowest = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            code = lead & 0x07;
            lowest = 0x10000;
        }
        else
            return false;
        // The remaining size includes the lead byte, so it must exceed extra before the loop may
        // read text[i + k].
        if (text.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF)
            return false;
        if (code >= 0x10000)
        {
            // Codes beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
        else
            out += static_cast<char16_t>(code);
        i += extra + 1;
    }
    return true;
}
