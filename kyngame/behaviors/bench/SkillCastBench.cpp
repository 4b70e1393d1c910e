// What a cast of a stream-deciding tree costs: a tactical arc hitting three targets with a basic attack each,
// whose success plays an effect, decided and then replayed over a 50,000-row parameter table, against the
// same tree's game-data lookups alone (each of its seven behaviours made and its parameters read); and an
// area of effect over 10 and 100 candidates against as many GetPosition deliveries.
#include "kyngame/testing/RecordingConfig.h"
#include "kyngame/testing/SkillProbeComponent.h"
#include "kyngame/testing/SkillTreeTables.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNMsg5007.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kParameterRows = 50000;
constexpr int32_t kParametersPerBehavior = 8;
constexpr int32_t kBehaviors = kParameterRows / kParametersPerBehavior;
// The tree, spread over the table: a tactical arc, its basic attack, the attack's effect; and an area of
// effect.
constexpr int32_t kTacArc = 1201;
constexpr int32_t kBasicAttack = 3407;
constexpr int32_t kPlayEffect = 5613;
constexpr int32_t kAOE = 6001;
constexpr KYNOBJID kCaster = 1;
constexpr KYNOBJID kFirstTarget = 100;

// The tree's own rows; every other behaviour is a no-op with eight parameters.
struct TreeRow
{
    int32_t templateID;
    std::vector<std::pair<std::u16string, float>> parameters;
};
const std::map<int32_t, TreeRow>& TreeRows()
{
    static const std::map<int32_t, TreeRow> rows = {
        {kTacArc,
         {2,
          {{u"max range", 10.0f},
           {u"angle", 90.0f},
           {u"max targets", 3.0f},
           {u"action", static_cast<float>(kBasicAttack)}}}},
        {kBasicAttack, {1, {{u"min damage", 1.0f}, {u"on_success", static_cast<float>(kPlayEffect)}}}},
        {kPlayEffect, {8, {}}},
        {kAOE, {7, {{u"radius", 50.0f}, {u"action", 0.0f}}}},
    };
    return rows;
}

// The game database as far as skills read it: a template row per behaviour, eight parameters each, and the
// tree's own parameters first.
std::shared_ptr<const SkillTreeData> SkillRows()
{
    auto data = std::make_shared<SkillTreeData>();
    for (const char16_t* type : {u"cast", u"onhit"})
    {
        data->effectTypes.emplace(40, type);
    }
    for (int32_t id = 1; id <= kBehaviors; ++id)
    {
        const auto own = TreeRows().find(id);
        SkillTreeData::Behavior& behavior = data->behaviors[id];
        behavior.templateID = own != TreeRows().end() ? own->second.templateID : 10;
        behavior.effectID = 40;
        behavior.effectHandle = u"sparkle";
        if (own != TreeRows().end())
        {
            behavior.parameters = own->second.parameters;
        }
        for (int32_t p = 0; p < kParametersPerBehavior; ++p)
        {
            behavior.parameters.emplace_back(u"parameter_" + std::u16string(1, u'a' + p),
                                             static_cast<float>(p));
        }
    }
    return data;
}

// The game-object interface without a physics world: the arc and area queries are answered from the placed
// targets, as the physics world would find them.
class BenchGameObjInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}

    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNMsg5007::kID)
        {
            auto& arc = static_cast<KYNMsg5007&>(*message);
            for (const auto& [id, at] : targets)
            {
                arc.candidates.insert(id);
                arc.results[id] = {std::atan2(at.x, at.z) * 57.29578f, at.Length()};
            }
            return true;
        }
        if (message->msgID == KYNMsg5002::kID)
        {
            for (const auto& [id, at] : targets)
            {
                static_cast<KYNMsg5002&>(*message).objectIDs.insert(id);
            }
            return true;
        }
        return KYNGameObjInterface::iSendMessage(message);
    }

    std::map<KYNOBJID, NiPoint3> targets;
};

// The process's table with the generated tables, a caster and the targets, for as long as a case runs.
class CastWorld
{
public:
    explicit CastWorld(int targetCount) : mGameObjects(&GetKYNInterfaceTable())
    {
        GetKYNInterfaceTable().RegisterInterface(&mConfig);
        GetKYNInterfaceTable().RegisterInterface(&mGameObjects);
        SkillTreeTables::CreateDataCache(GetKYNInterfaceTable(), mConfig.stored, SkillRows(),
                                         [](int) { std::abort(); });
        mGameObjects.Startup();
        Place(kCaster, NiPoint3(0.0f, 0.0f, 0.0f));
        for (int i = 0; i < targetCount; ++i)
        {
            // Spread in front of the caster at distinct distances, in an order unlike their ids.
            const float distance = 1.0f + static_cast<float>((i * 37) % targetCount) * 0.05f;
            const NiPoint3 at(static_cast<float>(i % 5) * 0.1f, 0.0f, distance);
            Place(kFirstTarget + static_cast<KYNOBJID>(i), at);
            mGameObjects.targets[kFirstTarget + static_cast<KYNOBJID>(i)] = at;
        }
    }
    ~CastWorld()
    {
        mGameObjects.Shutdown();
        GetKYNDataCacheService().DeleteDataCache();
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
        GetKYNInterfaceTable().RemoveInterfaceAt(0);
    }

private:
    void Place(KYNOBJID id, const NiPoint3& at)
    {
        SkillProbe probe;
        probe.position = at;
        probe.destroyable = true;
        probe.health = probe.maxHealth = 1000000;
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &GetKYNInterfaceTable());
        auto answering = std::make_unique<SkillProbeComponent>(probe);
        SkillProbeComponent* component = answering.get();
        object->AddComponent(std::move(answering));
        object->StartComponent(component);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }

    RecordingConfig mConfig;
    BenchGameObjInterface mGameObjects;
};

int32_t CastOnce(int32_t behaviorID, BitStream& stream, bool decide)
{
    BehaviorArgs args;
    args.casterID = kCaster;
    args.originatorID = kCaster;
    args.isCaster = decide;
    args.writeStream = decide;
    std::unique_ptr<KYNBehavior> tree = KYNBehavior::CreateBehavior(behaviorID);
    if (tree == nullptr)
    {
        return -1;
    }
    const int32_t result = tree->cast(&args, &stream);
    tree->uncast(&args);
    return result;
}

void BM_TacArcCastBothRoles(benchmark::State& state)
{
    CastWorld world(3);
    for (auto _ : state)
    {
        BitStream decided;
        if (CastOnce(kTacArc, decided, true) < 0)
        {
            state.SkipWithError("the tree was not made");
            return;
        }
        BitStream replayed(decided.GetData(), decided.GetNumberOfBytesUsed(), false);
        benchmark::DoNotOptimize(CastOnce(kTacArc, replayed, false));
    }
}
BENCHMARK(BM_TacArcCastBothRoles);

// The same tree's game data in both roles: the arc, three attacks and three effects, made and read.
void BM_TacArcTreeDataOnly(benchmark::State& state)
{
    CastWorld world(3);
    const int32_t tree[] = {kTacArc,     kBasicAttack, kPlayEffect, kBasicAttack,
                            kPlayEffect, kBasicAttack, kPlayEffect};
    for (auto _ : state)
    {
        for (int role = 0; role < 2; ++role)
        {
            for (const int32_t id : tree)
            {
                std::unique_ptr<KYNBehavior> behavior = KYNBehavior::CreateBehavior(id);
                KYNBehavior::Parameters parameters;
                behavior->getParameters(parameters);
                benchmark::DoNotOptimize(parameters.size());
            }
        }
    }
}
BENCHMARK(BM_TacArcTreeDataOnly);

void BM_AOECast(benchmark::State& state)
{
    CastWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        BitStream stream;
        benchmark::DoNotOptimize(CastOnce(kAOE, stream, true));
    }
}
BENCHMARK(BM_AOECast)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_GetPositionDeliveries(benchmark::State& state)
{
    CastWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (int64_t i = 0; i < state.range(0); ++i)
        {
            GameMsgWrapper<GetPosition> position(kFirstTarget + static_cast<KYNOBJID>(i));
            GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
            benchmark::DoNotOptimize(position.msg.pos);
        }
    }
}
BENCHMARK(BM_GetPositionDeliveries)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_TacArcCastBothRoles", "BM_TacArcTreeDataOnly"},
                                 {"BM_AOECast/10", "BM_GetPositionDeliveries/10"},
                                 {"BM_AOECast/100", "BM_GetPositionDeliveries/100"}});
}
