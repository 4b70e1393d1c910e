/*
 * Checks how BitStream packs bits, grows, owns its memory and reports failed reads. Bits fill each
 * byte from the highest down, integers go out lowest byte first, and fields follow one another
 * without padding unless a call aligns them. Writing and reading use separate positions, so a test
 * can write and then read the same stream from its start. A read that asks for more than is left
 * fails and sets an error flag that outlives later successful reads. The bulk runs are compared
 * with streams written one bit at a time.
 */
#include "gamemessages/BitStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Includes a last byte that is only partly used: 33 bits give five bytes, and the unused low bits
// of the fifth are part of the comparison.
std::vector<uint8_t> Bytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}
} // namespace

TEST(BitStream, BoolThenIntThenThreeBitsPackWithoutAlignment)
{
    // 1000 is E8 03 00 00 with the lowest byte first. The leading bool pushes it along by one bit:
    // 1 followed by the top seven bits of E8 gives F4, the remaining 0 and the top of 03 give 01,
    // and the last bit of 03 gives 80.
    BitStream s;
    s.Write(true);
    s.Write(uint32_t(1000));
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 33u);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xF4, 0x01, 0x80, 0x00, 0x00}));
    // The three bits are the low ones of the byte, 101. They follow the one used bit of the fifth
    // byte, giving 0 101 0000 = 0x50.
    const uint8_t five = 5;
    s.WriteBits(&five, 3, true);
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 36u);
    EXPECT_EQ(Bytes(s).back(), 0x50);

    bool b = false;
    uint8_t value[4] = {};
    uint8_t three = 0;
    ASSERT_TRUE(s.ReadBool(b));
    ASSERT_TRUE(s.ReadBits(value, 32, true));
    ASSERT_TRUE(s.ReadBits(&three, 3, true));
    EXPECT_TRUE(b);
    EXPECT_EQ(std::vector<uint8_t>(value, value + 4), (std::vector<uint8_t>{0xE8, 0x03, 0x00, 0x00}));
    EXPECT_EQ(three, 0x05);
    EXPECT_FALSE(s.GetReadError());
}

TEST(BitStream, PartialLastByteIsRightAlignedOnWriteAndRead)
{
    BitStream s;
    // Twelve bits are all of 0xAB and the low four of 0x0C. In the stream the C moves to the top
    // of its byte, hence 0xC0.
    const uint8_t in[2] = {0xAB, 0x0C};
    s.WriteBits(in, 12, true);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xAB, 0xC0}));
    // Filled with ones so that a read which left the upper four bits of the last byte alone would
    // show as 0xFC instead of 0x0C.
    uint8_t out[2] = {0xFF, 0xFF};
    ASSERT_TRUE(s.ReadBits(out, 12, true));
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[1], 0x0C);
}

TEST(BitStream, ReadErrorIsStickyUntilReset)
{
    BitStream s;
    s.Write1();
    uint8_t out = 0xEE;
    // Two bits are asked for and one is there. The read is all or nothing: neither the position
    // nor the output changes, so the one bit can still be read below.
    EXPECT_FALSE(s.ReadBits(&out, 2, true));
    EXPECT_TRUE(s.GetReadError());
    EXPECT_EQ(s.GetReadOffset(), 0u);
    EXPECT_EQ(out, 0xEE) << "a failed read leaves its output untouched";

    EXPECT_TRUE(s.ReadBit()) << "a later read with enough bits still succeeds";
    EXPECT_TRUE(s.GetReadError());
    // Rewinding and further writing keep the flag; in this sequence Reset is what clears it,
    // together with the contents. Code that reads several fields can therefore look at the flag
    // once at the end.
    s.ResetReadPointer();
    EXPECT_TRUE(s.GetReadError());
    s.Write0();
    EXPECT_TRUE(s.GetReadError());

    s.Reset();
    EXPECT_FALSE(s.GetReadError());
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 0u);
    EXPECT_EQ(s.GetReadOffset(), 0u);
}

TEST(BitStream, ZeroLengthReadsAtOddAndEvenPositions)
{
    BitStream s;
    s.Write(uint16_t(0xBEEF));
    uint8_t buffer[2] = {};
    // Zero bits: false and the flag left alone, wherever the read position is.
    EXPECT_FALSE(s.ReadBits(buffer, 0, true));
    EXPECT_FALSE(s.GetReadError());
    // Zero bytes on a byte boundary succeed; off a boundary they fail without touching the flag.
    EXPECT_TRUE(s.ReadBytes(buffer, 0));
    // The aligned variant returns false for zero bytes even here on a byte boundary, where
    // ReadBytes returns true. Callers that allow empty blocks can't treat the two alike.
    EXPECT_FALSE(s.ReadAlignedBytes(buffer, 0));
    // Moves the position to bit 1, so that the same calls run off a boundary. None of them moves
    // it further.
    s.ReadBit();
    EXPECT_FALSE(s.ReadBytes(buffer, 0));
    EXPECT_FALSE(s.ReadBits(buffer, 0, true));
    EXPECT_FALSE(s.GetReadError());
    EXPECT_EQ(s.GetReadOffset(), 1u);
}

TEST(BitStream, AlignmentRoundsUpToTheNextByte)
{
    const struct
    {
        // A position already on a boundary stays there (0 and 8), and 9 goes up to 16.
        uint32_t bits, aligned;
    } cases[] = {{0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}};
    for (const auto& c : cases)
    {
        BitStream s;
        for (uint32_t i = 0; i < c.bits; ++i)
            s.Write1();
        s.AlignWriteToByteBoundary();
        EXPECT_EQ(s.GetNumberOfBitsUsed(), c.aligned) << c.bits;
        // Puts the read position at the same starting bit, so both alignments are checked against
        // the same expected value.
        s.SetReadOffset(c.bits);
        s.AlignReadToByteBoundary();
        EXPECT_EQ(s.GetReadOffset(), c.aligned) << c.bits;
    }
    BitStream s;
    // The second bit lands at the top of the second byte, after seven skipped ones.
    s.Write1();
    s.AlignWriteToByteBoundary();
    s.Write1();
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x80, 0x80})) << "skipped bits are zero";
}

TEST(BitStream, GrowthMovesToTheHeapAndThenAddsFixedSteps)
{
    BitStream s;
    // 1024 bytes are exactly the 8192 bits of the inline buffer, so the stream stays inline until
    // the next bit is written.
    std::vector<uint8_t> block(1024);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7);
    s.WriteBytes(block.data(), 1024);
    EXPECT_TRUE(s.UsesInlineBuffer());
    EXPECT_EQ(s.GetBitsAllocated(), 8192u);
    // 8193 bits are now needed and the allocation is twice that, 16386. The earlier bytes have to
    // move along to the heap.
    s.Write1();
    EXPECT_FALSE(s.UsesInlineBuffer());
    EXPECT_EQ(s.GetBitsAllocated(), 16386u);
    EXPECT_EQ(std::memcmp(s.GetData(), block.data(), 1024), 0);

    BitStream big;
    // Above the limit for doubling, a fixed 1,048,576 bits are added: 2,000,000 becomes 3,048,576.
    // At exactly 1,048,576 both rules give the same 2,097,152.
    big.AddBitsAndReallocate(2000000);
    EXPECT_EQ(big.GetBitsAllocated(), 3048576u);
    BitStream doubling;
    doubling.AddBitsAndReallocate(1048576);
    EXPECT_EQ(doubling.GetBitsAllocated(), 2097152u);
}

TEST(BitStream, ConstructorsChooseInlineOrHeapAtTheSizeLimits)
{
    std::vector<uint8_t> bytes(1025, 0x5A);
    const struct
    {
        // Copying uses the inline buffer for 1 to 1023 bytes; 1024 bytes already go to the heap
        // with no room to spare, and an empty copy has no allocation at all. It still counts as
        // owning its data.
        uint32_t length;
        bool inlineExpected;
        uint32_t bitsAllocated;
    } copies[] = {{1023, true, 8192}, {1024, false, 8192}, {0, false, 0}};
    for (const auto& c : copies)
    {
        BitStream s(bytes.data(), c.length, true);
        EXPECT_EQ(s.UsesInlineBuffer(), c.inlineExpected) << c.length;
        EXPECT_EQ(s.GetBitsAllocated(), c.bitsAllocated) << c.length;
        EXPECT_EQ(s.GetNumberOfBitsUsed(), c.length * 8);
        EXPECT_TRUE(s.OwnsData());
    }
    // The constructor that takes just a capacity in bytes has its limit one higher: 1024 is still
    // inline.
    BitStream inlineCapacity(1024u);
    EXPECT_TRUE(inlineCapacity.UsesInlineBuffer());
    BitStream heapCapacity(1025u);
    EXPECT_FALSE(heapCapacity.UsesInlineBuffer());
    EXPECT_EQ(heapCapacity.GetBitsAllocated(), 1025u * 8);

    // With false the stream works directly on the caller's bytes, which must stay alive and
    // unchanged for as long as it reads them.
    BitStream inPlace(bytes.data(), 4, false);
    EXPECT_FALSE(inPlace.OwnsData());
    EXPECT_EQ(inPlace.GetData(), bytes.data());
    EXPECT_EQ(inPlace.GetBitsAllocated(), 32u);
}

TEST(BitStream, WritingToAStreamOverCallerBytesTakesACopyFirst)
{
    const uint8_t received[2] = {0x12, 0x34};
    BitStream s(received, 2, false);
    // The stream counts the two received bytes as already written, so the new one is appended as
    // the third. The write goes to an owned copy, as the caller's array is const.
    s.Write(uint8_t(0x56));
    EXPECT_TRUE(s.OwnsData());
    EXPECT_NE(s.GetData(), received);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x12, 0x34, 0x56}));
    EXPECT_EQ(received[0], 0x12);
}

TEST(BitStream, IgnoringPastTheEndLeavesNothingUnread)
{
    BitStream s;
    s.Write(uint8_t(1));
    // Skipping 20 bits of 8 must not leave the read position beyond the end, where the unsigned
    // difference between written and read bits would wrap to a huge count.
    s.IgnoreBits(20);
    EXPECT_EQ(s.GetNumberOfUnreadBits(), 0u);
    EXPECT_FALSE(s.ReadBit());
    EXPECT_TRUE(s.GetReadError());
}

TEST(BitStream, CompressedIntegers)
{
    BitStream s;
    // Each high byte that is zero costs a single 1 bit, three here. A fourth 1 says that the upper
    // half of the last byte is zero too, and its low half 0101 follows: 1111 0101 = 0xF5.
    s.WriteCompressed(uint32_t(5));
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 8u);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xF5}));
    uint32_t back = 0xFFFFFFFF;
    ASSERT_TRUE(s.ReadCompressed(back));
    EXPECT_EQ(back, 5u);

    BitStream wide;
    // Two zero bytes give 11, then a 0 bit says that the rest follows in full, as 34 and 12. That
    // is 2 + 1 + 16 = 19 bits, and 110 00110100 00010010 packs into C6 82 40.
    wide.WriteCompressed(uint32_t(0x1234));
    EXPECT_EQ(wide.GetNumberOfBitsUsed(), 19u);
    EXPECT_EQ(Bytes(wide), (std::vector<uint8_t>{0xC6, 0x82, 0x40}));

    // Small negative numbers have high bytes of 0xFF where small positive ones have zeros, so both
    // ends of the scheme are covered, along with 0 and the largest positive value.
    const int32_t signedCases[] = {-1, -5, -300, 0, 7, 100000, -100000, 0x7FFFFFFF};
    for (int32_t v : signedCases)
    {
        BitStream t;
        t.WriteCompressed(v);
        int32_t r = 0;
        ASSERT_TRUE(t.ReadCompressed(r)) << v;
        EXPECT_EQ(r, v);
    }

    BitStream empty;
    uint32_t none = 0;
    EXPECT_FALSE(empty.ReadCompressed(none));
    EXPECT_TRUE(empty.GetReadError());
}

TEST(BitStream, AlignedSafeBlocksCapAtTheReaderMaximum)
{
    std::vector<uint8_t> payload(25);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i + 1);
    BitStream s;
    // The leading bit makes the block start off a byte boundary, and the reader has to take it
    // before it can find the length.
    s.Write1();
    s.WriteAlignedBytesSafe(payload.data(), 25, 100);
    uint8_t out[10] = {};
    uint32_t length = 0;
    s.ReadBit();
    // The writer's limit of 100 lets all 25 bytes through, while the reader's limit of 10 reduces
    // the reported length to what its buffer holds. The output is the first ten bytes, not a
    // failure.
    ASSERT_TRUE(s.ReadAlignedBytesSafe(out, length, 10));
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(out[9], 10);

    BitStream nothing;
    // A null source is written as an empty block, whatever length was passed with it.
    nothing.WriteAlignedBytesSafe(nullptr, 5, 10);
    EXPECT_EQ(nothing.GetNumberOfBitsUsed(), 8u) << "only the compressed length 0";
}

TEST(BitStream, AllocatingReaderRefusesLengthsBeyondTheData)
{
    BitStream s;
    // Announces 1,000,000 bytes with four behind it. The limit passed below is the largest
    // possible, so the refusal has to come from comparing the length with the data that is left.
    // On failure the pointer stays null and there is nothing to free.
    s.WriteCompressed(uint32_t(1000000));
    s.Write(uint32_t(0));
    uint8_t* out = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(s.ReadAlignedBytesSafeAlloc(&out, length, 0xFFFFFFFF));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(s.GetReadError());
}

TEST(BitStream, CopyingBetweenStreamsStopsAtTheSourceEnd)
{
    BitStream source;
    // 0xA5 is 1010 0101. After one bit is read, 0100101 remains, seven bits.
    source.Write(uint8_t(0xA5));
    source.ReadBit();
    BitStream dest;
    // One bit too many: nothing is copied, which is why the destination holds exactly seven bits
    // after the next call, 0100 1010 = 0x4A.
    EXPECT_FALSE(source.ReadBitStream(dest, 8));
    EXPECT_TRUE(source.GetReadError());
    EXPECT_TRUE(source.ReadBitStream(dest, 7));
    EXPECT_EQ(dest.GetNumberOfBitsUsed(), 7u);
    EXPECT_EQ(Bytes(dest), (std::vector<uint8_t>{0x4A}));

    BitStream second;
    second.Write(uint16_t(0x0102));
    second.ReadBit();
    BitStream rest;
    // Without a count the copy takes everything unread, 16 - 1 = 15 bits, and doesn't round up to
    // whole bytes.
    EXPECT_TRUE(second.ReadBitStream(rest));
    EXPECT_EQ(rest.GetNumberOfBitsUsed(), 15u);
}

TEST(BitStream, CountedCString)
{
    BitStream s;
    // The layout is a 16-bit count, then that many characters without a terminator. The size
    // passed to the reader includes the terminator that it adds.
    s.Write(uint16_t(3));
    s.WriteBytes("abc", 3);
    std::vector<char> out(65535, 'x');
    ASSERT_TRUE(s.ReadCString(out.data(), out.size()));
    EXPECT_STREQ(out.data(), "abc") << "always terminated";

    BitStream shortStream;
    // Promises ten characters and has none. The buffer still holds "abc" from the read above, so
    // the check on its first byte shows that a failure leaves an empty string behind.
    shortStream.Write(uint16_t(10));
    EXPECT_FALSE(shortStream.ReadCString(out.data(), out.size()));
    EXPECT_EQ(out[0], 0);

    // The count names more than the buffer holds (with its terminator): nothing is written past it.
    const struct
    {
        // Three characters need four bytes of buffer, and an empty string still needs one. With a
        // size of 0 there is no room even for the terminator, so the read fails and writes
        // nothing.
        uint16_t count;
        size_t size;
        bool read;
    } cases[] = {{3, 4, true}, {3, 3, false}, {0, 1, true}, {0, 0, false}, {65535, 16, false}};
    for (const auto& c : cases)
    {
        BitStream counted;
        counted.Write(c.count);
        counted.WriteBytes(std::string(c.count, 'a').data(), c.count);
        // Eight extra bytes behind the stated size act as a guard area and must keep their x.
        std::vector<char> buffer(c.size + 8, 'x');
        EXPECT_EQ(counted.ReadCString(buffer.data(), c.size), c.read) << c.count << " into " << c.size;
        EXPECT_EQ(counted.GetReadError(), !c.read) << c.count << " into " << c.size;
        for (size_t i = c.size; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 'x') << c.count << " into " << c.size << " wrote at " << i;
        // A size of 0 leaves no terminator in the buffer, so it can't be read as a string.
        if (c.size > 0)
            EXPECT_EQ(std::string(buffer.data()), c.read ? std::string(c.count, 'a') : std::string());
    }
}

TEST(BitStream, UnalignedByteRunsMatchBitByBitWrites)
{
    std::vector<uint8_t> payload(37);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(0x9D * i + 3);
    // Offset 0 is the aligned case; 1 to 7 cover each shift. The 37 bytes are no multiple of four
    // or eight, so a run handled in larger units has a remainder.
    for (uint32_t offset = 0; offset < 8; ++offset)
    {
        BitStream fast;
        BitStream slow;
        for (uint32_t i = 0; i < offset; ++i)
        {
            fast.Write1();
            slow.Write1();
        }
        fast.WriteBytes(payload.data(), uint32_t(payload.size()));
        // Writing each byte from bit 7 down to bit 0 spells out the bit order that the bulk write
        // has to reproduce.
        for (uint8_t byte : payload)
            for (int bit = 7; bit >= 0; --bit)
                (byte >> bit) & 1 ? slow.Write1() : slow.Write0();
        ASSERT_EQ(Bytes(fast), Bytes(slow)) << offset;
        std::vector<uint8_t> back(payload.size());
        fast.IgnoreBits(offset);
        ASSERT_TRUE(fast.ReadBytes(back.data(), uint32_t(back.size())));
        EXPECT_EQ(back, payload) << offset;
    }
}

TEST(BitStream, UnalignedReadsToTheVeryLastBitOfCallerBytes)
{
    const std::vector<uint8_t> received{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F};
    // Reads the vector in place. Nothing belongs to the stream behind the ninth byte, so the last
    // step must not fetch a byte from there.
    BitStream s(received.data(), uint32_t(received.size()), false);
    s.IgnoreBits(3);
    uint8_t out[9] = {};
    // 72 bits less the 3 skipped are 69, eight whole bytes and five bits. The first output byte
    // joins the low five bits of 0x12 to the top three of 0x34: 0x90 | 0x01 = 0x91.
    ASSERT_TRUE(s.ReadBits(out, 69, true));
    EXPECT_EQ(out[0], uint8_t((0x12 << 3) | (0x34 >> 5)));
    EXPECT_EQ(out[7], uint8_t((0xF0 << 3) | (0x0F >> 5)));
    EXPECT_EQ(out[8], 0x0F & 0x1F) << "the last five bits, right-aligned";
    EXPECT_EQ(s.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStream, CopyDataHandsOutTheWrittenBytes)
{
    BitStream s;
    s.Write(uint8_t(0x11));
    s.Write1();
    uint8_t* out = nullptr;
    // The return value counts bits, not bytes: 9 means two bytes, the second with only its top bit
    // in use. The buffer belongs to the caller, who releases it with delete[].
    EXPECT_EQ(s.CopyData(&out), 9u);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[1], 0x80);
    delete[] out;
}

TEST(BitStream, PrintBitsShowsOnlyWrittenBits)
{
    BitStream s;
    // Each capture is closed by GetCapturedStdout before the next one starts. The groups are one
    // byte each with a space behind them, and the six unused bits of the second byte are not
    // printed.
    testing::internal::CaptureStdout();
    s.PrintBits();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No bits\n");
    s.Write(uint8_t(0xF0));
    s.Write1();
    s.Write0();
    testing::internal::CaptureStdout();
    s.PrintBits();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "11110000 10 \n");
}

TEST(BitStream, ByteOrderHelpers)
{
    // Both answers agree with the layouts above, where integers go out lowest byte first.
    EXPECT_FALSE(BitStream::DoEndianSwap());
    EXPECT_FALSE(BitStream::IsNetworkOrder());
    const uint8_t in[3] = {1, 2, 3};
    uint8_t out[3] = {};
    // This variant writes the reversed bytes to a separate output; the one below swaps them within
    // one buffer.
    BitStream::ReverseBytes(in, out, 3);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 1);
    uint8_t buf[4] = {1, 2, 3, 4};
    BitStream::ReverseBytesInPlace(buf, 4);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(buf[3], 1);
}

// The word-at-a-time runs at an unaligned offset must put down and take up exactly the bits that writing and
// reading one bit at a time does, whatever the offset, the length and the bits already around them.
TEST(BitStreamRuns, WordRunsMatchBitByBitAtEveryOffset)
{
    uint32_t seed = 99;
    // A linear congruential generator that advances the captured seed. Unsigned arithmetic wraps,
    // so the sequence is the same on every run. The callers take the top bits, since the low ones
    // of such a generator repeat after short periods.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (uint32_t offset = 0; offset < 8; ++offset)
    {
        // The lengths lie just below, at and just above multiples of eight bytes, where a run
        // changes between whole words and single bytes.
        for (uint32_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 129u, 200u})
        {
            std::vector<uint8_t> bytes(length);
            for (uint8_t& b : bytes)
                b = uint8_t(next() >> 24);
            BitStream runs;
            BitStream bits;
            for (uint32_t i = 0; i < offset; ++i)
            {
                // Both streams get the same random bits in front, so a run that damaged the bits
                // already in its first byte would differ from the other stream.
                const bool bit = (next() >> 31) != 0;
                runs.Write(bit);
                bits.Write(bit);
            }
            runs.WriteBytes(bytes.data(), length);
            for (uint8_t b : bytes)
                for (int i = 7; i >= 0; --i)
                    bits.Write(((b >> i) & 1) != 0);
            // A set bit behind the run shows that the write position is right and that the run
            // left no stray bits where the next one goes.
            runs.Write1();
            bits.Write1();
            ASSERT_EQ(runs.GetNumberOfBitsUsed(), bits.GetNumberOfBitsUsed());
            EXPECT_EQ(0, std::memcmp(runs.GetData(), bits.GetData(), runs.GetNumberOfBytesUsed()))
                << offset << " " << length;

            // Prefilled with 0xAA so that a byte the read misses doesn't pass for a zero.
            std::vector<uint8_t> back(length, 0xAA);
            // Reads from the stream written bit by bit, so the bulk read is tested independently
            // of the bulk write. The set bit read at the end shows that the position stops right
            // behind the run.
            bits.SetReadOffset(offset);
            ASSERT_TRUE(bits.ReadBytes(back.data(), length));
            EXPECT_EQ(back, bytes) << offset << " " << length;
            EXPECT_TRUE(bits.ReadBit());
        }
    }
}

// Runs whose length is not whole bytes: the last byte's bits are its low ones on both sides, and a read of
// caller bytes up to their very last bit takes nothing beyond them.
TEST(BitStreamRuns, BitRunsOfAnyLengthMatchBitByBit)
{
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (uint32_t offset = 1; offset < 8; ++offset)
    {
        for (uint32_t bitCount : {130u, 257u, 263u, 1029u})
        {
            std::vector<uint8_t> bytes((bitCount + 7) / 8);
            for (uint8_t& b : bytes)
                b = uint8_t(next() >> 24);
            // The counts leave 2, 1, 7 and 5 bits over, never 0. A multiple of eight would make
            // the mask below clear the whole last byte, so counts added here must not be one.
            const uint32_t partial = bitCount % 8;
            // Clears the bits that are not part of the run. For 130 bits there are 17 bytes, and
            // the last keeps its low two (mask 3). The comparison after reading back needs them to
            // be zero.
            bytes.back() &= uint8_t((1u << partial) - 1);
            BitStream runs;
            BitStream bits;
            for (uint32_t i = 0; i < offset; ++i)
            {
                runs.Write0();
                bits.Write0();
            }
            runs.WriteBits(bytes.data(), bitCount, true);
            for (size_t at = 0; at < bytes.size(); ++at)
            {
                // Whole bytes start at bit 7, the last one at its highest used bit, which is bit 1
                // for 130 bits.
                const int top = at + 1 < bytes.size() ? 7 : int(partial) - 1;
                for (int i = top; i >= 0; --i)
                    bits.Write(((bytes[at] >> i) & 1) != 0);
            }
            ASSERT_EQ(runs.GetNumberOfBitsUsed(), bits.GetNumberOfBitsUsed());
            EXPECT_EQ(0, std::memcmp(runs.GetData(), bits.GetData(), runs.GetNumberOfBytesUsed()))
                << offset << " " << bitCount;

            // Over the written bytes themselves, so the read ends on the last bit of the last byte.
            const std::vector<uint8_t> received(bits.GetData(), bits.GetData() + bits.GetNumberOfBytesUsed());
            // For each count one offset fills the last byte completely, such as 6 + 130 = 136 bits
            // in 17 bytes. There the run has no padding behind it, and the stream reads the vector
            // without a copy.
            BitStream over(received.data(), uint32_t(received.size()), false);
            over.IgnoreBits(offset);
            // The 0xAA fill also checks that the unused upper bits of the last byte are set to
            // zero by the read.
            std::vector<uint8_t> back(bytes.size(), 0xAA);
            ASSERT_TRUE(over.ReadBits(back.data(), bitCount, true));
            EXPECT_EQ(back, bytes) << offset << " " << bitCount;
        }
    }
}
