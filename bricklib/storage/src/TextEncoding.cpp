#include "bricklib/TextEncoding.h"

#include <vector>

namespace BRIK
{

namespace
{

constexpr char16_t kReplacement = 0xFFFD;

bool ClampRange(const String& text, uint32_t start, uint32_t& count)
{
    const uint32_t length = text.GetLength();
    if (count == 0 || start >= length)
        return false;
    if (count > length - start)
        count = length - start;
    return true;
}

void PutUtf8(std::vector<char>& out, uint32_t code)
{
    if (code < 0x80)
    {
        out.push_back(static_cast<char>(code));
    }
    else if (code < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else if (code < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

void PutUtf16(std::vector<char16_t>& out, uint32_t code)
{
    if (code < 0x10000)
    {
        out.push_back(static_cast<char16_t>(code));
        return;
    }
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
}

// One code point from UTF-8 at bytes[i]; a malformed sequence gives U+FFFD and skips its longest valid
// beginning (at least one byte).
uint32_t NextUtf8(const uint8_t* bytes, uint32_t count, uint32_t& i)
{
    const uint8_t lead = bytes[i++];
    if (lead < 0x80)
        return lead;
    uint32_t needed;
    uint32_t code;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        needed = 1;
        code = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        needed = 2;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        needed = 3;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    }
    else
    {
        return kReplacement;
    }
    for (uint32_t k = 0; k < needed; ++k)
    {
        if (i >= count || bytes[i] < low || bytes[i] > high)
            return kReplacement;
        code = (code << 6) | (bytes[i++] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return code;
}

} // namespace

const CodePageSetting& GetCodePageSetting()
{
    static const CodePageSetting setting;
    return setting;
}

void EncodeText(AString& out, int32_t encoding, const String& text, uint32_t start, uint32_t count)
{
    out.Clear();
    if (!ClampRange(text, start, count))
        return;
    const char16_t* units = text.GetBuffer() + start;
    std::vector<char> bytes;
    switch (encoding)
    {
    case kTextEncodingUtf8:
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t code = units[i];
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF)
                code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
            else if (code >= 0xD800 && code <= 0xDFFF)
                code = kReplacement;
            PutUtf8(bytes, code);
        }
        break;
    case kTextEncodingUtf16BigEndian:
    case kTextEncodingUtf16LittleEndian:
        for (uint32_t i = 0; i < count; ++i)
        {
            const char first = static_cast<char>(units[i] >> 8);
            const char second = static_cast<char>(units[i] & 0xFF);
            bytes.push_back(encoding == kTextEncodingUtf16BigEndian ? first : second);
            bytes.push_back(encoding == kTextEncodingUtf16BigEndian ? second : first);
        }
        break;
    default:
        return;
    }
    out.Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void DecodeText(String& out, int32_t encoding, const void* data, uint32_t count)
{
    out.Clear();
    if (count == 0 || !data)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<char16_t> units;
    switch (encoding)
    {
    case kTextEncodingUtf8:
        for (uint32_t i = 0; i < count;)
            PutUtf16(units, NextUtf8(bytes, count, i));
        break;
    case kTextEncodingUtf16BigEndian:
        for (uint32_t i = 0; i < count; ++i)
            units.push_back(static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]));
        break;
    case kTextEncodingUtf16LittleEndian:
        for (uint32_t i = 0; i < count; ++i)
            units.push_back(static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
        break;
    default:
        return;
    }
    out.Assign(units.data(), static_cast<uint32_t>(units.size()));
}

void ToCodePage(AString& out, const String& text, uint32_t start, uint32_t count, uint32_t)
{
    out.Clear();
    if (!ClampRange(text, start, count))
        return;
    std::vector<char> bytes(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const char16_t unit = text.CharAt(start + i);
        bytes[i] = unit <= 0xFF ? static_cast<char>(unit) : '?';
    }
    out.Assign(bytes.data(), count);
}

void FromCodePage(String& out, const void* bytes, uint32_t count, uint32_t)
{
    out.Clear();
    if (count == 0 || !bytes)
        return;
    out.Assign(static_cast<const char*>(bytes), count);
}

} // namespace BRIK
