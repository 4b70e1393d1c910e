#include "bricklib/Utf8Text.h"

namespace BRIK
{

namespace
{

constexpr char16_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
uint32_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

String Utf8Text::Decode(const char* bytes, uint32_t count)
{
    String text;
    AppendDecoded(text, bytes, count);
    return text;
}

void Utf8Text::AppendDecoded(String& text, const char* bytes, uint32_t count)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    char16_t buffer[256];
    uint32_t used = 0;
    auto put = [&](char16_t unit)
    {
        if (used == std::size(buffer))
        {
            text.Append(buffer, used);
            used = 0;
        }
        buffer[used++] = unit;
    };
    uint32_t i = 0;
    while (i < count)
    {
        const unsigned char lead = in[i];
        const uint32_t length = SequenceLength(lead);
        if (length == 1)
        {
            put(lead);
            ++i;
            continue;
        }
        if (length == 0 || count - i < length)
        {
            put(kReplacement);
            ++i;
            continue;
        }
        uint32_t code = lead & (0xFF >> (length + 1));
        bool valid = true;
        for (uint32_t k = 1; k < length && valid; ++k)
        {
            const unsigned char next = in[i + k];
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (valid && ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
                      (length == 4 && (code < 0x10000 || code > 0x10FFFF))))
            valid = false;
        if (!valid)
        {
            put(kReplacement);
            ++i;
            continue;
        }
        if (code >= 0x10000)
        {
            code -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (code >> 10)));
            put(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            put(static_cast<char16_t>(code));
        }
        i += length;
    }
    if (used)
        text.Append(buffer, used);
}

AString Utf8Text::Encode(const String& text)
{
    AString bytes;
    const uint32_t length = text.GetLength();
    const char16_t* in = text.GetBuffer();
    char buffer[256];
    uint32_t used = 0;
    auto put = [&](uint32_t byte)
    {
        if (used == sizeof(buffer))
        {
            bytes.Append(buffer, used);
            used = 0;
        }
        buffer[used++] = static_cast<char>(byte);
    };
    for (uint32_t i = 0; i < length; ++i)
    {
        uint32_t code = in[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
        {
            code = kReplacement;
        }
        if (code < 0x80)
        {
            put(code);
        }
        else if (code < 0x800)
        {
            put(0xC0 | (code >> 6));
            put(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            put(0xE0 | (code >> 12));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        }
        else
        {
            put(0xF0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }
    if (used)
        bytes.Append(buffer, used);
    return bytes;
}

} // namespace BRIK
