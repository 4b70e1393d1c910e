/*
 * Pins down two pairs of conversions between narrow strings and UTF-16, and the Base64 coder. The
 * plain pair copies unit by unit and keeps the low byte when narrowing; the UTF-8 pair converts
 * whole characters and puts U+FFFD where the input is malformed. The Base64 decoders report no
 * error: they stop at the first character they cannot use and return the bytes gathered so far.
 */
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynBase64.h"

#include <gtest/gtest.h>

namespace
{

TEST(KynStringConvert, PlainPairIsByteForByte)
{
    struct Case
    {
        std::u16string wide;
        std::string narrow;     // WStringToString(wide)
        std::u16string widened; // StringToWString(narrow)
    };
    // Narrowing loses the high byte, so the way back need not restore the text: U+4E2D becomes
    // 0x2D, which widens to "-". U+0100 becomes a zero byte, and zero bytes do not end the string.
    const Case cases[] = {
        {u"\u00E9", "\xE9", u"\u00E9"},
        {u"\u4E2D", "\x2D", u"-"},
        {u"\u20AC", "\xAC", u"\u00AC"},
        {std::u16string(u"a\0\u0100", 3), std::string("a\0\0", 3), std::u16string(u"a\0\0", 3)},
        {u"", "", u""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.narrow, WStringToString(c.wide));
        EXPECT_EQ(c.widened, StringToWString(c.narrow));
    }
    EXPECT_EQ(u"\u00C3\u00A9", StringToWString("\xC3\xA9")) << "never read as UTF-8";

    char16_t wide[8];
    // The byte 0xFF must widen to U+00FF. Where char is signed, a direct conversion would give
    // 0xFFFF.
    EXPECT_EQ(std::u16string(u"\u00FFz"), WidenCString(wide, "\xFFz"));
    char narrow[8];
    EXPECT_STREQ("\xE9-", NarrowCString(narrow, u"\u00E9\u4E2D"));
}

TEST(KynStringConvert, Utf8PairReplacesAndNeverRejects)
{
    struct Case
    {
        std::u16string wide;
        std::string utf8;
    };
    // A literal is split where a letter such as b follows a hex escape, because the compiler would
    // read it as a further digit.
    const Case both[] = {
        {u"\u00E9", "\xC3\xA9"},
        {u"a\u4E2Db", "a\xE4\xB8\xAD"
                      "b"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(u"x\0y", 3), std::string("x\0y", 3)},
        {u"", ""},
    };
    for (const auto& c : both)
    {
        EXPECT_EQ(c.utf8, WStringToUTF8(c.wide));
        EXPECT_EQ(c.wide, UTF8ToWString(c.utf8));
    }
    // The surrogate without its partner becomes the three bytes of U+FFFD, and the letter after it
    // is kept.
    EXPECT_EQ("\xEF\xBF\xBD"
              "a",
              WStringToUTF8(std::u16string(u"\xD800"
                                           u"a",
                                           2)))
        << "lone surrogate";
    // The number of marks is not the number of bad bytes: the three bytes ED A0 80 give one mark,
    // the two bytes C0 AF give two.
    const struct
    {
        std::string bytes;
        std::u16string wide;
    } invalid[] = {
        {"\xFF", u"\uFFFD"},           {"a\xC3", u"a\uFFFD"}, // cut short
        {"\xC3(", u"\uFFFD("},                                // broken by a non-continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                        // overlong lead is refused byte by byte
        {"\xED\xA0\x80", u"\uFFFD"},                          // encoded surrogate
    };
    for (const auto& c : invalid)
        EXPECT_EQ(c.wide, UTF8ToWString(c.bytes)) << c.bytes;
    // The length alone bounds what is read; no terminator is needed there.
    EXPECT_EQ(u"ab", UTF8BytesToWString("abc", 2));
    EXPECT_EQ(u"", UTF8BytesToWString("abc", 0));
}

TEST(KynBase64, EncodeAndDecode)
{
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},        {"a", "YQ=="},        {"ab", "YWI="},
        {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {std::string("\x00\xFF\xFE", 3), "AP/+"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.text, Base64Encode(c.bytes.data(), c.bytes.size()));
        const auto decoded = Base64Decode(c.text.data(), c.text.size());
        EXPECT_EQ(c.bytes, std::string(decoded.begin(), decoded.end()));
    }
    // A character carries six bits. One left over is less than a byte and is dropped; three hold
    // 18 bits, enough for two bytes, so YWI gives "ab".
    const struct
    {
        std::string text;
        std::string bytes;
    } partial[] = {
        {"YWI=YWJj", "ab"},   // stops at the first "="
        {"YWJj*YWJj", "abc"}, // stops at a foreign character
        {"YWJjY", "abc"},     // a lone trailing character gives nothing
        {"YWJjYWI", "abcab"}, // three trailing characters give two bytes
    };
    for (const auto& c : partial)
    {
        const auto decoded = Base64Decode(c.text.data(), c.text.size());
        EXPECT_EQ(c.bytes, std::string(decoded.begin(), decoded.end())) << c.text;
    }
    // In the last row decoding stops after YW, whose 12 bits give the one byte "a". Cutting U+0162
    // down to its low byte would let the text run on as YWbj and give three bytes.
    const struct
    {
        std::u16string text;
        std::string bytes;
    } wide[] = {
        {u"YWJj", "abc"},
        // U+0141 and U+0162 have the low bytes of "A" and "b": they are foreign, not those letters.
        {u"YWJj\u0141\u0141\u0141\u0141", "abc"},
        {u"YW\u0162j", "a"},
    };
    for (const auto& c : wide)
    {
        const auto decoded = Base64DecodeWide(c.text.data(), c.text.size());
        EXPECT_EQ(c.bytes, std::string(decoded.begin(), decoded.end())) << c.bytes;
    }
}

} // namespace
