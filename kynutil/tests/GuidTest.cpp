/*
 * Checks text conversion, parsing and ordering of Guid, including that a refused parse leaves the
 * old value and that ToString writes to one buffer shared by all objects.
 */
#include "kynutil/Guid.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Guid, FormatAndParse)
{
    const uint8_t bytes[8] = {0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};
    const Guid value(0x01234567, 0x89AB, 0xCDEF, bytes);
    // The last dash splits the eight bytes: 89 AB stand before it and CD EF 01 23 45 67 after it.
    EXPECT_STREQ("{01234567-89ab-cdef-89ab-cdef01234567}", value.ToString());
    EXPECT_EQ(value, Guid("{01234567-89AB-CDEF-89AB-CDEF01234567}"));
    EXPECT_EQ(value, Guid(value.ToString()));

    EXPECT_STREQ("{00000000-0000-0000-0000-000000000000}", Guid().ToString());
    EXPECT_TRUE(Guid(Guid().ToString()).IsNull());
    EXPECT_TRUE(Guid(0, 0, 0, nullptr).IsNull());

    const char* first = value.ToString();
    // This call overwrites the text that first points at, so a result must be used or copied
    // before the next ToString.
    const char* second = Guid().ToString();
    EXPECT_EQ(first, second) << "one shared buffer";
    EXPECT_STREQ("{00000000-0000-0000-0000-000000000000}", first);
}

TEST(Guid, ParseRefusesMalformedTextAndLeavesTheValue)
{
    // A well-formed text has 38 characters: 32 digits, four dashes and two braces. The rows with
    // misplaced braces or dashes keep that length, so a length check alone would let them through.
    const char* bad[] = {
        nullptr,
        "01234567-89ab-cdef-89ab-cdef01234567",    // no braces
        "01234567-89ab-cdef-89ab-cdef01234567{}",  // braces elsewhere
        "{0123456-789ab-cdef-89ab-cdef01234567}",  // dash at 8
        "{01234567-89ab-cdef-89ab-cdef012345678}", // 39 characters
        "{01234567-89a-bcdef-89ab-cdef01234567}",  // second dash misplaced
        "{01234567-89ab-cdef-89a-bcdef01234567}",  // fourth dash misplaced
    };
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const char* text : bad)
    {
        Guid value(1, 2, 3, bytes);
        EXPECT_FALSE(value.Parse(text)) << (text ? text : "null");
        EXPECT_EQ(Guid(1, 2, 3, bytes), value);
    }
    EXPECT_TRUE(Guid("bad").IsNull());
    // A field stops at its first non-digit, as the runtime's conversion does.
    Guid partial;
    EXPECT_TRUE(partial.Parse("{0000001g-0000-0000-0000-000000000000}"));
    EXPECT_EQ(1u, partial.data1);
}

TEST(Guid, Ordering)
{
    const uint8_t low[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    const uint8_t high[8] = {0, 0, 0, 0, 0, 0, 0, 2};
    const Guid a(5, 5, 5, low), b(5, 5, 5, high);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= a);
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(a <= a);
    EXPECT_FALSE(a > a);
    EXPECT_TRUE(a != b);
    // As signed values, 0x80000000 would be negative and sort first.
    EXPECT_TRUE(Guid(0x7FFFFFFF, 0, 0, nullptr) < Guid(0x80000000, 0, 0, nullptr)) << "unsigned fields";
    EXPECT_TRUE(Guid(1, 0xFFFF, 0, nullptr) < Guid(2, 0, 0, nullptr)) << "data1 decides first";
    Guid copy;
    copy = a;
    EXPECT_EQ(a, copy);
    copy.SetNull();
    EXPECT_TRUE(copy.IsNull());
}

} // namespace
