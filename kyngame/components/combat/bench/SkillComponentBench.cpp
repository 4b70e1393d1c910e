// What one cast of the current skill costs: CastActiveSkill on the local player, through CastSkill, the
// no-op behaviour of a skill without cooldowns and the StartSkill that leaves for the server, against one
// CastSkill sent to an owner whose component ignores it.
#include "BenchInterfaces.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/combat/KYNSkillComponent.h"
#include "kyngame/testing/RecordingConfig.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/AddSkill.h"
#include "gamemessages/CastActiveSkill.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr KYNOBJID kCaster = 1;
constexpr KYNOBJID kIgnoring = 2;

// A component that takes CastSkill and does nothing with it.
class IgnoringComponent : public KYNComponent
{
public:
    // The base class starts up first, then the handler is registered, so a CastSkill sent to the
    // owner reaches Ignore through the same message dispatch as a real cast. The message object is
    // static and const because it serves only to register the handler.
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const CastSkill cast;
        RegisterMessage(cast, &IgnoringComponent::Ignore);
    }
    bool Ignore(GameMessageBase&) { return true; }
};

class SkillWorld
{
public:
    // The interface is built on the address of the table, so the table has to be declared ahead of
    // it among the members. Destruction runs in reverse, and the table outlives the interfaces
    // registered in it.
    SkillWorld() : iface(&table)
    {
        config.stored.SetBool(u"USEDB", false);
        config.stored.SetWString(u"DBFILE", u"" SKILL_BENCH_DATA);
        config.stored.SetBool(u"LOADQVPDB", false);
        // The settings are stored and all four interfaces registered before the data cache is
        // created and the game-object interface started, since both of those are given nothing but
        // the table to find their neighbours through.
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&config, &network, &ui, &iface})
        {
            table.RegisterInterface(neighbour);
        }
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        GetKYNDataCacheService().CreateDataCache(environment);
        iface.Startup();

        auto caster = std::make_unique<KYNGameObject>(kCaster, KynNameValue(), -1, 0, &table);
        caster->SetIsLocalPlayer(true);
        KYNSkillComponent::Services services;
        services.table = &table;
        auto owned = std::make_unique<KYNSkillComponent>(true, services);
        // Taken before the move empties the unique_ptr. The caster owns the component from then
        // on, and this pointer is good only while the caster lives.
        skills = owned.get();
        caster->AddComponent(std::move(owned));
        caster->StartComponent(skills);
        casterObject = Enter(std::move(caster), true);
        // CastActiveSkill carries no skill id, so the caster must be given a skill before the
        // first cast.
        AddSkill add;
        add.skillID = 12;
        casterObject->iSendMessage(add);

        auto ignoring = std::make_unique<KYNGameObject>(kIgnoring, KynNameValue(), -1, 0, &table);
        auto component = std::make_unique<IgnoringComponent>();
        KYNComponent* started = component.get();
        ignoring->AddComponent(std::move(component));
        ignoring->StartComponent(started);
        ignoringObject = Enter(std::move(ignoring), false);
    }
    // The objects are deleted while the interface is still running, and only then is it shut down.
    // The raw pointers kept in this class must not be used after that.
    ~SkillWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // Ownership passes to the message through release, after the id has been read for the wrapper.
    // The pointer is copied before the send, so the result does not depend on what the handler
    // leaves in the message. The caller must not delete it.
    KYNGameObject* Enter(std::unique_ptr<KYNGameObject> object, bool local)
    {
        GameMsgWrapper<AddObject> add(object->GetObjectID());
        add.msg.object = object.release();
        add.msg.bLocalChar = local;
        KYNGameObject* added = add.msg.object;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return added;
    }

    KYNInterfaceTable table;
    RecordingConfig config;
    QuietInterface network{KYN_INTERFACE_NETWORK}, ui{KYN_INTERFACE_UI};
    BenchInterface iface;
    KYNSkillComponent* skills = nullptr;
    KYNGameObject* casterObject = nullptr;
    KYNGameObject* ignoringObject = nullptr;
};

void BM_CastActiveSkill(benchmark::State& state)
{
    SkillWorld world;
    // Read after the world is set up, so the difference counts only the casts of the loop: a
    // counter that goes from 5 to 1005 matches 1000 iterations.
    const uint32_t before = world.skills->GetHandleCounter();
    for (auto _ : state)
    {
        CastActiveSkill cast;
        world.casterObject->iSendMessage(cast);
    }
    if (world.skills->GetHandleCounter() - before != state.iterations())
    {
        state.SkipWithError("a cast did not go through");
    }
}
BENCHMARK(BM_CastActiveSkill)->Unit(benchmark::kMicrosecond);

void BM_IgnoredCastSkill(benchmark::State& state)
{
    SkillWorld world;
    for (auto _ : state)
    {
        // A new message is built on every pass, as in the other benchmark, so both times include
        // that cost.
        CastSkill cast;
        cast.skillID = 12;
        world.ignoringObject->iSendMessage(cast);
        benchmark::DoNotOptimize(cast.succeeded);
    }
}
BENCHMARK(BM_IgnoredCastSkill)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // The strings must equal the names of the registered functions, so renaming a benchmark means
    // changing them here as well.
    return KynBenchRatios::Main(argc, argv, {{"BM_CastActiveSkill", "BM_IgnoredCastSkill"}});
}
