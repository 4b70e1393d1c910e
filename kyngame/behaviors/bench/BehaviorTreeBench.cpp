// What building a skill's tree costs: the behaviours of an eight-behaviour tree made from their template rows
// and their parameters read, over a 50,000-row parameter table, against as many bare row lookups of the
// game-object interface (one KYNMsg5001 per behaviour).
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/testing/RecordingConfig.h"
#include "kyngame/testing/SkillTreeTables.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kParameterRows = 50000;
constexpr int32_t kParametersPerBehavior = 8;
constexpr int32_t kTreeSize = 8;
constexpr int32_t kBehaviors = kParameterRows / kParametersPerBehavior;
// The tree's behaviours lie spread over the table, as a skill's do over the game's.
constexpr int32_t kTreeStride = kBehaviors / kTreeSize / kTreeSize;
// Templates that have classes: stun, knockback, heal, speed, stat buff, shield, play effect, no-op.
constexpr int32_t kTemplates[kTreeSize] = {15, 17, 5, 23, 30, 21, 8, 10};

class BenchGameObjInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}
};

// The game database as far as skills read it: a template row per behaviour and eight parameters each.
std::shared_ptr<const SkillTreeData> SkillRows()
{
    auto data = std::make_shared<SkillTreeData>();
    for (int32_t id = 1; id <= kBehaviors; ++id)
    {
        SkillTreeData::Behavior& behavior = data->behaviors[id];
        behavior.templateID = kTemplates[id % kTreeSize];
        behavior.effectID = 40;
        behavior.effectHandle = u"sparkle";
        for (int32_t p = 0; p < kParametersPerBehavior; ++p)
        {
            behavior.parameters.emplace_back(u"parameter_" + std::u16string(1, u'a' + p),
                                             static_cast<float>(p));
        }
    }
    return data;
}

// The process's table with a game-object interface over the generated tables, for as long as a case runs.
class SkillWorld
{
public:
    SkillWorld() : mGameObjects(&GetKYNInterfaceTable())
    {
        GetKYNInterfaceTable().RegisterInterface(&mConfig);
        GetKYNInterfaceTable().RegisterInterface(&mGameObjects);
        SkillTreeTables::CreateDataCache(GetKYNInterfaceTable(), mConfig.stored, SkillRows(),
                                         [](int) { std::abort(); });
        mGameObjects.Startup();
    }
    ~SkillWorld()
    {
        mGameObjects.Shutdown();
        GetKYNDataCacheService().DeleteDataCache();
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
        GetKYNInterfaceTable().RemoveInterfaceAt(0);
    }

    // The tree's behaviour ids: one of each template (its id modulo the tree's size), spread over the table.
    static std::vector<int32_t> Tree()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < kTreeSize; ++i)
        {
            ids.push_back(i * kTreeSize * kTreeStride + kTreeSize + i);
        }
        return ids;
    }

private:
    RecordingConfig mConfig;
    BenchGameObjInterface mGameObjects;
};

void BM_CreateTreeWithParameters(benchmark::State& state)
{
    SkillWorld world;
    const std::vector<int32_t> tree = SkillWorld::Tree();
    for (auto _ : state)
    {
        for (const int32_t id : tree)
        {
            std::unique_ptr<KYNBehavior> behavior = KYNBehavior::CreateBehavior(id);
            if (behavior == nullptr)
            {
                state.SkipWithError("a behaviour of the tree was not made");
                return;
            }
            KYNBehavior::Parameters parameters;
            behavior->getParameters(parameters);
            benchmark::DoNotOptimize(parameters.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTreeSize);
}
BENCHMARK(BM_CreateTreeWithParameters);

void BM_RowLookupPerBehavior(benchmark::State& state)
{
    SkillWorld world;
    const std::vector<int32_t> tree = SkillWorld::Tree();
    for (auto _ : state)
    {
        for (const int32_t id : tree)
        {
            KYNMsg5001 row;
            row.tableName = u"BehaviorTemplate";
            row.keyColumn = u"behaviorID";
            row.key = id;
            GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
            benchmark::DoNotOptimize(row.row);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTreeSize);
}
BENCHMARK(BM_RowLookupPerBehavior);

} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    return KynBenchRatios::Main(argc, argv, {{"BM_CreateTreeWithParameters", "BM_RowLookupPerBehavior"}});
}
