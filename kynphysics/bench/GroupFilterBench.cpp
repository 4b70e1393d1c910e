// The pair rule of the collision filter against Bullet's plain group-and-mask test, over the same
// pseudo-random words.
#include "kynphysics/PeGroupFilter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Words as the broad phase pairs them: mostly plain groups, some tagged, a few zero and set-form words.
std::vector<uint32_t> Words()
{
    std::vector<uint32_t> words;
    uint32_t seed = 12345;
    for (int i = 0; i < 1024; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t group = 1 + (seed >> 8) % 26;
        const uint32_t kind = (seed >> 24) % 32;
        words.push_back(kind == 0 ? 0u : kind == 1 ? 0x4000449u : kind < 6 ? group | 0x8000000u : group);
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

// Bullet's own broad-phase test: each word carries a group bit and the mask of groups it collides with.
void GroupAndMaskTest(benchmark::State& state)
{
    struct GroupMask
    {
        uint32_t group;
        uint32_t mask;
    };
    PeGroupFilter* filter = PeGroupFilter::CreateDefault();
    std::vector<GroupMask> words;
    for (uint32_t word : Words())
    {
        const uint32_t group = (word & PeGroupFilter::kGroupBits) - 1u;
        words.push_back({1u << (group & 31u), filter->GetGroupRow(static_cast<int32_t>(group))});
    }
    filter->removeReference();
    size_t i = 0;
    for (auto _ : state)
    {
        const GroupMask& a = words[i & 1023];
        const GroupMask& b = words[(i + 7) & 1023];
        benchmark::DoNotOptimize((a.group & b.mask) != 0 && (b.group & a.mask) != 0);
        ++i;
    }
}
BENCHMARK(GroupAndMaskTest);
} // namespace
