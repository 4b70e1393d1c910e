/*
 * Checks small helpers: size-prefixed blocks in a C stream, a histogram, the adding of client
 * counters to named values, and Base64 text. The block tests compare the bytes that end up in the
 * file, then use streams that are full or cannot seek to see that Finish reports it.
 */
#include "kynutil/Histogram.h"
#include "kynutil/KynBase64.h"
#include "kynutil/KynClientStats.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/SizePrefixedBlock.h"
#include "kynutil/testing/FailingFile.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstdio>
#include <vector>

#include <unistd.h>

namespace
{

std::vector<unsigned char> ContentsOf(FILE* file)
{
    std::vector<unsigned char> bytes;
    // Rewinding also permits the switch from writing to reading on the same stream.
    std::rewind(file);
    // The int keeps a byte of 0xFF apart from EOF.
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

} // namespace

TEST(SizePrefixedBlockTest, SizeCountsTheBytesAfterThePlaceholder)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(nullptr, file);
    std::fputs("AB", file);
    SizePrefixedBlock outer(file);
    std::fputs("xyz", file);
    // A block inside a block: the outer size counts the three letters and the inner four-byte
    // placeholder, 3 + 4 = 7, while the inner size stays 0.
    SizePrefixedBlock empty(file);
    empty.Finish();
    outer.Finish();
    // A second Finish must neither alter the size nor move the position.
    outer.Finish();
    EXPECT_EQ(std::ftell(file), 2 + 4 + 3 + 4) << "left at the end of the file";
    std::fputs("!", file);
    EXPECT_EQ((std::vector<unsigned char>{'A', 'B', 7, 0, 0, 0, 'x', 'y', 'z', 0, 0, 0, 0, '!'}),
              ContentsOf(file));
    std::fclose(file);

    SizePrefixedBlock none(nullptr);
    none.Finish();
}

// A size that cannot be put where its placeholder stands would shift every later block for the reader: the
// block answers false, so that the saver discards the file.
TEST(SizePrefixedBlockTest, APlaceholderOrSizeThatMissesTheFileFailsTheBlock)
{
    FailingFile whole;
    SizePrefixedBlock kept(whole.Get());
    std::fputs("xy", whole.Get());
    EXPECT_TRUE(kept.Finish());
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 'x', 'y'}), whole.Bytes());

    // There is room for two bytes, but the placeholder needs four.
    FailingFile full(2);
    SizePrefixedBlock cut(full.Get());
    EXPECT_FALSE(cut.Finish()) << "the placeholder did not fit";

    // A pipe cannot seek back to the placeholder.
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    FILE* pipeFile = fdopen(ends[1], "wb");
    ASSERT_NE(nullptr, pipeFile);
    SizePrefixedBlock unseekable(pipeFile);
    std::fputs("xy", pipeFile);
    EXPECT_FALSE(unseekable.Finish());
    // This closes ends[1] as well, which the stream owns. The read end stays open until then,
    // since flushing into a pipe without a reader would raise SIGPIPE.
    std::fclose(pipeFile);
    close(ends[0]);
}

TEST(HistogramTest, BinsTotalsAndWeights)
{
    Histogram histogram(3);
    histogram.AddToBin(0, 2);
    histogram.AddToBin(2, 6);
    histogram.AddToBin(1, 3);
    histogram.SubtractFromBin(1, 1);
    // Bins 3 and -1 lie outside the three bins and are ignored, so the total is 2 + 2 + 6 = 10.
    histogram.AddToBin(3, 100);
    histogram.AddToBin(-1, 100);
    EXPECT_EQ(3, histogram.BinCount());
    EXPECT_EQ(10, histogram.Total());
    EXPECT_FLOAT_EQ(0.6f, histogram.Fraction(2));
    // MaxBin gives the count of the fullest bin, not its index, which is 2.
    EXPECT_EQ(6, histogram.MaxBin());
    EXPECT_FLOAT_EQ((1 * 2 + 2 * 2 + 3 * 6) / 3.0f - 1.0f, histogram.WeightedIndex());
    EXPECT_FLOAT_EQ(0.0f, histogram.Fraction(7));
    EXPECT_FLOAT_EQ(0.0f, Histogram(2).Fraction(0)) << "no counts: no division by zero";
    EXPECT_FLOAT_EQ(0.0f, Histogram(0).WeightedIndex());
}

TEST(ClientStatsTest, AddsToHeldKeysOrCreatesAll)
{
    KynClientStats stats;
    stats.da = 5;
    stats.ba = 1ll << 40;
    stats.ac = 2.9f;
    stats.gc = 7;
    stats.di = true;

    KynNameValue held;
    held.SetInt32(u"da", 10);
    held.SetInt32(u"ac", 1);
    // Without creation only the keys already held change: da becomes 10 + 5 = 15, ac becomes 1 + 2
    // = 3.
    AddClientStatsToNameValue(stats, held, false);
    EXPECT_EQ(15, held.GetInt32(u"da"));
    EXPECT_EQ(3, held.GetInt32(u"ac")) << "floating counters are truncated before the addition";
    EXPECT_FALSE(held.HasKey(u"ba"));
    EXPECT_FALSE(held.HasKey(u"di"));

    KynNameValue all;
    AddClientStatsToNameValue(stats, all, true);
    // The first call creates the keys, the second adds to them, so the numbers double.
    AddClientStatsToNameValue(stats, all, true);
    EXPECT_EQ(38u, all.Size());
    EXPECT_EQ(2ll << 40, all.GetInt64(u"ba"));
    EXPECT_EQ(14, all.GetInt32(u"gc"));
    EXPECT_TRUE(all.GetBool(u"di")) << "the flag is set, not added";
}

// The network client's figures are unsigned and can pass the signed range: they wrap when added and a
// floating counter beyond it is held at the bound, never an undefined conversion.
TEST(ClientStatsTest, FiguresBeyondTheSignedRangeStayDefined)
{
    KynClientStats stats;
    stats.bc = 5e9f;
    stats.bd = -5e9f;
    stats.aa = INT32_MAX;
    KynNameValue values;
    values.SetInt32(u"aa", 1);
    AddClientStatsToNameValue(stats, values, true);
    EXPECT_EQ(INT32_MAX, values.GetInt32(u"bc"));
    EXPECT_EQ(INT32_MIN, values.GetInt32(u"bd"));
    // INT32_MAX + 1 wraps round to the lowest value.
    EXPECT_EQ(INT32_MIN, values.GetInt32(u"aa"));
}

TEST(Base64EncodeStringTest, EncodesTheTextsBytes)
{
    // The explicit length keeps the zero byte, at which a plain C string would end.
    EXPECT_EQ("UVZDRgBh", Base64EncodeString(std::string("QVCF\0a", 6)));
    EXPECT_EQ("", Base64EncodeString(""));
}
