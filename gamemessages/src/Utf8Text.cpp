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

std::u16string Utf8Text::ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    auto continuation = [&](size_t at) { return at < text.size() && (uint8_t(text[at]) & 0xC0) == 0x80; };
    while (i < text.size())
    {
        const uint8_t b = uint8_t(text[i]);
        if (b < 0x80)
        {
            out += char16_t(b);
            i += 1;
        }
        else if ((b & 0xE0) == 0xC0 && continuation(i + 1))
        {
            out += char16_t(((b & 0x1F) << 6) | (uint8_t(text[i + 1]) & 0x3F));
            i += 2;
        }
        else if ((b & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2))
        {
            out += char16_t(((b & 0x0F) << 12) | ((uint8_t(text[i + 1]) & 0x3F) << 6) |
                            (uint8_t(text[i + 2]) & 0x3F));
            i += 3;
        }
        else if ((b & 0xF8) == 0xF0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3))
        {
            const uint32_t cp = ((b & 0x07) << 18) | ((uint8_t(text[i + 1]) & 0x3F) << 12) |
                                ((uint8_t(text[i + 2]) & 0x3F) << 6) | (uint8_t(text[i + 3]) & 0x3F);
            const uint32_t v = cp - 0x10000;
            out += char16_t(0xD800 | ((v >> 10) & 0x3FF));
            out += char16_t(0xDC00 | (v & 0x3FF));
            i += 4;
        }
        else
        {
            // A byte that starts no valid sequence stands for itself, as byte-wise widening would give it.
            out += char16_t(b);
            i += 1;
        }
    }
    return out;
}
