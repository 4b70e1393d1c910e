// The object manager's zone load and pick lookups: objects arriving through 7006 with their configuration
// stored before them against plain map inserts of the same ids (at 10,000 and 50,000 objects, so that the
// growth shows), and a pick four nodes below an object's scene root against one hash lookup.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/editor/QMObjectManager.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <map>
#include <unordered_map>
#include <vector>

namespace
{
struct Zone
{
    explicit Zone(size_t count)
    {
        config.SetInt32(u"surfaceType", 3);
        for (size_t index = 0; index < count; ++index)
        {
            NiNodePtr node = new NiNode();
            node->SetScale(1.0f);
            nodes.push_back(node);
        }
    }
    KynNameValue config;
    std::vector<NiNodePtr> nodes;
};

void BM_ObjectsThrough7006WithExtraData(benchmark::State& state)
{
    // Nobody answers: the objects' own sends fail at once, as they would cost the same in every case.
    GetKYNInterfaceTable().Reset();
    const Zone zone(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        QMObjectManager manager;
        for (size_t index = 0; index < zone.nodes.size(); ++index)
            manager.StoreExtraData(index + 1, zone.config);
        for (size_t index = 0; index < zone.nodes.size(); ++index)
        {
            LevelMsg7006 added;
            added.objectID = index + 1;
            added.templateID = 300;
            added.renderValue = 1;
            added.node = zone.nodes[index];
            benchmark::DoNotOptimize(manager.AddObject(added));
        }
        state.PauseTiming();
        manager.DeleteAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjectsThrough7006WithExtraData)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_MapInsertsOfTheSameIds(benchmark::State& state)
{
    const Zone zone(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        std::map<KYNOBJID, KynNameValue> objects;
        for (size_t index = 0; index < zone.nodes.size(); ++index)
            objects.emplace(index + 1, zone.config);
        benchmark::DoNotOptimize(objects.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MapInsertsOfTheSameIds)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// 10,000 objects; the picked node is four levels below the last one's scene root.
struct PickZone
{
    PickZone()
    {
        GetKYNInterfaceTable().Reset();
        for (KYNOBJID id = 1; id <= 10000; ++id)
        {
            LevelMsg7006 added;
            added.objectID = id;
            added.renderValue = 1;
            added.node = new NiNode();
            roots[added.node.data()] = manager.AddObject(added);
            last = added.node;
        }
        NiNode* parent = last;
        for (int level = 0; level < 4; ++level)
        {
            NiNodePtr child = new NiNode();
            parent->AttachChild(child);
            parent = child;
        }
        picked = parent;
    }
    QMObjectManager manager;
    std::unordered_map<const void*, QMBaseObject*> roots;
    NiNodePtr last;
    NiNode* picked = nullptr;
};

void BM_FindObjectByNodeFourLevelsDown(benchmark::State& state)
{
    static PickZone zone;
    for (auto _ : state)
        benchmark::DoNotOptimize(zone.manager.FindObjectByNode(zone.picked));
}
BENCHMARK(BM_FindObjectByNodeFourLevelsDown);

void BM_OneHashLookup(benchmark::State& state)
{
    static PickZone zone;
    for (auto _ : state)
        benchmark::DoNotOptimize(zone.roots.find(zone.last.data()));
}
BENCHMARK(BM_OneHashLookup);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(
        argc, argv,
        {{"BM_ObjectsThrough7006WithExtraData/10000", "BM_MapInsertsOfTheSameIds/10000"},
         {"BM_ObjectsThrough7006WithExtraData/50000", "BM_MapInsertsOfTheSameIds/50000"},
         {"BM_ObjectsThrough7006WithExtraData/50000", "BM_ObjectsThrough7006WithExtraData/10000"},
         {"BM_FindObjectByNodeFourLevelsDown", "BM_OneHashLookup"}});
}
