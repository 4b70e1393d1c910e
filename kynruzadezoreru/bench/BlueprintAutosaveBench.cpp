// The autosave of a 500-brick model (the scene saved as model bytes and put into the chunked compressed form)
// against plain zlib on the same bytes, and the autosave's load (inflated and loaded into the scene) against
// the inflation alone, over the brick library's fixture archive.
#include "kynruzadezoreru/BBBManager.h"

#include "FixtureArchiveResources.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ChunkedCompression.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{
constexpr int kBricks = 500;
// 16 MiB, handed to UncompressChunked with each inflation.
constexpr size_t kCap = 16u * 1024u * 1024u;

// A manager whose scene holds a wall of 500 bricks.
struct BuiltWall
{
    // The resources are registered before the manager is built on the table, and the scene gets
    // its root before the wall is loaded into it.
    BuiltWall()
    {
        table.RegisterInterface(&resources);
        manager = new BBBManager(table);
        manager->GetConnectivity().initialize(root);
        const std::string wall = FixtureArchiveResources::Wall(kBricks);
        manager->LoadModelBytes(reinterpret_cast<const uint8_t*>(wall.data()), static_cast<uint32_t>(wall.size()),
                                true);
        // Saved once and kept, so that the zlib and inflation cases work on the same bytes as the
        // autosave.
        model = manager->GetConnectivity().saveModel(false);
    }
    ~BuiltWall()
    {
        // The scene is emptied and the library objects are released while the manager still
        // exists. The table and the resources are members, so they outlast this body.
        manager->clearSceneState();
        manager->GetConnectivity().releaseLibraryObjects();
        manager = nullptr;
    }
    // The constructor does not look at whether the load worked, so a case must ask here first: all
    // 500 bricks placed, and a save that is not empty.
    bool Ready() const { return manager->GetPlacedBricks().size() == static_cast<size_t>(kBricks) && !model.empty(); }

    KYNInterfaceTable table;
    FixtureArchiveResources resources;
    NiNodePtr root = new NiNode();
    BBBManagerPtr manager;
    std::vector<uint8_t> model;
};

// Runs the case over the wall once it stands, else skips it.
template <typename Case> void OverWall(benchmark::State& state, Case run)
{
    BuiltWall wall;
    if (!wall.Ready())
    {
        state.SkipWithError("the wall is not in the scene");
        // SkipWithError only marks the run, so the return is what keeps the case from running over
        // a missing wall.
        return;
    }
    run(wall);
}

void BM_Autosave500Bricks(benchmark::State& state)
{
    OverWall(state,
             [&state](BuiltWall& wall)
             {
                 for (auto _ : state)
                 {
                     // The save is inside the timed loop, so the time covers both writing the
                     // scene out and compressing it.
                     const std::vector<uint8_t> bytes = wall.manager->GetConnectivity().saveModel(false);
                     benchmark::DoNotOptimize(CompressChunked(bytes.data(), bytes.size()));
                 }
                 // Counted by the size before compression, as in the zlib case, which makes the
                 // two rates comparable.
                 state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wall.model.size()));
             });
}
BENCHMARK(BM_Autosave500Bricks)->Unit(benchmark::kMillisecond);

void BM_PlainZlib500Bricks(benchmark::State& state)
{
    OverWall(state,
             [&state](BuiltWall& wall)
             {
                 // Sized for the worst case and allocated once, outside the timing, so compress2
                 // always has room.
                 std::vector<uint8_t> out(compressBound(static_cast<uLong>(wall.model.size())));
                 for (auto _ : state)
                 {
                     // compress2 reads this as the room available and overwrites it with the
                     // compressed size. Set once outside the loop, it would leave the second pass
                     // only as much room as the first result took.
                     uLongf length = static_cast<uLongf>(out.size());
                     compress2(out.data(), &length, wall.model.data(), static_cast<uLong>(wall.model.size()),
                               Z_DEFAULT_COMPRESSION);
                     benchmark::DoNotOptimize(out.data());
                 }
                 state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wall.model.size()));
             });
}
BENCHMARK(BM_PlainZlib500Bricks)->Unit(benchmark::kMillisecond);

// The stored autosave inflated, and loaded into the scene as entry does when asked.
void Inflate500Bricks(benchmark::State& state, bool load)
{
    OverWall(state,
             [&state, load](BuiltWall& wall)
             {
                 // Compressed before the loop, so only the way back is timed.
                 const std::vector<uint8_t> stored = CompressChunked(wall.model.data(), wall.model.size());
                 for (auto _ : state)
                 {
                     // A new vector for each pass, with and without the load, so the cost of
                     // growing it is in both cases.
                     std::vector<uint8_t> bytes;
                     benchmark::DoNotOptimize(UncompressChunked(stored.data(), stored.size(), bytes, kCap));
                     if (load)
                     {
                         wall.manager->LoadModelBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
                     }
                 }
                 // Each load has to replace the scene. If loads added to it, two passes would
                 // leave 1500 bricks, not 500. Without loading, the wall from the constructor is
                 // still there and the check passes.
                 if (wall.manager->GetPlacedBricks().size() != static_cast<size_t>(kBricks))
                 {
                     state.SkipWithError("the autosave did not load whole");
                 }
                 state.SetItemsProcessed(state.iterations() * kBricks);
             });
}
void BM_AutosaveLoad500Bricks(benchmark::State& state)
{
    Inflate500Bricks(state, true);
}
BENCHMARK(BM_AutosaveLoad500Bricks)->Unit(benchmark::kMillisecond);
void BM_Inflate500Bricks(benchmark::State& state)
{
    Inflate500Bricks(state, false);
}
BENCHMARK(BM_Inflate500Bricks)->Unit(benchmark::kMillisecond);
} // namespace

// Each pair names a case and then the plain one it is measured against. The strings have to match
// the names registered above.
int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_Autosave500Bricks", "BM_PlainZlib500Bricks"},
                                 {"BM_AutosaveLoad500Bricks", "BM_Inflate500Bricks"}});
}
