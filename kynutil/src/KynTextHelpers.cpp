#include "kynutil/KynTextHelpers.h"

#include <algorithm>

#include <cwchar>
#include <map>
#include <mutex>
#include <sstream>

namespace
{

template <typename StringT>
size_t Tokenize(std::vector<StringT>& out, const StringT& text, const StringT& delimiters)
{
    if (text.empty())
        return out.size();
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find_first_of(delimiters, start);
        if (at == StringT::npos)
            break;
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start < text.size())
        out.push_back(text.substr(start));
    return out.size();
}

template <typename StringT> int CountOf(const StringT& text, const StringT& delimiters)
{
    if (text.empty())
        return 0;
    int count = 0;
    size_t start = 0;
    for (size_t at; (at = text.find_first_of(delimiters, start)) != StringT::npos; start = at + 1)
        ++count;
    return start < text.size() ? count + 1 : count;
}

template <typename StringT> bool ContainsOf(const StringT& text, const StringT& pattern)
{
    if (text.empty() || pattern.empty() || pattern.size() > text.size())
        return false;
    return text.find(pattern) != StringT::npos;
}

template <typename StringT> StringT LowerOf(const StringT& text)
{
    StringT out = text;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<typename StringT::value_type>(c - 'A' + 'a');
    return out;
}

template <typename CharT> bool HasTerminatorOf(CharT* buffer, size_t count, bool forceTerminate)
{
    for (size_t i = 0; i < count; ++i)
        if (buffer[i] == 0)
            return true;
    if (forceTerminate && count > 0)
        buffer[count - 1] = 0;
    return false;
}

} // namespace

size_t TokenizeWString(std::vector<std::u16string>& out, const std::u16string& text,
                       const std::u16string& delimiters)
{
    return Tokenize(out, text, delimiters);
}

size_t TokenizeString(std::vector<std::string>& out, const std::string& text, const std::string& delimiters)
{
    return Tokenize(out, text, delimiters);
}

int CountWTokens(const std::u16string& text, const std::u16string& delimiters)
{
    return CountOf(text, delimiters);
}

int CountTokens(const std::string& text, const std::string& delimiters)
{
    return CountOf(text, delimiters);
}

std::u16string JoinWStrings(const std::vector<std::u16string>& parts, const std::u16string& separator)
{
    std::u16string out;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

bool ContainsInOrderW(const std::u16string& text, const std::vector<std::u16string>& pieces)
{
    size_t from = 0;
    for (const auto& piece : pieces)
    {
        const size_t at = text.find(piece, from);
        if (at == std::u16string::npos)
            return false;
        from = at + piece.size();
    }
    return true;
}

std::u16string StripFirstWord(const std::u16string& text)
{
    const size_t space = text.find(u' ');
    if (space == std::u16string::npos)
        return std::u16string();
    const size_t rest = text.find_first_not_of(u' ', space);
    return rest == std::u16string::npos ? std::u16string() : text.substr(rest);
}

bool ContainsW(std::u16string text, std::u16string pattern)
{
    return ContainsOf(text, pattern);
}

bool Contains(std::string text, std::string pattern)
{
    return ContainsOf(text, pattern);
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsWhitespaceChar(char16_t c)
{
    return c == 9 || c == 10 || c == 13 || c == 32;
}

std::u16string ToLowerAsciiW(const std::u16string& text)
{
    return LowerOf(text);
}

std::string ToLowerAscii(const std::string& text)
{
    return LowerOf(text);
}

bool EqualsIgnoringCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

namespace
{
// Upper-case runs and where their lower case lies: the whole run when step is 1, every other unit from first
// when step is 2 (the alternating pairs of the extended Latin and Cyrillic blocks).
struct FoldRun
{
    char16_t first;
    char16_t last;
    int16_t delta;
    uint8_t step;
};
constexpr FoldRun kFoldRuns[] = {
    {0x0041, 0x005A, 32, 1}, // A-Z
    {0x00C0, 0x00D6, 32, 1}, // Latin-1 letters before the multiplication sign
    {0x00D8, 0x00DE, 32, 1}, // and after it
    {0x0100, 0x012E, 1, 2},  // Latin Extended-A pairs
    {0x0132, 0x0136, 1, 2},  {0x0139, 0x0147, 1, 2},  {0x014A, 0x0176, 1, 2},
    {0x0179, 0x017D, 1, 2},  {0x0386, 0x0386, 38, 1}, // Greek with tonos
    {0x0388, 0x038A, 37, 1}, {0x038C, 0x038C, 64, 1}, {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1},                          // Greek capitals
    {0x03A3, 0x03AB, 32, 1}, {0x0400, 0x040F, 80, 1}, // Cyrillic Ѐ-Џ
    {0x0410, 0x042F, 32, 1},                          // Cyrillic А-Я
    {0x0460, 0x0480, 1, 2},  {0x048A, 0x04BE, 1, 2},  {0x04C1, 0x04CD, 1, 2},
    {0x04D0, 0x052E, 1, 2},  {0x0531, 0x0556, 48, 1}, // Armenian
    {0xFF21, 0xFF3A, 32, 1},                          // full-width A-Z
};
} // namespace

char16_t FoldCaseW(char16_t c)
{
    if (c < 0x41)
        return c;
    if (c == 0x0178)
        return 0x00FF; // Ÿ
    if (c == 0x04C0)
        return 0x04CF; // Ӏ
    for (const FoldRun& run : kFoldRuns)
    {
        if (c >= run.first && c <= run.last && (c - run.first) % run.step == 0)
            return static_cast<char16_t>(c + run.delta);
    }
    return c;
}

std::u16string FoldCaseW(std::u16string_view text)
{
    std::u16string folded(text);
    for (char16_t& c : folded)
        c = FoldCaseW(c);
    return folded;
}

bool EqualsIgnoringCaseW(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (FoldCaseW(a[i]) != FoldCaseW(b[i]))
            return false;
    }
    return true;
}

bool LessIgnoringCaseW(std::u16string_view a, std::u16string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        const char16_t x = FoldCaseW(a[i]);
        const char16_t y = FoldCaseW(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

std::u16string TrimW(const std::u16string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhitespaceChar(text[begin]))
        ++begin;
    while (end > begin && IsWhitespaceChar(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool HasTerminatorW(char16_t* buffer, size_t count, bool forceTerminate)
{
    return HasTerminatorOf(buffer, count, forceTerminate);
}

bool HasTerminator(char* buffer, size_t count, bool forceTerminate)
{
    return HasTerminatorOf(buffer, count, forceTerminate);
}

int ReplaceAllW(std::u16string& text, const std::u16string& from, const std::u16string& to)
{
    if (text.empty() || from.empty())
        return 0;
    int count = 0;
    size_t position = 0;
    while (position < text.size())
    {
        const size_t at = text.find(from, position);
        if (at == std::u16string::npos)
            break;
        text.replace(at, from.size(), to);
        ++count;
        position = at + to.size();
    }
    return count;
}

int32_t ClassifyNumberText(const std::u16string& text)
{
    if (text.empty())
        return kNotANumber;
    const int dots = CountWTokens(text, u".") - 1;
    const int commas = CountWTokens(text, u",") - 1;
    if ((dots != 0 || commas != 0) && !((dots == 1 && commas == 0) || (dots == 0 && commas == 1)))
        return kNotANumber;
    int32_t result = (dots != 0 || commas != 0) ? kDecimalNumber : kSmallInteger;
    for (char16_t c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u','))
            return kNotANumber;
    if (result == kSmallInteger)
    {
        // Digits only here; anything past 20 digits overflows 64 bits and certainly 32.
        uint64_t value = 0;
        bool overflow = false;
        for (char16_t c : text)
        {
            if (c < u'0' || c > u'9')
                break;
            const uint64_t digit = c - u'0';
            if (value > (UINT64_MAX - digit) / 10)
            {
                overflow = true;
                break;
            }
            value = value * 10 + digit;
        }
        if (overflow || value > UINT32_MAX)
            result = kLargeInteger;
    }
    return result;
}

std::string FormatKeyValue(const std::string& key, const void* pointer)
{
    std::ostringstream out;
    out << key << ":" << pointer;
    return out.str();
}

void TrimTrailingZeros(char16_t* text)
{
    if (text == nullptr)
        return;
    size_t length = 0;
    bool hasDot = false;
    for (; text[length] != 0; ++length)
        hasDot = hasDot || text[length] == u'.';
    if (!hasDot)
        return;
    while (length > 0 && text[length - 1] == u'0')
        text[--length] = 0;
    if (length > 0 && text[length - 1] == u'.')
        text[--length] = 0;
}

void AppendSign(std::u16string& text, int32_t value)
{
    text.push_back(value < 0 ? u'-' : u'+');
}

void AppendSignFloat(std::u16string& text, float value)
{
    text.push_back(value < 0.0f ? u'-' : u'+');
}

namespace
{

// The id-to-name registry; the lock keeps a worker thread's lookup from racing the main thread's insert.
struct HashedNames
{
    std::mutex lock;
    std::map<uint32_t, std::string> names;
};

HashedNames& GetHashedNames()
{
    static HashedNames registry;
    return registry;
}

} // namespace

uint32_t HashNameToId(const std::string& name)
{
    uint32_t id = 0;
    unsigned shift = 0;
    for (unsigned char c : name)
    {
        id += static_cast<uint32_t>(c & 31) << shift;
        shift += 4;
        if (shift > 30)
            shift -= 30;
    }
    HashedNames& registry = GetHashedNames();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.names.try_emplace(id, name);
    return id;
}

const std::string* FindHashedName(uint32_t id)
{
    HashedNames& registry = GetHashedNames();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto it = registry.names.find(id);
    return it == registry.names.end() ? nullptr : &it->second;
}
