/*
 * Fills, appends to, trims, compares, splits and parses strings of 16-bit units. Narrow input is
 * widened one byte to one unit, and the number writers format into a local buffer and end in the
 * narrow Append. The case-insensitive calls share ToLower. The Parse methods take a cursor that
 * they move past what they consume, so a caller can read several values in turn; their bool
 * result, not the cursor, tells whether the value is valid.
 */
#include "bricklib/String.h"

#include "bricklib/AString.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace BRIK
{

namespace
{

// The words are lower case because ParseBool folds only the text; each index pairs with the same
// one in kBoolValues.
constexpr const char* kBoolWords[] = {"0", "1", "no", "yes", "false", "true"};
constexpr bool kBoolValues[] = {false, true, false, true, false, true};

bool IsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

} // namespace

String::String(const AString& text)
{
    Assign(text);
}

String& String::Assign(const char* text, uint32_t count)
{
    if (!text || count == 0)
    {
        Clear();
        return *this;
    }
    // As for wide text: a private block with room is reused, anything else is replaced by one for count.
    if (!m_text || GetSharedCount() != 0 || GetCapacity() < count)
    {
        Clear();
        m_text = Allocate(count);
    }
    // Going through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would widen to 0xFFE9.
    for (uint32_t i = 0; i < count; ++i)
        m_text[i] = static_cast<unsigned char>(text[i]);
    SetLength(count);
    return *this;
}

String& String::Assign(const char* text)
{
    return Assign(text, text ? CountedText<char>::TextLength(text) : 0);
}

String& String::Assign(const AString& text)
{
    return Assign(text.GetBuffer(), text.GetLength());
}

String& String::Append(const char* text, uint32_t count)
{
    char16_t* old = nullptr;
    // MakeRoomAtEnd and FinishAppend form a pair: old is handed from one to the other, and a null
    // target copies nothing but still reaches FinishAppend.
    char16_t* target = MakeRoomAtEnd(count, old);
    for (uint32_t i = 0; target && i < count; ++i)
        target[i] = static_cast<unsigned char>(text[i]);
    FinishAppend(target, count, old);
    return *this;
}

String& String::AppendNarrow(const char* text)
{
    if (!text)
        return *this;
    return Append(text, CountedText<char>::TextLength(text));
}

String& String::AppendAscii(const char* text, uint32_t count)
{
    return Append(text, count);
}

String& String::AppendNumber(uint16_t value)
{
    return AppendNumber(static_cast<uint64_t>(value));
}

String& String::AppendNumber(int32_t value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    return AppendAscii(digits, static_cast<uint32_t>(result.ptr - digits));
}

String& String::AppendNumber(uint64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    return AppendAscii(digits, static_cast<uint32_t>(result.ptr - digits));
}

String& String::FromInt(uint32_t value)
{
    return AppendNumber(static_cast<uint64_t>(value));
}

String& String::AppendNumber(float value)
{
    // Tiny values of either sign, such as -0.000001, are written as a plain 0.
    if (std::fabs(value) < 1e-5f)
        return AppendAscii("0", 1);
    // The general format at 30 significant digits, as the stored files have always carried it.
    char digits[64];
    // Widening to double is exact, so 0.1f is written as 0.100000001490116119384765625, the
    // float's true value.
    const auto result = std::to_chars(digits, digits + sizeof(digits), static_cast<double>(value),
                                      std::chars_format::general, 30);
    for (char* p = digits; p != result.ptr; ++p)
        if (*p == 'e')
            *p = 'E';
    return AppendAscii(digits, static_cast<uint32_t>(result.ptr - digits));
}

void String::TrimLeft()
{
    uint32_t start = 0;
    const uint32_t length = GetLength();
    while (start < length && IsWhiteSpace(m_text[start]))
        ++start;
    Erase(0, start);
}

void String::Trim()
{
    TrimLeft();
    uint32_t length = GetLength();
    uint32_t end = length;
    while (end > 0 && IsWhiteSpace(m_text[end - 1]))
        --end;
    Erase(end, length - end);
}

int32_t String::FindNoCase(const char16_t* text, uint32_t from, uint32_t count) const
{
    return FindWith(text, from, count, &String::ToLower);
}

int32_t String::FindNoCase(const String& text, uint32_t from) const
{
    return FindNoCase(text.GetBuffer(), from, text.GetLength());
}

bool String::EqualsNoCase(const String& other) const
{
    return EqualsNoCase(0, GetLength(), other.GetBuffer(), other.GetLength());
}

// The range is clipped to this string: in "Hello", pos 3 with n 10 leaves 2 units and matches "LO"
// with len 2. A pos at or past the end matches only empty text, which includes null and text
// starting with a zero unit.
bool String::EqualsNoCase(uint32_t pos, uint32_t n, const char16_t* text, uint32_t len) const
{
    const uint32_t length = GetLength();
    if (length == 0 || pos >= length)
        return len == 0 || !text || text[0] == 0;
    n = std::min(n, length - pos);
    if (n != len)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        if (ToLower(m_text[pos + i]) != ToLower(text[i]))
            return false;
    return true;
}

bool String::EqualsNoCase(uint32_t pos, uint32_t n, const String& other, uint32_t otherPos,
                          uint32_t otherCount) const
{
    const uint32_t otherLength = other.GetLength();
    if (otherPos > otherLength)
        otherPos = otherLength;
    otherCount = std::min(otherCount, otherLength - otherPos);
    return EqualsNoCase(pos, n, other.GetBuffer() + otherPos, otherCount);
}

// With a comma as separator, "a,,b," gives "a", "" and "b": an empty piece before a separator is
// kept, one after the last separator is dropped. pieces is cleared first, so this string must not
// be one of its elements.
void String::Split(char16_t separator, BasicArray<String>& pieces) const
{
    pieces.clear();
    const uint32_t length = GetLength();
    uint32_t start = 0;
    for (uint32_t i = 0; i < length; ++i)
    {
        if (m_text[i] != separator)
            continue;
        pieces.push_back(Substring(start, i - start));
        start = i + 1;
    }
    if (start < length)
        pieces.push_back(Substring(start, length - start));
}

AString String::ToAString() const
{
    AString narrow;
    const uint32_t length = GetLength();
    if (length == 0)
        return narrow;
    narrow.Reserve(GetCapacity());
    char* out = narrow.GetWritableBuffer();
    // Only the low byte of each unit survives, so 0x20AC becomes 0xAC.
    for (uint32_t i = 0; i < length; ++i)
        out[i] = static_cast<char>(m_text[i] & 0xFF);
    narrow.SetLength(length);
    return narrow;
}

// Skips blanks and at most one sign, and may return the length; callers must check for a digit at
// the returned index themselves.
uint32_t String::SkipToDigits(uint32_t i, bool& negative) const
{
    const uint32_t length = GetLength();
    while (i < length && IsWhiteSpace(m_text[i]))
        ++i;
    negative = false;
    if (i < length && (m_text[i] == u'+' || m_text[i] == u'-'))
        negative = m_text[i++] == u'-';
    return i;
}

// With no digit the cursor stays and value becomes 0; out of range, the cursor has passed the
// whole number and value is 0xFFFFFFFF. A cursor already at the end leaves value untouched. "-0"
// is accepted, "-5" counts as out of range.
bool String::ParseUInt32(uint32_t& value, uint32_t& cursor) const
{
    const uint32_t length = GetLength();
    if (length == 0 || cursor >= length)
        return false;
    bool negative = false;
    uint32_t i = SkipToDigits(cursor, negative);
    if (i >= length || !IsDigit(m_text[i]))
    {
        value = 0;
        return false;
    }
    uint64_t number = 0;
    bool overflow = false;
    for (; i < length && IsDigit(m_text[i]); ++i)
    {
        const uint64_t digit = m_text[i] - u'0';
        // The test is made before multiplying, as the product could wrap; the loop goes on after
        // an overflow so the cursor clears the remaining digits.
        if (number > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            overflow = true;
        else
            number = number * 10 + digit;
    }
    cursor = i;
    if (overflow || number > 0xFFFFFFFFull || (negative && number != 0))
    {
        value = 0xFFFFFFFFu;
        return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}

// Accepts forms such as "5.", ".5" and "-1.5e3". A digit on either side of the point suffices;
// without one, value is 0 and the cursor stays put.
bool String::ParseFloat(float& value, uint32_t& cursor) const
{
    const uint32_t length = GetLength();
    if (length == 0 || cursor >= length)
        return false;
    bool negative = false;
    uint32_t i = SkipToDigits(cursor, negative);
    // Gather the decimal or exponent form into narrow text for the locale-free converter.
    char text[128];
    uint32_t used = 0;
    auto put = [&](char16_t unit)
    {
        if (used < sizeof(text) - 1)
            text[used++] = static_cast<char>(unit);
    };
    uint32_t digits = 0;
    for (; i < length && IsDigit(m_text[i]); ++i, ++digits)
        put(m_text[i]);
    if (i < length && m_text[i] == u'.')
    {
        put(u'.');
        for (++i; i < length && IsDigit(m_text[i]); ++i, ++digits)
            put(m_text[i]);
    }
    if (digits == 0)
    {
        value = 0.0f;
        return false;
    }
    int64_t exponentSign = 0;
    if (i < length && (m_text[i] == u'e' || m_text[i] == u'E'))
    {
        // k looks ahead on its own so that "2e" or "2e+" yields 2 with the cursor left on the e.
        uint32_t k = i + 1;
        int64_t sign = 1;
        if (k < length && (m_text[k] == u'+' || m_text[k] == u'-'))
            sign = m_text[k++] == u'-' ? -1 : 1;
        if (k < length && IsDigit(m_text[k]))
        {
            put(u'e');
            put(sign < 0 ? u'-' : u'+');
            for (; k < length && IsDigit(m_text[k]); ++k)
                put(m_text[k]);
            exponentSign = sign;
            i = k;
        }
    }
    cursor = i;
    double number = 0.0;
    // text carries no sign; it is applied below. On a range error from_chars leaves number
    // unchanged, so the exponent's sign tells 1e999 from 1e-999.
    const auto result = std::from_chars(text, text + used, number);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Far outside double: an overflow is a range error, an underflow is zero.
        if (exponentSign > 0)
        {
            value = negative ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
            return false;
        }
        number = 0.0;
    }
    if (negative)
        number = -number;
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
    {
        value = static_cast<float>(number);
        return false;
    }
    value = static_cast<float>(number);
    return true;
}

bool String::ParseBool(bool& value, uint32_t& cursor) const
{
    const uint32_t length = GetLength();
    if (length == 0)
    {
        value = false;
        return false;
    }
    if (cursor >= length)
        return false;
    // Matches a prefix and skips no blanks: "Yesterday" reads as true and leaves the cursor on the
    // t.
    for (size_t w = 0; w < std::size(kBoolWords); ++w)
    {
        const char* word = kBoolWords[w];
        const uint32_t wordLength = CountedText<char>::TextLength(word);
        if (length - cursor < wordLength)
            continue;
        uint32_t k = 0;
        while (k < wordLength && ToLower(m_text[cursor + k]) == static_cast<char16_t>(word[k]))
            ++k;
        if (k == wordLength)
        {
            value = kBoolValues[w];
            cursor += wordLength;
            return true;
        }
    }
    return false;
}

char16_t String::ToLower(char16_t unit)
{
    // Covers ASCII and the Latin-1 capitals, whose small letters lie 0x20 higher; 0xD7 is the
    // multiplication sign and has none. 0xC9 becomes 0xE9, while units above 0xDE stay as they
    // are.
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
        return static_cast<char16_t>(unit + 0x20);
    return unit;
}

bool String::IsWhiteSpace(char16_t unit)
{
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20;
}

} // namespace BRIK
