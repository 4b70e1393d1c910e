/*
 * Converts bytes to padded Base64 text and back. Encoding turns three bytes at a time into four
 * characters; both decoders share one template, which gathers six bits per character and stops at
 * the first one outside the alphabet.
 */
#include "kynutil/KynBase64.h"

#include <type_traits>

namespace
{

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeUnit(uint32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<int>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<int>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

template <typename CharT> std::vector<uint8_t> Decode(const CharT* text, size_t length)
{
    std::vector<uint8_t> out;
    if (text == nullptr)
        return out;
    out.reserve(length / 4 * 3 + 3);
    uint32_t group = 0;
    int held = 0;
    for (size_t i = 0; i < length; ++i)
    {
        // A wide character beyond the low byte is outside the alphabet, not its low byte's letter.
        const int value =
            DecodeUnit(static_cast<uint32_t>(static_cast<std::make_unsigned_t<CharT>>(text[i])));
        // Padding, spaces and line breaks all end the input here, and the bytes decoded so far are
        // kept.
        if (value < 0)
            break;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++held == 4)
        {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            held = 0;
        }
    }
    // Two characters left over carry 12 bits and give one byte, three carry 18 and give two; a
    // single one holds too few bits and is dropped.
    if (held >= 2)
    {
        // Lines the bits up as in a full group: TWE is 19, 22, 4, which becomes 0x4D6100 and
        // yields 4D and 61.
        group <<= 6 * (4 - held);
        out.push_back(static_cast<uint8_t>(group >> 16));
        if (held == 3)
            out.push_back(static_cast<uint8_t>(group >> 8));
    }
    return out;
}

} // namespace

std::string Base64Encode(const void* bytes, size_t count)
{
    std::string out;
    if (bytes == nullptr || count == 0)
        return out;
    const auto* p = static_cast<const uint8_t*>(bytes);
    out.reserve((count + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= count; i += 3)
    {
        const uint32_t group = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
        // The group has 24 bits, so the top six need no mask.
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(kAlphabet[(group >> 6) & 63]);
        out.push_back(kAlphabet[group & 63]);
    }
    if (i < count)
    {
        // One byte left over gives two characters and two signs: 0x4D becomes TQ==. Two bytes give
        // three characters and one sign.
        const bool two = i + 1 < count;
        const uint32_t group = (uint32_t(p[i]) << 16) | (two ? uint32_t(p[i + 1]) << 8 : 0);
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(two ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::vector<uint8_t> Base64Decode(const char* text, size_t length)
{
    return Decode(text, length);
}

std::vector<uint8_t> Base64DecodeWide(const char16_t* text, size_t length)
{
    return Decode(text, length);
}
