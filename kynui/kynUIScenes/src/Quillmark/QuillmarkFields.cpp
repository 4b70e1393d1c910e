#include "kynUIScenes/Quillmark/QuillmarkFields.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
bool IsBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

size_t SkipBlanks(std::u16string_view text)
{
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
    {
        ++at;
    }
    return at;
}
} // namespace

namespace Quillmark
{
uint32_t CommandCode(const char* command)
{
    if (command == nullptr)
    {
        return 0;
    }
    if (command[0] == '!' || command[0] == '@')
    {
        return static_cast<unsigned char>(command[0]);
    }
    size_t length = 0;
    while (length < 4 && command[length] != '\0')
    {
        ++length;
    }
    return length >= 3 ? Code(std::string_view(command, length)) : 0;
}

std::u16string ReplaceSeparators(std::u16string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char16_t c) { return c == u',' || c == u'\n'; }, u'_');
    return text;
}

Fields::Fields(const char* arguments, std::u16string_view separators)
    : Fields(StringToWString(arguments != nullptr ? arguments : ""), separators)
{
}

Fields::Fields(const std::u16string& text, std::u16string_view separators)
{
    TokenizeWString(mFields, text, std::u16string(separators));
}

const std::u16string& Fields::Text(size_t number) const
{
    static const std::u16string none;
    return Has(number) ? mFields[number - 1] : none;
}

std::string Fields::Narrow(size_t number) const
{
    return WStringToString(Text(number));
}

int32_t Fields::Int(size_t number) const
{
    return ReadInt(Text(number));
}

float Fields::Float(size_t number) const
{
    return ReadFloat(Text(number));
}

int32_t Fields::ReadInt(std::u16string_view text)
{
    size_t at = SkipBlanks(text);
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
    {
        negative = text[at] == u'-';
        ++at;
    }
    // Held at the 32-bit bounds as the wide conversion of a 32-bit long holds an overlong number.
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    {
        value = std::min(kLimit, value * 10 + (text[at] - u'0'));
    }
    value = negative ? -value : std::min(value, kLimit - 1);
    return static_cast<int32_t>(std::max<int64_t>(value, std::numeric_limits<int32_t>::min()));
}

float Fields::ReadFloat(std::u16string_view text)
{
    size_t at = SkipBlanks(text);
    // Past its first wide character the text holds no more of a number; up to it, the C library's reading
    // (the client never leaves the "C" locale) takes hexadecimal numbers, "inf" and "nan" and holds an
    // overlong number at infinity, as the wide reading does.
    std::string narrow;
    for (; at < text.size() && text[at] < 0x80 && text[at] != 0; ++at)
    {
        narrow.push_back(static_cast<char>(text[at]));
    }
    return std::strtof(narrow.c_str(), nullptr);
}
} // namespace Quillmark
