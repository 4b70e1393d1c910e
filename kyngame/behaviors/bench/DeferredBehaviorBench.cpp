// What the behaviours that act after their cast cost: a chain cast that finds its step among 1,000 live step
// records on the caster, against one GetStatusEffectsByID query over those records; and one AttackDelay run
// (a fresh stream, the child's cast, the SyncSkill), against the child's cast alone.
#include "kyngame/testing/FakeSkillComponent.h"
#include "kyngame/testing/FakeStatusEffectComponent.h"
#include "kyngame/testing/RecordingConfig.h"
#include "kyngame/testing/SkillProbeComponent.h"
#include "kyngame/testing/SkillTreeTables.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetStatusEffectsByID.h"
#include "kyngame/AttackDelayBehavior.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/ChainStatusEffect.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <list>
#include <memory>

namespace
{

// Each case builds a DeferredWorld, whose constructor puts a config and a game-object interface
// into the process-wide interface table, loads the rows of Trees() and adds one caster object.
// Behaviours made from an id and messages sent to the caster are answered through that table, so
// the world has to stay alive for the whole case. The two chain cases first file the same records
// on the caster, which keeps them comparable. main then pairs each measured case with its baseline
// by name.
constexpr int32_t kChain = 3801;
constexpr int32_t kAttackDelay = 1801;
constexpr int32_t kChild = 811;
constexpr int32_t kRecords = 1000;
constexpr KYNOBJID kCaster = 1;
// The records lie under the chain's three steps and under many other behaviours' ids.
constexpr int32_t kOtherStatusIDs = 97;

// Behaviour 811 is shared: it is the chain's first step, the action of the attack delay and the
// child that is cast alone. Changing its row therefore shifts both sides of the AttackDelay
// comparison.
std::shared_ptr<const SkillTreeData> Trees()
{
    auto data = std::make_shared<SkillTreeData>();
    data->effectTypes.emplace(40, u"cast");
    data->behaviors[kChain] = {
        38,
        0,
        u"",
        {{u"behavior 1", 811}, {u"behavior 2", 812}, {u"behavior 3", 813}, {u"chain_delay", 1000.0f}}};
    data->behaviors[kAttackDelay] = {18, 0, u"", {{u"delay", 1.0f}, {u"action", kChild}}};
    for (const int32_t step : {811, 812, 813})
    {
        data->behaviors[step] = {8, 40, u"sparkle", {}};
    }
    return data;
}

class BenchGameObjInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    // Left empty because DeferredWorld has already filled the cache from Trees() by the time it
    // calls Startup().
    void CreateDataCache() override {}
};

// The process's table over the trees, with a caster that has a status-effect and a skill component.
class DeferredWorld
{
public:
    DeferredWorld() : mGameObjects(&GetKYNInterfaceTable())
    {
        GetKYNInterfaceTable().RegisterInterface(&mConfig);
        GetKYNInterfaceTable().RegisterInterface(&mGameObjects);
        SkillTreeTables::CreateDataCache(GetKYNInterfaceTable(), mConfig.stored, Trees(),
                                         [](int) { std::abort(); });
        mGameObjects.Startup();
        auto object =
            std::make_unique<KYNGameObject>(kCaster, KynNameValue(), -1, 0, &GetKYNInterfaceTable());
        auto probe = std::make_unique<SkillProbeComponent>(SkillProbe());
        auto effects = std::make_unique<FakeStatusEffectComponent>();
        auto skills = std::make_unique<FakeSkillComponent>();
        // The raw pointers are taken before the moves below, which leave the unique_ptrs empty.
        // All three components are on the object before the first one is started.
        KYNComponent* started[] = {probe.get(), effects.get(), skills.get()};
        statusEffects = effects.get();
        object->AddComponent(std::move(probe));
        object->AddComponent(std::move(effects));
        object->AddComponent(std::move(skills));
        for (KYNComponent* component : started)
        {
            object->StartComponent(component);
        }
        GameMsgWrapper<AddObject> add(kCaster);
        add.msg.object = object.release();
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }
    ~DeferredWorld()
    {
        // The table outlives this world and the next case registers its own interfaces there, so
        // both entries are taken out here, before the members they point to are destroyed.
        mGameObjects.Shutdown();
        GetKYNDataCacheService().DeleteDataCache();
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
        GetKYNInterfaceTable().RemoveInterfaceAt(0);
    }

    // Live, stamped records of the chain's steps and of other behaviours, alike in shape.
    void FileRecords()
    {
        for (int32_t i = 0; i < kRecords; ++i)
        {
            // Three records in ten go to the chain's steps and the rest to ids 1000 to 1096: i =
            // 12 gives 813, i = 25 gives 1025. Each step thus holds 100 of the 1,000 records.
            const int32_t statusID = i % 10 < 3 ? 811 + i % 10 : 1000 + i % kOtherStatusIDs;
            auto* record = new ChainStatusEffect(kCaster, 1000000, i, kChain);
            statusEffects->runner.File(record, statusID);
            // Stamps start at 1 and rise with i, so no record has stamp 0 and no two are equal.
            record->SetLastRunTime(1 + static_cast<uint32_t>(i));
        }
    }

    FakeStatusEffectComponent* statusEffects = nullptr;

private:
    RecordingConfig mConfig;
    BenchGameObjInterface mGameObjects;
};

// With isCaster and writeStream both set, the cast decides its outcome and writes the stream
// instead of replaying one.
BehaviorArgs CasterArgs()
{
    BehaviorArgs args;
    args.casterID = kCaster;
    args.originatorID = kCaster;
    args.isCaster = true;
    args.writeStream = true;
    args.skillHandle = 1;
    return args;
}

void BM_ChainCastOverRecords(benchmark::State& state)
{
    DeferredWorld world;
    world.FileRecords();
    for (auto _ : state)
    {
        BehaviorArgs args = CasterArgs();
        BitStream stream;
        std::unique_ptr<KYNBehavior> chain = KYNBehavior::CreateBehavior(kChain);
        benchmark::DoNotOptimize(chain->cast(&args, &stream));
        chain->uncast(&args);
        state.PauseTiming();
        // The cast's own record goes again, so that every cast sees the same records.
        const auto live = world.statusEffects->runner.Live();
        // Relies on the cast having filed one record and on Live() listing it last; otherwise one
        // of the 1,000 prepared records would be removed and later casts would search a different
        // set.
        world.statusEffects->runner.Remove(live.back().second, false);
        world.statusEffects->runner.Update(2000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChainCastOverRecords);

void BM_StatusEffectsByIDQuery(benchmark::State& state)
{
    DeferredWorld world;
    world.FileRecords();
    for (auto _ : state)
    {
        GameMsgWrapper<GetStatusEffectsByID> records(kCaster);
        // Matches the 100 records filed with i = 0, 10, 20 and so on. The query adds no records,
        // so this loop needs no cleanup.
        records.msg.statusID = 811;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &records, KYN_MSG_SITE);
        benchmark::DoNotOptimize(records.msg.results.size());
    }
}
BENCHMARK(BM_StatusEffectsByIDQuery);

void BM_AttackDelayRun(benchmark::State& state)
{
    DeferredWorld world;
    // Built once and never filed with the runner: the loop calls run() directly, so no runner
    // update is timed.
    AttackDelayBehavior::AttackDelayStatusEffect delayed(CasterArgs(), -1, 1000, true, {}, kChild);
    for (auto _ : state)
    {
        // Pushed before each run so that run() never starts with an empty handle list.
        delayed.behaviorHandles.push_back(1);
        benchmark::DoNotOptimize(delayed.run());
    }
}
BENCHMARK(BM_AttackDelayRun);

void BM_ChildCastAlone(benchmark::State& state)
{
    // Not named again, but CreateBehavior and the cast need its tables and caster.
    DeferredWorld world;
    for (auto _ : state)
    {
        BehaviorArgs args = CasterArgs();
        BitStream stream;
        std::unique_ptr<KYNBehavior> child = KYNBehavior::CreateBehavior(kChild);
        benchmark::DoNotOptimize(child->cast(&args, &stream));
        child->uncast(&args);
    }
}
BENCHMARK(BM_ChildCastAlone);

} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // The names must match the registered functions, measured case first and baseline second.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_ChainCastOverRecords", "BM_StatusEffectsByIDQuery"},
                                 {"BM_AttackDelayRun", "BM_ChildCastAlone"}});
}
