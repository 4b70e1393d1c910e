// Reading a slash command's line: its words and the numbers in them.
#include "kyngame/SlashCommandHelpers.h"

#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace
{
// Compares against fixed characters, so the result does not depend on the locale. The line is
// split with a space as the only separator, so the other blanks can still stand at the start of a
// word.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// ASCII digits only, which keeps the subtraction of '0' within 0 to 9 and the narrowing to char
// lossless.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

std::vector<std::u16string> SlashCommandWords(const std::u16string& line)
{
    std::vector<std::u16string> words;
    TokenizeWString(words, line, u" ");
    return words;
}

std::vector<std::u16string> SlashCommandArguments(const std::u16string& line)
{
    std::vector<std::u16string> words = SlashCommandWords(line);
    // An empty line yields no words, and erasing the first element of an empty vector is
    // undefined.
    if (!words.empty())
    {
        words.erase(words.begin());
    }
    return words;
}

namespace
{
// The leading decimal integer of a word, stopping at the ends of the integer's range.
template <typename Integer> Integer ReadLeadingInteger(const std::u16string& word)
{
    size_t at = 0;
    while (at < word.size() && IsBlank(word[at]))
    {
        ++at;
    }
    bool negative = false;
    if (at < word.size() && (word[at] == u'+' || word[at] == u'-'))
    {
        negative = word[at] == u'-';
        ++at;
    }
    // The magnitude in an unsigned number, which holds the negative end of the range too.
    using Magnitude = std::make_unsigned_t<Integer>;
    // One past the largest positive value, which is the magnitude of the smallest negative one:
    // 2147483648 for 32 bits.
    constexpr Magnitude kLimit = Magnitude(std::numeric_limits<Integer>::max()) + 1;
    Magnitude value = 0;
    for (; at < word.size() && IsDigit(word[at]); ++at)
    {
        const Magnitude digit = static_cast<Magnitude>(word[at] - u'0');
        // Tested before multiplying so that the product cannot wrap. For 32 bits, 214748364
        // followed by 8 still fits as 2147483648, while a following 9 saturates. Once at the
        // limit, further digits leave it there.
        value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
    }
    if (negative)
    {
        // The limit does not fit the signed type and cannot be negated there, so the minimum is
        // returned directly; "-9999999999" gives -2147483648.
        return value == kLimit ? std::numeric_limits<Integer>::min()
                               : static_cast<Integer>(-static_cast<Integer>(value));
    }
    // A positive value at the limit drops to the maximum. A word with no digits leaves 0, and
    // "30.9" gives 30.
    return static_cast<Integer>(std::min<Magnitude>(value, kLimit - 1));
}
} // namespace

int32_t SlashCommandReadInt(const std::u16string& word)
{
    return ReadLeadingInteger<int32_t>(word);
}

int64_t SlashCommandReadInt64(const std::u16string& word)
{
    return ReadLeadingInteger<int64_t>(word);
}

// Copies the longest acceptable decimal prefix into a narrow string and lets strtod convert only
// that, so trailing text is ignored.
float SlashCommandReadNumber(const std::u16string& word)
{
    size_t at = 0;
    while (at < word.size() && IsBlank(word[at]))
    {
        ++at;
    }
    // Only what a decimal number is made of: no "inf", "nan" or hexadecimal forms.
    std::string number;
    // Appends characters while they are accepted and moves the shared position past them.
    auto take = [&](auto accept)
    {
        while (at < word.size() && accept(word[at]))
        {
            number += static_cast<char>(word[at++]);
        }
    };
    if (at < word.size() && (word[at] == u'+' || word[at] == u'-'))
    {
        number += static_cast<char>(word[at++]);
    }
    take(IsDigit);
    if (at < word.size() && word[at] == u'.')
    {
        number += '.';
        ++at;
        take(IsDigit);
    }
    // A lone sign or point is no number, while ".5" and "5." both are.
    if (number.find_first_of("0123456789") == std::string::npos)
    {
        return 0.0f;
    }
    // The exponent is taken only when a digit follows it: "2e+3" reads as 2000, but "2e" and "2e+"
    // read as 2.
    if (at + 1 < word.size() && (word[at] == u'e' || word[at] == u'E'))
    {
        size_t exponent = at + 1;
        if (exponent < word.size() && (word[exponent] == u'+' || word[exponent] == u'-'))
        {
            ++exponent;
        }
        if (exponent < word.size() && IsDigit(word[exponent]))
        {
            number.append(word.begin() + static_cast<std::ptrdiff_t>(at),
                          word.begin() + static_cast<std::ptrdiff_t>(exponent));
            at = exponent;
            take(IsDigit);
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // strtod returns infinity on overflow, and a large double may not fit a float. Clamping first
    // makes "1e999" the largest float.
    return static_cast<float>(std::clamp(value, -double{FLT_MAX}, double{FLT_MAX}));
}
