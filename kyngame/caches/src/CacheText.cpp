/*
 * Parses a decimal integer from the front of UTF-16 text, skipping leading white space and
 * ignoring whatever follows the digits; text without digits gives 0.
 */
#include "kyngame/CacheText.h"

#include <limits>

int32_t WideTextToInt32(std::u16string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
    {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
    {
        negative = text[at] == u'-';
        ++at;
    }
    int64_t value = 0;
    // One above the int32 maximum, so that "-2147483648" still comes out exactly after negation.
    // Capping at each digit also keeps the int64 from overflowing on a long run.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    {
        value = value * 10 + (text[at] - u'0');
        if (value > kLimit)
        {
            value = kLimit;
        }
    }
    if (negative)
    {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max())
    {
        value = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}
