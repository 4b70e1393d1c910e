// The pair rule of the collision filter against the plainest filter there is (a group bit and a mask), over
// the same pseudo-random mix of plain, tagged and set-form words.
#include "kynphysics/PeGroupFilter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
std::vector<uint32_t> Words()
{
    std::vector<uint32_t> words;
    uint32_t seed = 12345;
    for (int i = 0; i < 1024; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t group = 1 + (seed >> 8) % 26;
        const uint32_t kind = (seed >> 24) % 8;
        words.push_back(kind == 0 ? 0x4000449u : kind == 1 ? group | 0x8000000u : group);
    }
    return words;
}

void GroupFilterPairRule(benchmark::State& state)
{
    PeGroupFilter* filter = PeGroupFilter::CreateDefault();
    const std::vector<uint32_t> words = Words();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(filter->IsCollisionEnabled(words[i & 1023], words[(i + 7) & 1023]));
        ++i;
    }
    filter->removeReference();
}
BENCHMARK(GroupFilterPairRule);

void GroupAndMaskTest(benchmark::State& state)
{
    uint32_t masks[32];
    PeGroupFilter* filter = PeGroupFilter::CreateDefault();
    for (int g = 0; g < 32; ++g)
        masks[g] = filter->GetGroupRow(g);
    filter->removeReference();
    const std::vector<uint32_t> words = Words();
    size_t i = 0;
    for (auto _ : state)
    {
        const uint32_t a = words[i & 1023];
        const uint32_t b = words[(i + 7) & 1023];
        benchmark::DoNotOptimize((masks[(a - 1) & 31] & (1u << ((b - 1) & 31))) != 0);
        ++i;
    }
}
BENCHMARK(GroupAndMaskTest);
} // namespace
