/*
 * Runs the wide string class, and briefly its narrow counterpart, through tables and single calls
 * for searching, comparing, parsing, number output, editing and storage. Parsing calls report
 * through a value and a cursor, which shows how far the text was consumed, even on some failures.
 * Storage tests compare buffer addresses and capacities, because sharing a block between copies
 * and keeping it on assignment are part of the expected behaviour.
 */
#include "bricklib/AString.h"
#include "bricklib/RangeException.h"
#include "bricklib/String.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using BRIK::String;

std::u16string Text(const String& s)
{
    return std::u16string(s.GetBuffer(), s.GetLength());
}

TEST(StringTest, FindCases)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* needle;
        uint32_t from;
        int32_t expected;
    };
    const Case cases[] = {
        {u"", u"a", 0, -1},        // empty string
        {u"abc", u"a", 3, -1},     // from the length on
        {u"abc", u"", 0, -1},      // empty text
        {u"abcabc", u"bc", 2, 4},  // first match at or after from
        {u"abcab", u"abc", 1, -1}, // too few characters left
        {u"aaab", u"aab", 0, 1},   // a partial match does not hide the next one
    };
    for (const Case& c : cases)
    {
        const String s(c.text);
        const String needle(c.needle);
        // The argument order is needle, start, needle length. The failure message narrows each
        // unit, which works because the texts are plain ASCII.
        EXPECT_EQ(c.expected, s.Find(needle.GetBuffer(), c.from, needle.GetLength()))
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    EXPECT_EQ(-1, String().Find(u'a', 0));
    EXPECT_EQ(2, String(u"abab").Find(u'a', 1));
    EXPECT_EQ(1, String(u"xABc").FindNoCase(String(u"abC"), 0));
}

TEST(StringTest, FindLastOfStartsAtTheLastCharacterWhenFromIsBeyond)
{
    const String s(u"a.b/c");
    EXPECT_EQ(3, s.FindLastOf(u"/.", 100, 2));
    EXPECT_EQ(1, s.FindLastOf(u"/.", 2, 2));
    EXPECT_EQ(-1, s.FindLastOf(u"/.", 100, 0));
    EXPECT_EQ(-1, String().FindLastOf(u"/", 100, 1));
}

TEST(StringTest, CompareCases)
{
    EXPECT_EQ(0, String().Compare(0, 0, u"", 0));
    EXPECT_EQ(-1, String().Compare(0, 0, u"a", 1));
    EXPECT_GT(String(u"ab").Compare(0, 2, u"a", 1), 0);
    EXPECT_LT(String(u"a").Compare(0, 1, u"ab", 2), 0);
    EXPECT_TRUE(String(u"a") < String(u"ab"));
    EXPECT_FALSE(String(u"ab") < String(u"a"));
    // Code units compare unsigned.
    EXPECT_TRUE(String(u"a") < String(u"\u00e4"));
    EXPECT_TRUE(String(u"ab") == String("ab"));
    EXPECT_TRUE(String(u"ab") != String(u"aB"));
    // The units stop at a 0 unit both hold; what follows is not compared, but the lengths still decide.
    EXPECT_EQ(0, String(u"a\0x", 3).Compare(0, 3, u"a\0y", 3));
    EXPECT_LT(String(u"a\0", 2).Compare(0, 2, u"a\0b", 3), 0);
    EXPECT_GT(String(u"a\0b", 3).Compare(0, 3, u"a\0", 2), 0);
    EXPECT_TRUE(String(u"a\0", 2) != String(u"a\0b", 3));
}

TEST(StringTest, EqualsNoCaseFoldsLatinOne)
{
    EXPECT_TRUE(String(u"\u00c4B").EqualsNoCase(String(u"\u00e4b")));
    // These units also differ by 0x20, like a letter and its capital, but they are the
    // multiplication and division signs and must not be folded.
    EXPECT_FALSE(String(u"\u00d7").EqualsNoCase(String(u"\u00f7")));
    EXPECT_FALSE(String(u"ab").EqualsNoCase(String(u"abc")));
    EXPECT_TRUE(String().EqualsNoCase(String()));
    EXPECT_TRUE(String(u"xABy").EqualsNoCase(1, 2, String(u"zab"), 1, 2));
}

TEST(StringTest, SplitCases)
{
    struct Case
    {
        const char16_t* text;
        std::vector<std::u16string> pieces;
    };
    // An empty piece between separators is kept, but one after the last separator is dropped, so a
    // lone comma gives one piece, not two.
    const Case cases[] = {
        {u"a,,b", {u"a", u"", u"b"}},
        {u"a,", {u"a"}},
        {u",", {u""}},
        {u"", {}},
    };
    for (const Case& c : cases)
    {
        BRIK::BasicArray<String> pieces{String(u"stale")};
        String(c.text).Split(u',', pieces);
        std::vector<std::u16string> got;
        for (const String& piece : pieces)
            got.push_back(Text(piece));
        EXPECT_EQ(c.pieces, got);
    }
}

TEST(StringTest, ParseUInt32Cases)
{
    struct Case
    {
        const char16_t* text;
        bool ok;
        uint32_t value;
        uint32_t cursor;
    };
    // Out of range, the value becomes the largest one and the cursor still passes all the digits,
    // 23 in the longest row. Without digits the value becomes 0 and the cursor stays. A minus sign
    // is accepted only before a zero value.
    const Case cases[] = {
        {u"4294967295", true, 4294967295u, 10},
        {u"4294967296", false, 4294967295u, 10},
        {u"-1", false, 4294967295u, 2},
        {u"-0", true, 0, 2},
        {u"  12abc", true, 12, 4},
        {u"+7", true, 7, 2},
        {u"99999999999999999999999", false, 4294967295u, 23},
        {u"abc", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t value = 77;
        uint32_t cursor = 0;
        EXPECT_EQ(c.ok, String(c.text).ParseUInt32(value, cursor));
        EXPECT_EQ(c.value, value);
        EXPECT_EQ(c.cursor, cursor);
    }
    uint32_t value = 77;
    // A cursor at the end of the text fails before anything is written, unlike abc above, which
    // sets the value to 0.
    uint32_t cursor = 3;
    EXPECT_FALSE(String(u"123").ParseUInt32(value, cursor));
    EXPECT_EQ(77u, value);
}

TEST(StringTest, ParseFloatReadsDecimalAndExponentFormsOnly)
{
    struct Case
    {
        const char16_t* text;
        bool ok;
        float value;
        uint32_t cursor;
    };
    // The cursor stops after the longest valid number: 3e gives 3 because its exponent has no
    // digits, and 0x10 gives 0 up to the x. 1e39 exceeds the float range and fails, while 1e-50 is
    // too small and succeeds as 0.
    const Case cases[] = {
        {u"1.5", true, 1.5f, 3},  {u" -2.5e2x", true, -250.0f, 7}, {u"3e", true, 3.0f, 1},
        {u".25", true, 0.25f, 3}, {u"1e39", false, 0.0f, 4},       {u"0x10", true, 0.0f, 1},
        {u"inf", false, 0.0f, 0}, {u"1e-50", true, 0.0f, 5},
    };
    for (const Case& c : cases)
    {
        float value = 0.0f;
        uint32_t cursor = 0;
        EXPECT_EQ(c.ok, String(c.text).ParseFloat(value, cursor));
        if (c.ok)
        {
            EXPECT_EQ(c.value, value);
        }
        EXPECT_EQ(c.cursor, cursor);
    }
}

TEST(StringTest, ParseBoolCases)
{
    struct Case
    {
        const char16_t* text;
        bool ok;
        bool value;
        uint32_t cursor;
    };
    // A word matches as a prefix and without regard to case, so truex is read as true and the
    // cursor stops at 4.
    const Case cases[] = {
        {u"TRUE", true, true, 4},  {u"Yes", true, true, 3},     {u"0", true, false, 1},
        {u"truex", true, true, 4}, {u"maybe", false, false, 0}, {u"No!", true, false, 2},
    };
    for (const Case& c : cases)
    {
        bool value = false;
        uint32_t cursor = 0;
        EXPECT_EQ(c.ok, String(c.text).ParseBool(value, cursor)) << c.cursor;
        EXPECT_EQ(c.value, value);
        EXPECT_EQ(c.cursor, cursor);
    }
    // Starts as true to show that a failure resets it, which the loop above cannot show.
    bool value = true;
    uint32_t cursor = 0;
    EXPECT_FALSE(String().ParseBool(value, cursor));
    EXPECT_FALSE(value);
}

TEST(StringTest, AppendNumberCases)
{
    struct Case
    {
        float value;
        const char16_t* text;
    };
    // The digits are those of the exact float value, up to 30 of them: 1e29f has 30 and is written
    // in full, 1e30f has 31 and switches to an exponent. 123456789 has no exact float, so its
    // neighbour 123456792 appears.
    const Case cases[] = {
        {0.000009f, u"0"},
        {-2.5f, u"-2.5"},
        {1.5f, u"1.5"},
        {0.1f, u"0.100000001490116119384765625"},
        {123456789.0f, u"123456792"},
        {1e30f, u"1.00000001504746621987668885504E+30"},
        {1e29f, u"100000001504746621987668885504"},
    };
    for (const Case& c : cases)
    {
        String s(u"x=");
        s.AppendNumber(c.value);
        EXPECT_EQ(std::u16string(u"x=") + c.text, Text(s));
    }
    String s;
    // FromInt appends like the others, as the joined result shows. The last value, 2 to the 63rd,
    // would turn negative if taken as signed.
    s.AppendNumber(int32_t{-12})
        .AppendNumber(uint16_t{65535})
        .FromInt(4294967295u)
        .AppendNumber(uint64_t{1} << 63);
    EXPECT_EQ(u"-12655354294967295"
              u"9223372036854775808",
              Text(s));
}

TEST(StringTest, OverlongAppendThrowsAndChangesNothing)
{
    String s(u"abc");
    const char16_t* before = s.GetBuffer();
    // 3 + 4294967295 wraps to 2 in 32 bits, so a sum taken without an overflow check would look
    // small enough. What is thrown is a pointer, and a handler must catch it as one.
    EXPECT_THROW(s.Append(4294967295u, u'x'), BRIK::RangeException*);
    EXPECT_THROW(s.Insert(1, 4294967293u, u'x'), BRIK::RangeException*);
    EXPECT_THROW(s.Insert(4, 1, u'x'), BRIK::RangeException*);
    EXPECT_EQ(u"abc", Text(s));
    EXPECT_EQ(before, s.GetBuffer());
}

TEST(StringTest, CopiesShareUntilOneSideChanges)
{
    String original(u"brick");
    String copy(original);
    EXPECT_EQ(original.GetBuffer(), copy.GetBuffer());
    EXPECT_EQ(1u, original.GetSharedCount());
    copy.Append(u'!');
    EXPECT_EQ(u"brick", Text(original));
    EXPECT_EQ(u"brick!", Text(copy));
    EXPECT_EQ(0u, original.GetSharedCount());
    EXPECT_EQ(0u, copy.GetSharedCount());

    String third(original);
    third.Erase(0, 1);
    EXPECT_EQ(u"brick", Text(original));
    EXPECT_EQ(u"rick", Text(third));
}

TEST(StringTest, BlocksFollowTheAllocationRule)
{
    // ((n + 1) | 0x20) units: never room for fewer than 31 characters, and no rounding up.
    String tiny;
    EXPECT_TRUE(tiny.Reserve(30, false));
    // 31 | 0x20 is 63 units, one of them for the terminator, leaving 62.
    EXPECT_EQ(62u, tiny.GetCapacity());
    String s(u"a");
    EXPECT_EQ(33u, s.GetCapacity());
    const char16_t* block = s.GetBuffer();
    s.Append(20, u'b');
    EXPECT_EQ(block, s.GetBuffer()); // short appends stay in the first block
    String sixtyThree;
    sixtyThree.Reserve(63, false);
    EXPECT_EQ(95u, sixtyThree.GetCapacity());
    // Assigning fitting text, wide or narrow, keeps a private block.
    const char16_t* reserved = sixtyThree.GetBuffer();
    sixtyThree.Assign("narrow text");
    sixtyThree.Assign(u"wide text");
    EXPECT_EQ(reserved, sixtyThree.GetBuffer());
    EXPECT_EQ(95u, sixtyThree.GetCapacity());
    EXPECT_FALSE(sixtyThree.Reserve(0, false));
    EXPECT_EQ(0u, sixtyThree.GetCapacity());
    // Growth of a private block doubles the capacity when that is enough.
    String grow(u"x");
    grow.Append(40, u'y');
    // 41 characters do not fit in 33, so twice 33 is requested: 67 | 0x20 is 99 units.
    EXPECT_EQ(98u, grow.GetCapacity());
    // A shared block is reallocated to exactly the new length.
    String shared(grow);
    shared.Append(u'z');
    // 42 characters need 43 units, and 43 already contains the 0x20 bit.
    EXPECT_EQ(42u, shared.GetCapacity());

    BRIK::AString narrow("abc");
    EXPECT_EQ(35u, narrow.GetCapacity());
    EXPECT_TRUE(narrow.Reserve(6));
    // Six characters already fit in 35, yet the capacity still changes here: 7 | 0x20 is 39 units.
    EXPECT_EQ(38u, narrow.GetCapacity());
    EXPECT_TRUE(narrow.Reserve(40));
    EXPECT_EQ(40u, narrow.GetCapacity());
    EXPECT_FALSE(narrow.Reserve(0));
    EXPECT_EQ(0u, narrow.GetLength());
    narrow.Assign("abc");
    EXPECT_EQ(std::string("abc"), narrow.GetBuffer());
}

TEST(StringTest, EditingOperations)
{
    String s(u"  \tbrick \r\n");
    s.Trim();
    EXPECT_EQ(u"brick", Text(s));
    s.Insert(0, 2, u'-');
    // Position 7 equals the length, which is allowed; a count of 0 or a 0 unit, as below, changes
    // nothing.
    s.Insert(7, 1, u'+');
    s.Insert(3, 0, u'x');
    s.Insert(3, 4, u'\0');
    EXPECT_EQ(u"--brick+", Text(s));
    s.Append(u'\0');
    s.Append(0u, u'z');
    EXPECT_EQ(u"--brick+", Text(s));
    s.Erase(0, 2);
    // A count past the end is cut to it, and a start past the end is ignored, whereas Insert
    // throws there.
    s.Erase(5, 100);
    s.Erase(9, 1);
    EXPECT_EQ(u"brick", Text(s));
    EXPECT_EQ(u"ric", Text(s.Substring(1, 3)));
    EXPECT_EQ(u"ick", Text(s.Substring(2, String::kToEnd)));
    EXPECT_EQ(u"", Text(s.Substring(9, 1)));
    EXPECT_TRUE(s.CharEquals(String::kToEnd, u'k'));
    EXPECT_FALSE(s.CharEquals(5, u'k'));
    EXPECT_FALSE(String().CharEquals(String::kToEnd, u'k'));

    // Source and target are the same block, so growing must not lose the text before it is copied.
    s += s;
    EXPECT_EQ(u"brickbrick", Text(s));
    s.Assign(s, 2, 3);
    EXPECT_EQ(u"ick", Text(s));
    s.AppendNarrow("\xe9");
    EXPECT_EQ(u"ick\u00e9", Text(s));
    // Narrowing keeps the low byte: 0x01E9 becomes 0xE9.
    EXPECT_EQ(std::string("ick\xe9"), String(u"ick\u01e9").ToAString().GetBuffer());
    EXPECT_EQ(u"ab", Text(BRIK::AString("ab").ToString()));
}

} // namespace
