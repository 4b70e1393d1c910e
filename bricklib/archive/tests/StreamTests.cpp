/*
 * Checks how Stream writes and reads numbers and wide strings in a fixed buffer, looking at the
 * bytes, the returned counts and the position, above all where the buffer runs out.
 */
#include "bricklib/Stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

using BRIK::Stream;
using BRIK::String;

// The three numbers fill the 14 bytes exactly (2 + 4 + 8), so one more write returns 0 and leaves
// the buffer as it was.
TEST(Stream, NumbersInBothByteOrders)
{
    struct Case
    {
        bool swap;
        std::string bytes; // 0x0102, 0x03040506, 0x0708090A0B0C0D0E as the order lays them out
    };
    const Case cases[] = {
        {true, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E", 14)},
        {false, std::string("\x02\x01\x06\x05\x04\x03\x0E\x0D\x0C\x0B\x0A\x09\x08\x07", 14)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.swap);
        uint8_t buffer[14] = {};
        Stream out(buffer, sizeof(buffer), c.swap);
        EXPECT_EQ(2u, out.WriteUInt16(0x0102));
        EXPECT_EQ(4u, out.WriteUInt32(0x03040506));
        EXPECT_EQ(8u, out.WriteUInt64(0x0708090A0B0C0D0Eull));
        EXPECT_EQ(0u, out.WriteUInt16(0xFFFF)); // full: nothing written
        EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(buffer), sizeof(buffer)));

        // Reads the expected bytes and not the written buffer, so matching mistakes in writing and
        // reading cannot cancel out.
        Stream in(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), c.swap);
        uint16_t a = 0;
        uint32_t b = 0;
        uint64_t d = 0;
        EXPECT_EQ(2u, in.ReadUInt16(a));
        EXPECT_EQ(4u, in.ReadUInt32(b));
        EXPECT_EQ(8u, in.ReadUInt64(d));
        EXPECT_EQ(0x0102, a);
        EXPECT_EQ(0x03040506u, b);
        EXPECT_EQ(0x0708090A0B0C0D0Eull, d);
    }
}

TEST(Stream, AShortReadStoresZeroAndConsumesNothing)
{
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    Stream in(bytes, sizeof(bytes), true);
    // Starts at 99 so that the zero stored by the failed read can be seen.
    uint64_t wide = 99;
    EXPECT_EQ(0u, in.ReadUInt64(wide));
    EXPECT_EQ(0u, wide);
    EXPECT_EQ(0u, in.GetPosition());
    uint32_t word = 0;
    EXPECT_EQ(4u, in.ReadUInt32(word));
    uint16_t half = 7;
    // One of the five bytes is left, too few for two.
    EXPECT_EQ(0u, in.ReadUInt16(half));
    EXPECT_EQ(0u, half);
    EXPECT_EQ(4u, in.GetPosition());
}

TEST(Stream, WideStringsEndAtAZeroUnitOrTheBuffer)
{
    uint8_t buffer[16] = {};
    Stream out(buffer, sizeof(buffer), true);
    // Three characters and the closing zero, at two bytes each, make 8.
    EXPECT_EQ(8u, out.WriteWideString(String(u"ab\u00E9")));
    EXPECT_EQ(std::string("\x00\x61\x00\x62\x00\xE9\x00\x00", 8),
              std::string(reinterpret_cast<char*>(buffer), 8));

    Stream in(buffer, 8, true);
    String read(u"old");
    EXPECT_EQ(8u, in.ReadWideString(read));
    EXPECT_EQ(String(u"ab\u00E9"), read);

    const uint8_t unterminated[5] = {0, 'x', 0, 'y', 0};
    Stream cut(unterminated, sizeof(unterminated), true);
    // The count is 6, as if a closing zero had followed, but the position stops at 4, before the
    // odd last byte.
    EXPECT_EQ(6u, cut.ReadWideString(read));
    EXPECT_EQ(String(u"xy"), read);
    EXPECT_EQ(4u, cut.GetPosition());
}

} // namespace
