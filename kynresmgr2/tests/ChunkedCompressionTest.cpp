/*
 * Checks the chunked format: a magic, then chunks that each hold a four-byte length and a zlib
 * stream. Pattern supplies repeatable input, while Magic, ZlibStream and AppendChunk assemble data
 * by hand, so that the tests can feed in malformed data as well. The tests cover round trips, the
 * splitting into chunks, the refusal of corrupt data, and the bound on output and memory.
 */
#include "kynresmgr2/ChunkedCompression.h"

#include "kynutil/testing/KynPeakMemory.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// The seed is fixed, so a failure repeats with the same bytes. Bytes 0 to 63 are 0, 64 to 127 are
// noise, 128 to 191 are 1, and so on.
std::vector<uint8_t> Pattern(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i)
    {
        // Half noise, half runs, so the chunks neither vanish nor grow much.
        state = state * 1103515245u + 12345u;
        // The noise comes from bits 16 to 23, because the low bits of such a generator repeat
        // after a short period.
        bytes[i] = (i / 64) % 2 ? static_cast<uint8_t>(state >> 16) : static_cast<uint8_t>(i / 128);
    }
    return bytes;
}

// The length is written low byte first and does not count its own four bytes: a stream of 300
// bytes starts with 44, 1, 0, 0.
void AppendChunk(std::vector<uint8_t>& out, const std::vector<uint8_t>& stream)
{
    const uint32_t length = static_cast<uint32_t>(stream.size());
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    }
    out.insert(out.end(), stream.begin(), stream.end());
}

std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& input)
{
    // size goes in as the room available and comes back as the bytes written. compressBound covers
    // the worst case, so the buffer cannot be too small.
    uLongf size = compressBound(static_cast<uLong>(input.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, input.data(), static_cast<uLong>(input.size()));
    out.resize(size);
    return out;
}

std::vector<uint8_t> Magic()
{
    return std::vector<uint8_t>(std::begin(ChunkedCompression::kMagic), std::end(ChunkedCompression::kMagic));
}
} // namespace

TEST(ChunkedCompressionTest, RoundTripKeepsEveryByteAcrossChunkBoundaries)
{
    // Nothing, a single byte, exactly one full chunk, one byte into a second chunk, and a size
    // that needs several chunks.
    for (size_t size : {size_t{0}, size_t{1}, ChunkedCompression::kChunkInputBytes,
                        ChunkedCompression::kChunkInputBytes + 1, size_t{600000}})
    {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> input = Pattern(size);
        const std::vector<uint8_t> packed = CompressChunked(input.data(), input.size());
        ASSERT_TRUE(ChunkedCompression::HasMagic(packed.data(), packed.size()));
        std::vector<uint8_t> output;
        ASSERT_TRUE(UncompressChunked(packed.data(), packed.size(), output, input.size()));
        EXPECT_EQ(output, input);
        // For an empty input, size() - 1 would wrap to the largest size_t and be no limit at all.
        if (size > 0)
        {
            bool tooLarge = false;
            EXPECT_FALSE(
                UncompressChunked(packed.data(), packed.size(), output, input.size() - 1, &tooLarge));
            EXPECT_TRUE(tooLarge) << "one byte more than expected";
            EXPECT_TRUE(output.empty());
        }
    }
}

// Two full chunks and 10 bytes over must give three chunks. The loop walks the lengths alone,
// without inflating anything.
TEST(ChunkedCompressionTest, ChunksHoldAtMostTheChunkInput)
{
    const std::vector<uint8_t> input = Pattern(ChunkedCompression::kChunkInputBytes * 2 + 10);
    const std::vector<uint8_t> packed = CompressChunked(input.data(), input.size());
    size_t offset = sizeof(ChunkedCompression::kMagic);
    int chunks = 0;
    while (offset < packed.size())
    {
        // The bytes are promoted to int before shifting. The top one is cast first, because
        // shifting it by 24 could reach the sign bit.
        const uint32_t length = packed[offset] | packed[offset + 1] << 8 | packed[offset + 2] << 16 |
                                static_cast<uint32_t>(packed[offset + 3]) << 24;
        offset += 4 + length;
        ++chunks;
    }
    // Landing exactly on the end shows that the lengths account for every byte after the magic.
    EXPECT_EQ(offset, packed.size());
    EXPECT_EQ(chunks, 3);
}

TEST(ChunkedCompressionTest, CorruptInputIsRefusedAndLeavesNothing)
{
    const std::vector<uint8_t> good = []
    {
        const std::vector<uint8_t> input = Pattern(1000);
        return CompressChunked(input.data(), input.size());
    }();
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'x';
    // The length still names the full stream, but its last three bytes are gone.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    // One byte stands where a four-byte length is needed.
    std::vector<uint8_t> shortLength = Magic();
    shortLength.push_back(7);
    std::vector<uint8_t> lengthPastEnd = Magic();
    AppendChunk(lengthPastEnd, {1, 2, 3});
    // The length says 3 and two bytes follow.
    lengthPastEnd.resize(lengthPastEnd.size() - 1);
    std::vector<uint8_t> notZlib = Magic();
    AppendChunk(notZlib, {1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<uint8_t> emptyChunk = Magic();
    AppendChunk(emptyChunk, {});
    // A valid zlib stream with a correct length, refused because it inflates to one byte more than
    // a chunk may hold.
    std::vector<uint8_t> oversizedChunk = Magic();
    AppendChunk(oversizedChunk, ZlibStream(Pattern(ChunkedCompression::kChunkInputBytes + 1)));
    std::vector<uint8_t> trailingGarbage = good;
    trailingGarbage.push_back(0);

    const struct
    {
        const char* name;
        const std::vector<uint8_t>& bytes;
    } cases[] = {{"bad magic", badMagic},
                 {"truncated stream", truncated},
                 {"short length", shortLength},
                 {"length past end", lengthPastEnd},
                 {"not zlib", notZlib},
                 {"empty chunk", emptyChunk},
                 {"oversized chunk", oversizedChunk},
                 {"trailing byte", trailingGarbage}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both outputs start with the wrong values, so the checks below fail unless the call
        // clears them. SIZE_MAX rules out the caller's limit as the reason for the refusal.
        std::vector<uint8_t> output{9, 9};
        bool tooLarge = true;
        EXPECT_FALSE(UncompressChunked(c.bytes.data(), c.bytes.size(), output, SIZE_MAX, &tooLarge));
        EXPECT_TRUE(output.empty());
        EXPECT_FALSE(tooLarge);
    }
}

// About 1 MiB of 277-byte chunks that each inflate to a whole chunk input: 933 MiB if nothing bounds it. The
// output stops at what the caller expects, and the program never holds much more than that.
TEST(ChunkedCompressionTest, InflationPastWhatTheCallerExpectsIsRefusedWithinTheExpectedMemory)
{
    const std::vector<uint8_t> zeros(ChunkedCompression::kChunkInputBytes, 0);
    uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
    std::vector<uint8_t> chunk(packedSize);
    compress2(chunk.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size()), Z_BEST_COMPRESSION);
    chunk.resize(packedSize);
    std::vector<uint8_t> bomb = Magic();
    while (bomb.size() < (size_t{1} << 20))
    {
        AppendChunk(bomb, chunk);
    }
    // Each chunk takes 277 + 4 = 281 bytes, so 1 MiB holds about 3732 of them, and at 256 KiB each
    // they inflate to 933 MiB.
    const size_t chunks = (bomb.size() - sizeof(ChunkedCompression::kMagic)) / (chunk.size() + 4);
    // Guards the test itself: if the data inflated to little, the memory check below would prove
    // nothing.
    ASSERT_GT(chunks * ChunkedCompression::kChunkInputBytes, size_t{900} << 20);

    // 16 MiB is 64 chunks of 256 KiB, so the 65th goes past the limit.
    const size_t expected = size_t{16} << 20;
    const KynPeakMemory::Result refused = KynPeakMemory::Measure(
        [&]
        {
            // The output lives inside the measured call, so its growth counts towards the peak.
            // The packed data was built before.
            std::vector<uint8_t> output;
            bool tooLarge = false;
            const bool read = UncompressChunked(bomb.data(), bomb.size(), output, expected, &tooLarge);
            return !read && tooLarge && output.empty();
        });
    ASSERT_TRUE(refused.measured);
    EXPECT_TRUE(refused.answer) << "refused as too large, nothing kept";
    // The upper bound of 32 MiB leaves room for a buffer that is copied as it grows, and is still
    // far below 933 MiB. The lower bound of 8 MiB fails if the measurement missed the inflating.
    EXPECT_LT(refused.peakBytes, 2 * expected) << "held " << refused.peakBytes << " bytes";
    EXPECT_GT(refused.peakBytes, expected / 2) << "the measure sees the expected bytes inflated";

    // The same chunks, as many as the caller expects, read whole.
    std::vector<uint8_t> output;
    std::vector<uint8_t> fits = Magic();
    // 64 chunks inflate to exactly the expected size, which shows that the limit itself is still
    // accepted.
    for (int i = 0; i < 64; ++i)
    {
        AppendChunk(fits, chunk);
    }
    ASSERT_TRUE(UncompressChunked(fits.data(), fits.size(), output, expected));
    EXPECT_EQ(output.size(), expected);
}
