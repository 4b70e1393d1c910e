#include "gamemessages/BitStream.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kBlock = 4096;

std::vector<uint8_t> Payload(uint32_t length = kBlock)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(i * 31 + 7);
    return bytes;
}

// The runs' cases move one block of bytes in runs of the case's length; a run longer than the block is
// the block.
uint32_t RunsBlock(uint32_t run)
{
    return std::max(kBlock, run);
}

void CopyBytes(uint8_t* to, const uint8_t* from, uint32_t length)
{
    std::memcpy(to, from, length);
}

// One run copied as 64-bit words by a plain loop, which the compiler vectorises. Kept from being turned
// into a call of memcpy, so that it stays the fast copy it stands for where glibc's is slow.
__attribute__((noinline, optimize("no-tree-loop-distribute-patterns"))) void
CopyWords(uint8_t* to, const uint8_t* from, uint32_t length)
{
    for (uint32_t i = 0; i < length / 8; ++i)
    {
        uint64_t word;
        std::memcpy(&word, from + i * 8, 8);
        std::memcpy(to + i * 8, &word, 8);
    }
}

// The references: the same bytes copied in runs of the case's length, there and back, as a stream writes
// them and reads them again; by glibc's memcpy and by the word loop.
template <void (*Copy)(uint8_t*, const uint8_t*, uint32_t)> void CopyRuns(benchmark::State& state)
{
    const uint32_t run = uint32_t(state.range(0));
    const uint32_t block = RunsBlock(run);
    const auto in = Payload(block);
    std::vector<uint8_t> middle(block);
    std::vector<uint8_t> out(block);
    for (auto _ : state)
    {
        for (uint32_t at = 0; at + run <= block; at += run)
            Copy(middle.data() + at, in.data() + at, run);
        benchmark::ClobberMemory();
        for (uint32_t at = 0; at + run <= block; at += run)
            Copy(out.data() + at, middle.data() + at, run);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * block);
}

void BM_Memcpy(benchmark::State& state)
{
    CopyRuns<CopyBytes>(state);
}

void BM_WordCopy(benchmark::State& state)
{
    CopyRuns<CopyWords>(state);
}

// Runs of the case's length, written then read back at bit offset 3: the shifting path of both sides.
void BM_UnalignedRuns(benchmark::State& state)
{
    const uint32_t run = uint32_t(state.range(0));
    const uint32_t block = RunsBlock(run);
    const auto in = Payload(block);
    std::vector<uint8_t> out(block);
    BitStream s;
    for (auto _ : state)
    {
        s.Reset();
        s.Write1();
        s.Write1();
        s.Write1();
        for (uint32_t at = 0; at + run <= block; at += run)
            s.WriteBytes(in.data() + at, run);
        s.SetReadOffset(3);
        for (uint32_t at = 0; at + run <= block; at += run)
            s.ReadBytes(out.data() + at, run);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * block);
}

// Write and read back one block at a bit offset: 0 is the aligned path, the others the shifting path.
void BM_WriteBytes(benchmark::State& state)
{
    const auto in = Payload();
    const uint32_t offset = uint32_t(state.range(0));
    BitStream s;
    for (auto _ : state)
    {
        s.Reset();
        for (uint32_t i = 0; i < offset; ++i)
            s.Write1();
        s.WriteBytes(in.data(), kBlock);
        benchmark::DoNotOptimize(s.GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlock);
}

void BM_ReadBytes(benchmark::State& state)
{
    const auto in = Payload();
    const uint32_t offset = uint32_t(state.range(0));
    BitStream s;
    for (uint32_t i = 0; i < offset; ++i)
        s.Write1();
    s.WriteBytes(in.data(), kBlock);
    std::vector<uint8_t> out(kBlock);
    for (auto _ : state)
    {
        s.SetReadOffset(offset);
        benchmark::DoNotOptimize(s.ReadBytes(out.data(), kBlock));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlock);
}

// The shape of a typical payload: a bool followed by 32- and 64-bit fields, so nothing is aligned.
void BM_SmallFields(benchmark::State& state)
{
    BitStream s;
    for (auto _ : state)
    {
        s.Reset();
        s.Write(true);
        s.Write(int32_t(42));
        s.Write(uint64_t(0x123456789ull));
        s.Write(1.5f);
        bool b = false;
        int32_t i = 0;
        uint64_t u = 0;
        float f = 0;
        s.ReadBool(b);
        s.Read(i);
        s.Read(u);
        s.Read(f);
        benchmark::DoNotOptimize(f);
    }
}
} // namespace

// The runs and their references are timed several times and compared by their medians: on a loaded machine
// one run moves by more than the margin the ratios are kept within.
constexpr int kRepetitions = 7;
BENCHMARK(BM_Memcpy)
    ->Arg(8)
    ->Arg(64)
    ->Arg(4096)
    ->Arg(65536)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WordCopy)
    ->Arg(8)
    ->Arg(64)
    ->Arg(4096)
    ->Arg(65536)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UnalignedRuns)
    ->Arg(8)
    ->Arg(64)
    ->Arg(4096)
    ->Arg(65536)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteBytes)->Arg(0)->Arg(3);
BENCHMARK(BM_ReadBytes)->Arg(0)->Arg(3);
BENCHMARK(BM_SmallFields);

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_UnalignedRuns/8", "BM_Memcpy/8"},
                                 {"BM_UnalignedRuns/64", "BM_Memcpy/64"},
                                 {"BM_UnalignedRuns/4096", "BM_Memcpy/4096"},
                                 {"BM_UnalignedRuns/65536", "BM_Memcpy/65536"},
                                 {"BM_UnalignedRuns/8", "BM_WordCopy/8"},
                                 {"BM_UnalignedRuns/64", "BM_WordCopy/64"},
                                 {"BM_UnalignedRuns/4096", "BM_WordCopy/4096"},
                                 {"BM_UnalignedRuns/65536", "BM_WordCopy/65536"},
                                 {"BM_PropertyDataDecode", "BM_PropertyDataRawReads"}});
}
