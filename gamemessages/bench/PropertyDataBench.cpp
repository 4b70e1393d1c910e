/*
 * Times the decoding of a property record against plain 32-bit reads of the same bits. Both
 * benchmarks share one encoded stream and rewind its read pointer in each iteration, since reading
 * advances it.
 */
#include "gamemessages/BitStream.h"
#include "gamemessages/PropertyData.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr uint32_t kPoints = 1000;

BitStream& EncodedRecord()
{
    static BitStream encoded;
    // An empty stream means this is the first call; later calls return the record already encoded.
    if (encoded.GetNumberOfBitsUsed() == 0)
    {
        PropertyData d;
        d.name = u"Bench property";
        d.templateName = u"Template";
        for (uint32_t i = 0; i < kPoints; ++i)
            d.points.emplace_back(float(i), float(i) * 0.5f, -float(i));
        d.Serialize(encoded);
    }
    return encoded;
}

// The record's decode of 1,000 points, against the reference below.
void BM_PropertyDataDecode(benchmark::State& state)
{
    BitStream& s = EncodedRecord();
    PropertyData d;
    for (auto _ : state)
    {
        s.ResetReadPointer();
        benchmark::DoNotOptimize(d.Unserialize(s));
        benchmark::DoNotOptimize(d.points.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

// The reference: the same bits read straight from the stream, each value into one variable.
void BM_PropertyDataRawReads(benchmark::State& state)
{
    BitStream& s = EncodedRecord();
    const uint32_t bits = s.GetNumberOfBitsUsed();
    for (auto _ : state)
    {
        s.ResetReadPointer();
        uint32_t word = 0;
        // A tail shorter than 32 bits stays unread: 100 bits give three reads and leave 4.
        for (uint32_t at = 0; at + 32 <= bits; at += 32)
        {
            s.Read(word);
            benchmark::DoNotOptimize(word);
        }
    }
    // Counted in points, not words, so that both rates compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
} // namespace

// The main function in BitStreamBench.cpp pairs these two by name for a ratio, so a rename must be
// made there too.
BENCHMARK(BM_PropertyDataDecode);
BENCHMARK(BM_PropertyDataRawReads);
