/*
 * Checks both directions of the UTF-8 conversion, including characters outside the 16-bit range
 * and malformed input.
 */
#include "XMLTestText.h"
#include "bricklib/Utf8Text.h"

#include <gtest/gtest.h>

namespace BrikTest
{
namespace
{

using BRIK::Utf8Text;

TEST(Utf8TextTest, DecodesAndEncodesWithReplacementForBadInput)
{
    // Malformed bytes turn into U+FFFD instead of an error. The overlong pair and the encoded
    // surrogate give one for each byte.
    const std::pair<std::string, std::u16string> cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC", u"a\u00E9\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xC3", u"\uFFFD"},                     // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xFFx", u"\uFFFDx"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(text, Text(Utf8Text::Decode(bytes.data(), static_cast<uint32_t>(bytes.size()))));
    EXPECT_EQ("a\xC3\xA9\xF0\x9F\x98\x80", Bytes(Utf8Text::Encode(BRIK::String(u"a\u00E9\U0001F600"))));
    // A lone surrogate has no UTF-8 form, so the three bytes of U+FFFD stand in for it.
    EXPECT_EQ("\xEF\xBF\xBD", Bytes(Utf8Text::Encode(BRIK::String(u"\xD800"))));
}

} // namespace
} // namespace BrikTest
