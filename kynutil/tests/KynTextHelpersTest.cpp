/*
 * Checks the text helpers against tables of input and expected result: splitting, classing
 * numbers, trimming, folding case, hashing names, writing dates and reading XML attributes. Where
 * a helper has a narrow and a wide form, the splitting test runs both on the same rows. The tests
 * that change the process's time zone or locale put the former one back, since other tests in the
 * same process depend on it.
 */
#include "kynutil/KynTextHelpers.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTimeText.h"
#include "kynutil/KynXmlAttributes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <clocale>
#include <tinyxml.h>

#include <regex>

namespace
{

TEST(KynTextHelpers, Tokenizers)
{
    struct Case
    {
        std::string text;
        std::string delimiters;
        std::vector<std::string> tokens;
    };
    // A delimiter ends a token rather than standing between two. So "x;y;" gives two tokens, ";"
    // gives one empty token and the empty text gives none. Every character of the delimiter string
    // counts by itself, as the comma and the line feed do in one row.
    const Case cases[] = {
        {"one two  three", " ", {"one", "two", "", "three"}},
        {"a,,b,", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"x;y;", ";", {"x", "y"}},
        {";", ";", {""}},
        {"", ";", {}},
        {"a,b\nc", ",\n", {"a", "b", "c"}},
        {"abc", ",", {"abc"}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> out = {"kept"};
        // Tokens are appended to what the vector holds, and the result is the new size of the
        // vector, here one more than the tokens found.
        EXPECT_EQ(c.tokens.size() + 1, TokenizeString(out, c.text, c.delimiters)) << c.text;
        EXPECT_EQ(c.tokens, std::vector<std::string>(out.begin() + 1, out.end())) << c.text;
        EXPECT_EQ(static_cast<int>(c.tokens.size()), CountTokens(c.text, c.delimiters)) << c.text;

        std::vector<std::u16string> wide;
        // Copying character by character is enough because the rows are plain ASCII.
        const std::u16string wideText(c.text.begin(), c.text.end());
        const std::u16string wideDelimiters(c.delimiters.begin(), c.delimiters.end());
        EXPECT_EQ(c.tokens.size(), TokenizeWString(wide, wideText, wideDelimiters));
        EXPECT_EQ(static_cast<int>(c.tokens.size()), CountWTokens(wideText, wideDelimiters));
    }
}

TEST(KynTextHelpers, NumberClassification)
{
    // The limit between small and large is 4294967295, the largest unsigned 32-bit value. Digits
    // beyond even 64 bits still class as large. One point or comma makes a decimal number, but
    // with no digit after it the text stays an integer; a sign, an exponent or a second separator
    // makes it no number.
    const struct
    {
        std::u16string text;
        int32_t kind;
    } cases[] = {
        {u"42", kSmallInteger},
        {u"4294967295", kSmallInteger},
        {u"4294967296", kLargeInteger},
        {u"99999999999999999999999", kLargeInteger},
        {u"3.5", kDecimalNumber},
        {u"3,5", kDecimalNumber},
        {u"3.5.1", kNotANumber},
        {u"-3", kNotANumber},
        {u"15.", kSmallInteger},
        {u"3,5.0", kNotANumber},
        {u"", kNotANumber},
        {u"1e5", kNotANumber},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, ClassifyNumberText(c.text)) << std::string(c.text.begin(), c.text.end());
}

TEST(KynTextHelpers, RewritingAndTesting)
{
    std::u16string text = u"abab";
    EXPECT_EQ(2, ReplaceAllW(text, u"ab", u"abc"));
    EXPECT_EQ(u"abcabc", text);
    // The replacement contains the text sought. The search has to go on behind what was inserted,
    // or it would find its own output again without end.
    text = u"b";
    EXPECT_EQ(1, ReplaceAllW(text, u"b", u"bb"));
    EXPECT_EQ(u"bb", text);
    text = u"";
    EXPECT_EQ(0, ReplaceAllW(text, u"b", u"c"));

    EXPECT_EQ(u"two words", StripFirstWord(u"/cmd  two words"));
    EXPECT_EQ(u"", StripFirstWord(u"/cmd"));
    EXPECT_EQ(u"", StripFirstWord(u"/cmd   "));
    EXPECT_EQ(u"", TrimW(u"   "));
    EXPECT_EQ(u"a b", TrimW(u"\t\r\na b \n"));
    EXPECT_EQ(u"\u00A0a", TrimW(u"\u00A0a ")) << "only tab, CR, LF and space are trimmed";
    EXPECT_EQ(u"abc\u00C9", ToLowerAsciiW(u"AbC\u00C9"));
    EXPECT_EQ("abc", ToLowerAscii("ABC"));
    EXPECT_TRUE(EqualsIgnoringCaseAscii("LoginScreen", "lOGINsCREEN"));
    EXPECT_FALSE(EqualsIgnoringCaseAscii("Login", "LoginScreen"));
    // These two characters are 0x20 apart, just like a capital and its small letter, so a fold
    // that merely sets that bit would take them for equal.
    EXPECT_FALSE(EqualsIgnoringCaseAscii("@", "`")) << "only A to Z fold";
    EXPECT_FALSE(EqualsIgnoringCaseAscii("\xC9", "\xE9"));
    EXPECT_TRUE(ContainsW(u"hello", u"ell"));
    // An empty text counts as not contained, unlike with the standard find, which reports it at
    // position 0.
    EXPECT_FALSE(ContainsW(u"hello", u""));
    EXPECT_FALSE(Contains("he", "hello"));
    EXPECT_TRUE(ContainsInOrderW(u"one two three", {u"one", u"three"}));
    EXPECT_FALSE(ContainsInOrderW(u"one two three", {u"three", u"one"}));
    EXPECT_TRUE(ContainsInOrderW(u"x", {}));
    EXPECT_EQ(u"a, b, c", JoinWStrings({u"a", u"b", u"c"}, u", "));
    EXPECT_EQ(u"", JoinWStrings({}, u", "));
    EXPECT_TRUE(IsAsciiLetter(u'z'));
    EXPECT_FALSE(IsAsciiLetter(u'\u00E9'));

    char buffer[3] = {'a', 'b', 'c'};
    // The array is full and has no terminator. The last argument asks for one to be put in, which
    // overwrites the c, yet the answer still tells of the state before. The next call then finds
    // it.
    EXPECT_FALSE(HasTerminator(buffer, 3, true));
    EXPECT_EQ('\0', buffer[2]);
    EXPECT_TRUE(HasTerminator(buffer, 3, false));
    char16_t wide[2] = {u'a', u'b'};
    EXPECT_FALSE(HasTerminatorW(wide, 2, false));
    EXPECT_EQ(u'b', wide[1]);
}

TEST(KynTextHelpers, NumberTextSignsAndNameIds)
{
    const struct
    {
        // Zeros go only from behind a point, so 10 and 100 stay whole, and a point with nothing
        // left behind it goes too.
        std::u16string in;
        std::u16string out;
    } zeros[] = {{u"2.500", u"2.5"}, {u"3.000", u"3"}, {u"10", u"10"}, {u"0.0", u"0"}, {u"100", u"100"}};
    for (const auto& c : zeros)
    {
        std::u16string text = c.in;
        TrimTrailingZeros(text.data());
        // The text is shortened in place by an earlier terminator. The string object keeps its old
        // size, so the comparison reads it as a C string.
        EXPECT_EQ(c.out, std::u16string(text.c_str())) << std::string(c.in.begin(), c.in.end());
    }
    std::u16string signs;
    AppendSign(signs, -1);
    // Zero takes the plus sign.
    AppendSign(signs, 0);
    AppendSignFloat(signs, -0.5f);
    AppendSignFloat(signs, 0.5f);
    EXPECT_EQ(u"-+-+", signs);

    EXPECT_EQ(0u, HashNameToId(""));
    // A letter counts with its low five bits, moved four bits further left per position: a gives 1
    // and b gives 2 << 4, together 33.
    EXPECT_EQ(1u + (2u << 4), HashNameToId("ab"));
    // Nine letters wrap the shift from 32 to 2.
    EXPECT_EQ(0x11111111u + (1u << 2), HashNameToId("aaaaaaaaa"));
    // "A" (0x41) and "a" (0x61) share their low five bits: the first name stays registered.
    const uint32_t upper = HashNameToId("Q");
    EXPECT_EQ(upper, HashNameToId("q"));
    // Hashing also registers the name, and the first one for an id stays. A test that hashed "q"
    // earlier in this process would change what is found here.
    ASSERT_NE(nullptr, FindHashedName(HashNameToId("Q")));
    EXPECT_EQ("Q", *FindHashedName(HashNameToId("q")));
}

TEST(KynTextHelpers, TimeTextAndFileTime)
{
    // Only the shape can be checked, as the clock runs on. The seconds may start with 6 because of
    // a leap second.
    EXPECT_TRUE(std::regex_match(GetTimeText(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")));
    EXPECT_TRUE(std::regex_match(GetDateText(), std::regex("[01][0-9]/[0-3][0-9]/[0-9][0-9]")));
    EXPECT_EQ(8u, GetTimeTextW().size());
    EXPECT_EQ(8u, GetDateTextW().size());
    uint32_t low = 0, high = 0;
    // A file time counts steps of 100 nanoseconds from 1601, split into two 32-bit halves. One
    // second later is therefore 10000000 more.
    UnixTimeToFileTime(0, low, high);
    EXPECT_EQ(116444736000000000ull, (uint64_t(high) << 32) | low);
    UnixTimeToFileTime(1, low, high);
    EXPECT_EQ(116444736010000000ull, (uint64_t(high) << 32) | low);
}

TEST(KynTextHelpers, DatesInLocalTimeWithoutLeadingZerosInMonthAndDay)
{
    const char* zone = std::getenv("TZ");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = zone != nullptr ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(formatDate(1268000000), u"3/7/2010 22:13");
    EXPECT_EQ(formatDate(1262940300), u"1/8/2010 08:45");
    EXPECT_EQ(formatDate(0), u"1/1/1970 00:00");
    ::setenv("TZ", "CET-1", 1);
    ::tzset();
    // In a POSIX zone text the sign is reversed: CET-1 lies one hour east of UTC, so 08:45 becomes
    // 09:45.
    EXPECT_EQ(formatDate(1262940300), u"1/8/2010 09:45");
    // An unset TZ means the system's zone and an empty one means UTC, so a variable that was not
    // set has to be removed, not set to the empty text.
    if (zone != nullptr)
    {
        ::setenv("TZ", saved.c_str(), 1);
    }
    else
    {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST(KynTextHelpers, XmlAttributes)
{
    TiXmlElement element("E");
    element.SetAttribute("i", "42x");
    element.SetAttribute("neg", "-3");
    element.SetAttribute("f", "1.5");
    // These bytes are not valid UTF-8. The wide reader below widens them one by one, which makes
    // 0xE9 the letter U+00E9.
    element.SetAttribute("s", "\xE9t\xE9");
    EXPECT_EQ(42, GetXmlIntAttribute(&element, "i"));
    EXPECT_EQ(0, GetXmlIntAttribute(&element, "missing"));
    EXPECT_EQ(1.5f, GetXmlFloatAttribute(&element, "f"));
    // The 7 shows that a refused read leaves the caller's value alone, whether the attribute is
    // negative, no number, or the element is null.
    int32_t value = 7;
    EXPECT_FALSE(GetXmlUnsignedAttribute(&element, "neg", value));
    EXPECT_FALSE(GetXmlUnsignedAttribute(&element, "s", value));
    EXPECT_FALSE(GetXmlUnsignedAttribute(nullptr, "i", value));
    EXPECT_EQ(7, value);
    EXPECT_TRUE(GetXmlUnsignedAttribute(&element, "f", value)) << "an integer prefix is an integer";
    EXPECT_EQ(1, value);
    std::u16string text;
    EXPECT_TRUE(GetXmlWStringAttribute(&element, "s", text));
    EXPECT_EQ(u"\u00E9t\u00E9", text);
    EXPECT_FALSE(GetXmlWStringAttribute(&element, "missing", text));
    // The value is written rounded to two decimals: 0.666... becomes 0.67.
    SetXmlFloatAttribute(&element, "out", 2.0f / 3.0f);
    EXPECT_STREQ("0.67", element.Attribute("out"));
}

} // namespace

// One table of folds that no process locale changes: the C library's lower-casing follows the locale (the "C"
// locale leaves every letter above ASCII alone), this one does not.
TEST(KynTextHelpersTest, CaseFoldingIsOneTableWhateverTheLocale)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    };
    // The signs U+00D7 and U+00F7 are 0x20 apart like the letters around them, while U+0178 and
    // U+00FF are a pair at another distance. A fixed offset would get both wrong.
    const Case cases[] = {
        {u"Hero", u"hERO", true},
        {u"\u00C9LODIE", u"\u00E9lodie", true},   // Latin-1 É and é
        {u"\u00D7", u"\u00F7", false},            // the multiplication and division signs are no pair
        {u"\u0178", u"\u00FF", true},             // Ÿ and ÿ
        {u"\u0416\u0401", u"\u0436\u0451", true}, // Cyrillic Ж Ё and ж ё
        {u"\u0391\u03A3", u"\u03B1\u03C3", true}, // Greek Α Σ and α σ
        {u"@[", u"`{", false},
        {u"Hero", u"Heroes", false},
    };
    const char* locales[] = {"C", "C.UTF-8"};
    for (const char* locale : locales)
    {
        // Copied into a string, since the next setlocale call may overwrite the text returned.
        const std::string previous = std::setlocale(LC_ALL, nullptr);
        // Where a locale is not installed the call fails and the current one stays in force; the
        // rows hold there as well.
        std::setlocale(LC_ALL, locale);
        for (const Case& c : cases)
        {
            EXPECT_EQ(EqualsIgnoringCaseW(c.a, c.b), c.equal) << locale << " " << WStringToUTF8(c.a);
        }
        EXPECT_EQ(FoldCaseW(u"\u00C9\u0416Z"), u"\u00E9\u0436z") << locale;
        std::setlocale(LC_ALL, previous.c_str());
    }
    // By plain character codes B would come before a.
    EXPECT_TRUE(LessIgnoringCaseW(u"alpha", u"Beta"));
    EXPECT_TRUE(LessIgnoringCaseW(u"Bo", u"bob")) << "a start comes first";
    // Texts that differ in case alone are equal, so neither is less, as a strict ordering for
    // sorted containers requires.
    EXPECT_FALSE(LessIgnoringCaseW(u"BOB", u"bob"));
}
