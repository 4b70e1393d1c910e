// How fast a character reads its replicated state, against copying the same bytes.
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "gamemessages/BitStream.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A construction with every block, as a character arrives: appearance, times, a custom build, GM rights,
// an activity and a guild with its name.
void WriteConstruction(BitStream& out)
{
    // The stream carries no field names, so the order and width of each write must match what
    // Unserialize reads. The int32_t loop variable fixes the width of these ten values.
    for (int32_t value : {4, 3, 1, 2, 1, 5, 6, 9, 11, 13})
    {
        out.Write(value);
    }
    out.Write(int64_t{77});
    out.Write(int64_t{1600000000});
    out.Write(int64_t{1600000100});
    out.Write(true);
    const std::u16string build = u"1000+2000+3000";
    // The length goes first, in 16 bits: 14 for this build. The guild name below has an 8-bit
    // length instead, 16 for its text.
    out.Write(static_cast<uint16_t>(build.size()));
    for (char16_t unit : build)
    {
        out.Write(static_cast<uint16_t>(unit));
    }
    out.Write(false);
    out.Write(true);
    out.Write(true);
    out.Write(false);
    out.Write(uint8_t{9});
    out.Write(false);
    out.Write(uint8_t{0});
    out.Write(true);
    out.Write(int32_t{2});
    out.Write(true);
    out.Write(uint64_t{44});
    const std::u16string guild = u"The Brick Layers";
    out.Write(static_cast<uint8_t>(guild.size()));
    for (char16_t unit : guild)
    {
        out.Write(static_cast<uint16_t>(unit));
    }
}

const KYNMannikColors& Colours()
{
    // Built on the first call and kept for the whole run, so the pointer given to the character
    // stays valid.
    static const KYNMannikColors colours{GameDataReader()};
    return colours;
}

void BM_CharacterUnserializeConstruction(benchmark::State& state)
{
    KYNInterfaceTable table;
    // One character serves the whole loop: only the first pass meets a fresh one, the later passes
    // read the same state over it.
    KYNCharacterComponent character(&table, &Colours());
    BitStream stream;
    WriteConstruction(stream);
    const uint32_t bytes = stream.GetNumberOfBytesUsed();
    for (auto _ : state)
    {
        // Without the rewind the second pass would start at the end of the stream and find nothing
        // to read.
        stream.ResetReadPointer();
        character.Unserialize(stream, true);
        benchmark::ClobberMemory();
    }
    // Both benchmarks report bytes per second over the same construction, which makes their rates
    // comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_CharacterUnserializeConstruction);

void BM_MemcpyOfTheSameBytes(benchmark::State& state)
{
    BitStream stream;
    WriteConstruction(stream);
    const uint32_t bytes = stream.GetNumberOfBytesUsed();
    std::vector<uint8_t> target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), stream.GetData(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_MemcpyOfTheSameBytes);
} // namespace
