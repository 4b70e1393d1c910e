/*
 * Checks two kinds of text formatting: printf-style calls that follow Windows rules for strings
 * and sizes, and a placeholder filler that uses a value only where its kind fits. The cases are
 * tables of an expected text and a small function that makes the call, because each row needs its
 * own argument list. A shared loop runs the rows and prints the label of one that fails. The
 * bounded variant and long outputs have tests of their own, which look at terminators, writes past
 * the limit and results longer than a usual buffer.
 */
#include "kynutil/KynFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace
{

struct WideCase
{
    const char* label;
    std::u16string expected;
    // Makes the call only when the loop reaches the row, with argument types fixed at the place
    // where they are written.
    std::function<std::u16string()> format;
};

// In a wide format %s and %c take wide text while %S and %C take narrow; the prefixes l, w and h
// name the kind outright. A size prefix cuts the argument: 0x1FFFF under %hu leaves 65535, and
// 0x80 under %hhd becomes -128.
TEST(KynFormat, WideConversionsFollowWindowsRules)
{
    // One ASCII, one Latin-1 and one character beyond U+00FF, so a conversion that squeezed text
    // through single bytes would show up.
    const char16_t wide[] = {u'w', 0x00E9, 0x4E2D, 0};
    // A precision on an integer switches off zero padding: 42 under %05.3d becomes 042 and is then
    // filled with spaces to five. Zero under %.0d prints nothing. A negative star width means
    // left-aligned, and a negative star precision counts as none.
    const WideCase cases[] = {
        {"wide %s", u"[w\u00E9\u4E2D]", [&] { return KynFormat(u"[%s]", wide); }},
        {"%ls and %ws are wide", u"w\u00E9\u4E2D|w\u00E9\u4E2D",
         [&] { return KynFormat(u"%ls|%ws", wide, wide); }},
        {"%S widens bytes", u"<\u00E9\u00FF>", [] { return KynFormat(u"<%S>", "\xE9\xFF"); }},
        {"%hs is narrow", u"abc", [] { return KynFormat(u"%hs", "abc"); }},
        {"%c wide, %C narrow", u"\u4E2D\u00E9", [] { return KynFormat(u"%c%C", 0x4E2D, '\xE9'); }},
        {"null strings", u"(null)(null)",
         [] { return KynFormat(u"%s%S", (const char16_t*)nullptr, (const char*)nullptr); }},
        {"string width and precision", u"  ab|ab  |abc",
         [] { return KynFormat(u"%4.2S|%-4.2s|%.3S", "abcd", u"abcd", "abc"); }},
        {"star width and precision", u"   xy|xy   ",
         [] { return KynFormat(u"%*.*s|%*s", 5, 2, u"xyz", -5, u"xy"); }},
        {"negative star precision ignored", u"xyz", [] { return KynFormat(u"%.*s", -1, u"xyz"); }},
        {"signed ints", u"-42|+7| 7|0007|-007|7   ",
         [] { return KynFormat(u"%d|%+d|% i|%04d|%04d|%-4d", -42, 7, 7, 7, -7, 7); }},
        {"int min", u"-2147483648", [] { return KynFormat(u"%d", INT32_MIN); }},
        {"precision on ints", u"00042|  042|", [] { return KynFormat(u"%.5d|%05.3d|%.0d", 42, 42, 0); }},
        {"unsigned and hex", u"4294967295|ff|FF|0xff|0XFF|17|017|0",
         []
         { return KynFormat(u"%u|%x|%X|%#x|%#X|%o|%#o|%#x", 0xFFFFFFFFu, 255, 255, 255, 255, 15, 15, 0); }},
        {"%I64 and %ll are 64-bit", u"-9223372036854775807|18446744073709551615|7fffffffffffffff",
         [] { return KynFormat(u"%I64d|%llu|%I64x", -INT64_MAX, UINT64_MAX, INT64_MAX); }},
        {"%I32 and %l are 32-bit", u"-5|4294967295", [] { return KynFormat(u"%I32d|%lu", -5, 0xFFFFFFFFu); }},
        {"h and hh truncate", u"-1|65535|-128",
         [] { return KynFormat(u"%hd|%hu|%hhd", 0xFFFF, 0x1FFFF, 0x80); }},
        {"pointer is full-width upper hex", u"00000000DEADBEEF",
         [] { return KynFormat(u"%p", (void*)0xDEADBEEFull); }},
        {"floats", u"3.141593|3.14|  2.50|2.5e+00|1E+10|0.0001|100000|1e+06",
         []
         {
             // %g changes to exponent form once the exponent reaches its default precision of 6,
             // so 1e5 prints as 100000 and 1e6 as 1e+06.
             return KynFormat(u"%f|%.2f|%6.2f|%.1e|%G|%g|%g|%g", 3.14159265, 3.14159, 2.5, 2.5, 1e10, 0.0001,
                              1e5, 1e6);
         }},
        {"float flags", u"+1.0|-001.5|1.|1.00000",
         [] { return KynFormat(u"%+.1f|%06.1f|%#.0f|%#g", 1.0, -1.5, 1.0, 1.0); }},
        {"percent and trailing percent", u"100%|x%", [] { return KynFormat(u"%d%%|x%", 100); }},
        {"unknown conversion copied, no argument used", u"%n%q 5", [] { return KynFormat(u"%n%q %d", 5); }},
        {"mixed message line",
         u"Message 'Foo' Registered Twice, Object bob, ObjID: 1152921504606846977, ZIM: 3",
         []
         {
             // The id is 2 to the power of 60, plus 1. Read as 32 bits it would print as 1 and put
             // the argument after it out of step.
             return KynFormat(u"Message '%S' Registered Twice, Object %s, ObjID: %I64d, ZIM: %d", "Foo",
                              u"bob", 1152921504606846977LL, 3);
         }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.format()) << c.label;
}

TEST(KynFormat, NarrowFormatSwapsStringKinds)
{
    const char16_t wide[] = {u'a', 0x20AC, 0};
    // In a narrow format the kinds are reversed: %s takes bytes, while %S and %ls take wide text.
    // Each wide character is cut to its low byte, so 0x20AC becomes 0xAC.
    EXPECT_EQ("abc|a\xAC|a\xAC|x|\xAC", KynFormatA("%s|%S|%ls|%c|%C", "abc", wide, wide, 'x', 0x20AC));
    EXPECT_EQ("-12|ff|1.50|(null)", KynFormatA("%I64d|%x|%.2f|%s", -12LL, 255, 1.5, (const char*)nullptr));
}

// The result is the length without the terminator, or -1 when the text does not fit. A text of
// exactly count units still succeeds but has no terminator, so a caller may not treat the buffer
// as a terminated string on the strength of a non-negative result.
TEST(KynFormat, SnprintfMirrorsTruncationContract)
{
    struct Case
    {
        size_t count;
        int result;
        std::u16string contents; // units up to count, including the terminator when written
    };
    const Case cases[] = {
        {10, 5, std::u16string(u"hello\0", 6)},
        {6, 5, std::u16string(u"hello\0", 6)},
        {5, 5, u"hello"}, // exactly full: no terminator
        {3, -1, u"hel"},  // truncated: count units, no terminator
        {0, -1, u""},
    };
    for (const auto& c : cases)
    {
        char16_t buffer[16];
        // Fills the buffer with a marker character, so any unit that is written can be told from
        // one left alone.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(c.result, KynSnprintf(buffer, c.count, u"%s", u"hello")) << c.count;
        EXPECT_EQ(c.contents, std::u16string(buffer, c.contents.size())) << c.count;
        // The first unit after the expected contents must still be the marker. With a count of 10
        // this is unit 6, which also shows that the rest of the buffer is not padded; with 0 it is
        // the very first unit.
        EXPECT_EQ(u'#', buffer[c.contents.size()]) << "wrote past the count " << c.count;
    }
}

TEST(KynFormat, LongOutputIsNotCut)
{
    const std::u16string big(5000, u'z');
    // The result has to grow with the text and not stop at a fixed buffer size.
    EXPECT_EQ(5000u, KynFormat(u"%s", big.c_str()).size());
    EXPECT_EQ(400u, KynFormat(u"%400d", 1).size());
    EXPECT_EQ(313u, KynFormat(u"%.3f", 1e308).size()); // 309 digits and ".000"
}

} // namespace

namespace
{

// A conversion that finds no fitting value is copied as text and uses nothing up. In "%d %s" with
// only "name", %d meets a string and stays literal, and %s then takes it. Values left over at the
// end are ignored.
TEST(KynFillPlaceholders, ValuesGoOnlyWhereTheirKindIsExpectedAndTheRestStaysLiteral)
{
    struct Case
    {
        const char* label;
        std::string expected;
        std::function<std::string()> fill;
    };
    // The last argument limits the length of the whole result. With 6, "id " leaves room for three
    // digits, so 1234567 ends as 123. The huge width is held to the limit of 8, giving seven
    // spaces and the 1.
    const Case cases[] = {
        {"one integer", "node3", [] { return KynFillPlaceholders("node%d", {3}, 260); }},
        {"%i like %d, flags and width kept", "[ -7|+0042|5  ]",
         [] {
             return KynFillPlaceholders("[%3i|%+05d|%-3d]", {-7, 42, 5}, 260);
         }},
        {"a 64-bit id in full", "Object ID: 1152921504606846977",
         [] { return KynFillPlaceholders("Object ID: %i", {1152921504606846977LL}, 260); }},
        {"unsigned beyond the signed range", "18446744073709551615",
         [] { return KynFillPlaceholders("%d", {UINT64_MAX}, 260); }},
        {"one string, width and precision", "[ab  |  abc|xyz]",
         [] {
             return KynFillPlaceholders("[%-4.2s|%5s|%s]", {"abcd", std::string("abc"), u"xyz"}, 260);
         }},
        {"values in order", "Bag 2: id 90, slot 4",
         [] {
             return KynFillPlaceholders("Bag %d: id %d, slot %d", {2, 90, 4}, 260);
         }},
        {"floats with precision", "1.50|2.5e+00|  3.1|0.0001",
         [] {
             return KynFillPlaceholders("%.2f|%.1e|%5.1f|%g", {1.5, 2.5, 3.14159, 0.0001}, 260);
         }},
        {"a stray %n or %s printed literally", "%s%n7%n",
         [] { return KynFillPlaceholders("%s%n%d%n", {7}, 260); }},
        {"the 64-bit spelling takes an integer", "id -5764607523034234879 at 3, %I64s",
         [] {
             // Only the integer spelling %I64d is recognised; %I64s stays literal even though a
             // string is waiting.
             return KynFillPlaceholders("id %I64d at %d, %I64s", {int64_t(-5764607523034234879LL), 3, "x"}, 260);
         }},
        {"exactly one integer placeholder", "part0_%d",
         [] { return KynFillPlaceholders("part%d_%d", {0}, 260); }},
        {"a value of the wrong kind waits for its own conversion", "%d name",
         [] { return KynFillPlaceholders("%d %s", {"name"}, 260); }},
        {"other conversions and sizes literal, no value used", "%x %ld %*d %p 9",
         [] { return KynFillPlaceholders("%x %ld %*d %p %d", {9}, 260); }},
        {"percent, a trailing percent and flags at the end", "100% done %-",
         [] { return KynFillPlaceholders("%d%% done %-", {100}, 260); }},
        {"the length limit", "abc", [] { return KynFillPlaceholders("abcdef", {}, 3); }},
        {"the limit cuts inside a value", "id 123",
         [] { return KynFillPlaceholders("id %d", {1234567}, 6); }},
        {"a huge width is held to the limit", "       1",
         [] { return KynFillPlaceholders("%999999999999d", {1}, 8); }},
        {"nothing to fill", "",
         [] {
             return KynFillPlaceholders("", {1, "x"}, 260);
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.fill()) << c.label;
    // A wide text takes narrow and wide values alike.
    EXPECT_EQ(u"Team of \u00E9va: 3 of 4",
              KynFillPlaceholders(u"Team of %s: %d of %d", {"\xE9va", 3, 4}, 511));
    // The stray %n is copied and takes no value, so the wide string is still there for %s and
    // arrives unchanged.
    EXPECT_EQ(u"%n\u4E2D", KynFillPlaceholders(u"%n%s", {u"\u4E2D"}, 511));
}

} // namespace
