// How long the replica manager's ordering of 2,000 ghosted objects takes when each is weighed by its ghost
// component, against a plain sort of as many integers.
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/character/KYNGhostComponent.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr int kReplicas = 2000;
// Only bit 59 is set. Adding an index up to 1,999 changes just the low eleven bits, so the ids
// stay distinct and keep that bit.
constexpr KYNOBJID kReplicated = 0x0800000000000000ull;

void BM_SortByGhostPriority(benchmark::State& state)
{
    KYNInterfaceTable table;
    std::vector<std::unique_ptr<KYNGameObject>> objects;
    std::vector<KYNGhostComponent*> ghosts;
    for (int i = 0; i < kReplicas; ++i)
    {
        auto object = std::make_unique<KYNGameObject>(kReplicated + i, KynNameValue(), -1, 0, &table);
        // Indices 0, 10, 20 and so on become characters, 200 of the 2,000.
        object->SetIsCharacter(i % 10 == 0);
        auto ghost = std::make_unique<KYNGhostComponent>(&table);
        ghosts.push_back(ghost.get());
        object->AddComponent(std::move(ghost));
        object->StartComponent(ghosts.back());
        objects.push_back(std::move(object));
    }
    // The viewer is the first object, itself a character, and it is also weighed against itself in
    // the loop.
    const KYNGhostComponent* viewer = ghosts[0];
    std::vector<std::pair<float, KYNGhostComponent*>> order(kReplicas);
    for (auto _ : state)
    {
        // Refilling the pairs in index order is part of the measured time, and it keeps a pass
        // from sorting what the last one left sorted. The second argument runs from 0 to 6.
        for (int i = 0; i < kReplicas; ++i)
        {
            order[static_cast<size_t>(i)] = {
                ghosts[static_cast<size_t>(i)]->GetSortPriorityValue(viewer, static_cast<uint32_t>(i % 7)),
                ghosts[static_cast<size_t>(i)]};
        }
        // Highest priority first. Only the float is compared, so objects of equal priority may end
        // in either order.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kReplicas);
}
BENCHMARK(BM_SortByGhostPriority)->Unit(benchmark::kMicrosecond);

void BM_SortOfPlainIntegers(benchmark::State& state)
{
    // The fixed seed gives the same integers on each run.
    std::mt19937 random(5489);
    std::vector<int32_t> values(kReplicas);
    for (int32_t& value : values)
    {
        value = static_cast<int32_t>(random() % 100000);
    }
    std::vector<int32_t> order(kReplicas);
    for (auto _ : state)
    {
        // The copy restores the unsorted order before each sort and is timed with it.
        order = values;
        std::sort(order.begin(), order.end(), std::greater<int32_t>());
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kReplicas);
}
BENCHMARK(BM_SortOfPlainIntegers)->Unit(benchmark::kMicrosecond);
} // namespace
