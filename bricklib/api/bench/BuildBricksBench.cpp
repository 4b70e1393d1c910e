#include "bricklib/BrickDatabase.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/StorageModelMap.h"
#include "bricklib/TestQVDBS.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace BRIK;
using Testing::TestBrickDatabase;
using Testing::TestQVDBS;

constexpr uint32_t kBricks = 2000;

// Public bricks of a 2,000-brick stored model, with the model map, checked against the database.
void BM_BuildBricks(benchmark::State& state)
{
    TestQVDBS dbs;
    RefPointer<StorageScene2> model = TestQVDBS::StoredWall(TestBrickDatabase::kBrick2x4, kBricks);
    for (auto _ : state)
    {
        RefPointer<QVBrickListImplementation> target(new QVBrickListImplementation());
        StorageModelMap map;
        dbs.Facade().BuildBricks(*model, *target, nullptr, map);
        benchmark::DoNotOptimize(target->bricks.data());
    }
    state.SetItemsProcessed(state.iterations() * kBricks);
}
BENCHMARK(BM_BuildBricks)->Unit(benchmark::kMicrosecond);

// The reference: the database's check of the same stored bricks alone.
void BM_MatchBrickAlone(benchmark::State& state)
{
    TestQVDBS dbs;
    RefPointer<StorageScene2> model = TestQVDBS::StoredWall(TestBrickDatabase::kBrick2x4, kBricks);
    for (auto _ : state)
        for (const RefPointer<StorageScene2::Brick>& brick : model->bricks)
            benchmark::DoNotOptimize(dbs.Database()->MatchBrick(*brick));
    state.SetItemsProcessed(state.iterations() * kBricks);
}
BENCHMARK(BM_MatchBrickAlone)->Unit(benchmark::kMicrosecond);

} // namespace
