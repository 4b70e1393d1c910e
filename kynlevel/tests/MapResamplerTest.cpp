/*
 * Resamples small maps whose results can be worked out by hand. The table cases go through the
 * float and the byte version with the same numbers, while the later tests take up rounding and
 * clamping of bytes, a single filter pass with three taps, and destinations that gather no weight.
 */
#include "kynlevel/MapResampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// One tap of weight one leaves each sample as it is, so the results show only the interpolation or
// the point sampling.
const float kOneTap[] = {1.0f};

struct ResampleCase
{
    std::string name;
    uint32_t sourceWidth;
    uint32_t sourceHeight;
    uint32_t channels;
    // Samples run row by row with the channels of a sample side by side, which makes width *
    // height * channels values.
    std::vector<float> source;
    uint32_t width;
    uint32_t height;
    std::vector<float> expected;
};
} // namespace

TEST(MapResamplerTest, OneTapKernelInterpolatesUpAndPointSamplesDown)
{
    // Doubling {0, 100} to four reads the source at 0, 0.5, 1 and 1.5. The first three give 0, 50
    // and 100, and the last has no right neighbour to blend with, so it stays 100. Halving four
    // samples reads at 0 and 2, giving 10 and 30 without averaging.
    const std::vector<ResampleCase> cases = {
        {"doubling along x", 2, 1, 1, {0, 100}, 4, 1, {0, 50, 100, 100}},
        {"doubling along y", 1, 2, 1, {0, 100}, 1, 4, {0, 50, 100, 100}},
        {"halving takes every second from the first", 4, 1, 1, {10, 20, 30, 40}, 2, 1, {10, 30}},
        {"halving both ways",
         4,
         4,
         1,
         {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33},
         2,
         2,
         {0, 2, 20, 22}},
        {"same size copies, channels apart",
         3,
         2,
         2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         3,
         2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"doubling two channels", 2, 1, 2, {0, 200, 100, 0}, 4, 1, {0, 200, 50, 100, 100, 0, 100, 0}},
    };
    for (const ResampleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No expected value is negative, so an element left unwritten shows up as -1.
        std::vector<float> out(size_t{c.width} * c.height * c.channels, -1.0f);
        ResampleFloatMap(c.source.data(), c.sourceWidth, c.sourceHeight, out.data(), c.width, c.height,
                         kOneTap, 1, c.channels);
        EXPECT_EQ(out, c.expected);

        // Every value in the table is a whole number from 0 to 255, so the conversion loses
        // nothing and one expected row serves both versions.
        std::vector<uint8_t> bytes(c.source.begin(), c.source.end());
        std::vector<uint8_t> byteOut(out.size(), 0xAB);
        ResampleByteMap(bytes.data(), c.sourceWidth, c.sourceHeight, byteOut.data(), c.width, c.height,
                        kOneTap, 1, c.channels);
        EXPECT_EQ(byteOut, std::vector<uint8_t>(c.expected.begin(), c.expected.end()));
    }
}

TEST(MapResamplerTest, ByteResultsKeepTheirWholePart)
{
    // 0 and 255 tripled: 85 and 170 exactly in reals, a hair below in single precision, so the truncation
    // shows; an oversized kernel still cannot leave the byte range.
    const uint8_t source[] = {0, 255};
    uint8_t out[6] = {};
    ResampleByteMap(source, 2, 1, out, 6, 1, kOneTap, 1, 1);
    EXPECT_EQ(out[0], 0);
    // Destination 4 reads the source at 4 * 2 / 6 = 1.33, beyond the last sample, and so repeats
    // 255.
    EXPECT_EQ(out[4], 255);
    EXPECT_LE(out[1], 85);
    EXPECT_GE(out[1], 84);

    const float sharpen[] = {-1.0f, 3.0f, -1.0f};
    const uint8_t edge[] = {0, 0, 255, 255};
    uint8_t sharp[4] = {};
    // The weights add up to 1. Destination 1 sums to 0 + 0 - 255 = -255 and must clamp to 0;
    // destination 2 sums to 0 + 765 - 255 = 510 and must clamp to 255.
    ResampleByteMap(edge, 4, 1, sharp, 4, 1, sharpen, 3, 1);
    EXPECT_EQ(sharp[1], 0);
    EXPECT_EQ(sharp[2], 255);
}

TEST(MapResamplerTest, AFilterPassUsesTheKernelAroundTheSourceSample)
{
    // Three taps of a same-size pass: offsets -1, 0, +1; at the ends the missing tap drops out of the
    // weights.
    const float box[] = {1.0f, 1.0f, 1.0f};
    const float source[] = {0, 30, 60, 90};
    float out[4] = {};
    // The left end averages two samples, (0 + 30) / 2 = 15, and the right end (60 + 90) / 2 = 75;
    // dividing by three there would give 10 and 50.
    FilterPass(source, 4, 1, out, 4, 1, box, 3, false, 1);
    EXPECT_FLOAT_EQ(out[0], 15.0f);
    EXPECT_FLOAT_EQ(out[1], 30.0f);
    EXPECT_FLOAT_EQ(out[2], 60.0f);
    EXPECT_FLOAT_EQ(out[3], 75.0f);
}

TEST(MapResamplerTest, ADestinationWithoutWeightGetsZero)
{
    const float none[] = {0.0f};
    const float source[] = {5, 6, 7, 8};
    float out[4] = {-1, -1, -1, -1};
    // The weights sum to zero, so dividing by them would give NaN instead of the expected 0.
    ResampleFloatMap(source, 2, 2, out, 2, 2, none, 1, 1);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(4, 0.0f));

    float fromNothing[2] = {-1, -1};
    // The pointer is valid but the size says there are no samples, so a 5 in the result would mean
    // the size was ignored.
    ResampleFloatMap(source, 0, 0, fromNothing, 2, 1, kOneTap, 1, 1);
    EXPECT_EQ(fromNothing[0], 0.0f);
    EXPECT_EQ(fromNothing[1], 0.0f);
}
