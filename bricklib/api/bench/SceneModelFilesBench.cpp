// The public scene's model files: SaveModels (the pool split and one file per connected model) and the split
// alone against one Save of the same scene, and LoadEx against the version-5 reader alone on the same bytes.
#include "bricklib/AString.h"
#include "bricklib/FindInterconnected.h"
#include "bricklib/ModelLoaderQBXML5.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/TestQVDBS.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using namespace BRIK;
using Testing::TestBrickDatabase;
using Testing::TestQVDBS;

// Bricks per model of the build area: ten bricks 10 apart held together by one group.
constexpr uint32_t kModelSize = 10;

// A public scene over the test database. The physics double tests every pair of solids, which the kit
// does not, so its collision check is off: the benchmarks time the scene's own work.
struct BuildArea
{
    BuildArea() : scene(new QVSceneImplementation(&dbs.Facade()))
    {
        scene->Initialize(nullptr);
        scene->scene->physicsCollisionCheck = false;
    }

    // count bricks of a stored wall, grouped into models of kModelSize.
    void Fill(uint32_t count)
    {
        RefPointer<StorageScene2> wall = TestQVDBS::StoredWall(TestBrickDatabase::kBrick1x1, count);
        RefPointer<QVBrickListImplementation> placed(new QVBrickListImplementation());
        for (const auto& stored : wall->bricks)
            placed->bricks.push_back(
                dbs.NewBrick(TestBrickDatabase::kBrick1x1, stored->parts[0]->bones[0]->transformation));
        dbs.Facade().InsertBricks(*placed, *scene->scene, nullptr, nullptr);
        for (uint32_t first = 0; first < placed->bricks.size(); first += kModelSize)
        {
            RefPointer<QVPartListImplementation> parts(new QVPartListImplementation());
            for (uint32_t i = first; i < first + kModelSize && i < placed->bricks.size(); ++i)
                parts->AddBrick(placed->bricks[i].Get());
            RefPointer<QVBrickGroup> group(scene->CreateBrickGroup(nullptr, parts.Get()));
            group->Release();
        }
        for (const auto& brick : placed->bricks)
            scene->bricks->bricks.push_back(brick);
    }
    std::string Saved()
    {
        const uint8_t* bytes = nullptr;
        uint32_t size = 0;
        scene->Save(bytes, size, false);
        return std::string(reinterpret_cast<const char*>(bytes), size);
    }

    TestQVDBS dbs;
    RefPointer<QVSceneImplementation> scene;
};

void BM_SaveModels(benchmark::State& state)
{
    BuildArea area;
    area.Fill(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state)
    {
        ModelSaveResult* results = nullptr;
        uint32_t count = 0;
        if (!area.scene->SaveModels(results, count, true))
            state.SkipWithError("SaveModels failed");
        benchmark::DoNotOptimize(results);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveModels)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The split into connected models alone, the part of SaveModels that grows with the scene as a whole.
void BM_PoolSplit(benchmark::State& state)
{
    BuildArea area;
    area.Fill(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state)
    {
        QVSceneImplementation::FindInterconnected split;
        for (const auto& brick : area.scene->bricks->bricks)
            split.AddBrick(brick.Get());
        split.ClearSharedIdentifiers();
        benchmark::DoNotOptimize(split.pools.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PoolSplit)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The reference: one file of the whole scene.
void BM_SaveWholeScene(benchmark::State& state)
{
    BuildArea area;
    area.Fill(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state)
    {
        const uint8_t* bytes = nullptr;
        uint32_t size = 0;
        if (!area.scene->Save(bytes, size, true))
            state.SkipWithError("Save failed");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveWholeScene)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The bytes of a saved scene of count bricks.
std::string ModelBytes(uint32_t count)
{
    BuildArea area;
    area.Fill(count);
    return area.Saved();
}

void BM_LoadEx(benchmark::State& state)
{
    const std::string bytes = ModelBytes(static_cast<uint32_t>(state.range(0)));
    BuildArea area;
    for (auto _ : state)
    {
        if (!area.scene->LoadEx(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<uint32_t>(bytes.size()), nullptr, 7, nullptr, nullptr))
            state.SkipWithError("LoadEx failed");
        state.PauseTiming();
        area.scene->RemoveAllBricks();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadEx)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The reference: the version-5 reader alone on the same bytes.
void BM_ReadVersion5Alone(benchmark::State& state)
{
    const std::string bytes = ModelBytes(static_cast<uint32_t>(state.range(0)));
    const AString text(bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (auto _ : state)
    {
        RefPointer<StorageScene2> model(new StorageScene2());
        RefPointer<ModelLoaderQBXML5> reader(new ModelLoaderQBXML5());
        if (!reader->Load(text, *model, 0))
            state.SkipWithError("the reader failed");
        benchmark::DoNotOptimize(model->bricks.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadVersion5Alone)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// LoadEx against the reader alone, and the growth of both per brick from 100 bricks on.
const bool kLoadLines = []
{
    for (const char* size : {"100", "500", "2000"})
        KynBenchRatios::Add({std::string("BM_LoadEx/") + size, std::string("BM_ReadVersion5Alone/") + size});
    for (const char* name : {"BM_LoadEx", "BM_ReadVersion5Alone"})
        for (const double bricks : {500.0, 2000.0})
            KynBenchRatios::Add(
                KynBenchRatios::PerItem{std::string(name) + "/" + std::to_string(static_cast<int>(bricks)),
                                        bricks, std::string(name) + "/100", 100.0});
    return true;
}();

} // namespace
