// What the body and volume components cost against the bare work under them: the simple physics Run of
// 1,000 bodies against reading their transforms from the stand-in world, and a volume's effects on 50
// occupants against 50 bare ApplyExternalForce sends.
#include "PhysicsBenchInterfaces.h"

#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/KYNPhantomPhysComponent.h"
#include "kyngame/components/physics/KYNSimplePhysComponent.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpRigidBody.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/ApplyExternalForce.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
// Fills a fresh world with game objects for each benchmark and times only the loop after that, so
// set-up and teardown stay out of the figures. Objects go in by one path: the component is loaded
// and started, then its object is handed to the game-object interface by message. main pairs a
// benchmark of the components with one of the bare work by name, so a renamed function must be
// renamed there too.
constexpr int kBodies = 1000;
constexpr int kOccupants = 50;
constexpr KYNOBJID kFirstBody = 1000;
// Bodies take the ids 1000 to 1999 and occupants 1000 to 1049, so the volume's 900 never clashes
// with them.
constexpr KYNOBJID kVolume = 900;

// Objects without game data: the bodies are spheres of the configured radius in the stand-in world.
class BodyWorld
{
public:
    // The neighbours are in the table before iface starts, and the physics interface gets its
    // world last. Until then it answers a request for the world with false, so bodies are added
    // only after the constructor.
    BodyWorld() : iface(&table)
    {
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &physics, &camera, &level, &network, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        table.RegisterInterface(&iface);
        iface.Startup();
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(0.0f, 10000.0f);
        physics.world = world.get();
    }
    // The objects go before the world their bodies are in.
    ~BodyWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
        world.reset();
    }

    // The reference is taken before the unique_ptr is moved from and stays good while the object
    // lives, since moving the pointer does not move the component. The configuration is loaded
    // before the component starts.
    template <typename Component>
    Component& Add(KYNOBJID id, std::unique_ptr<Component> owned, const KynNameValue& config)
    {
        auto object = std::make_unique<KYNGameObject>(id, config, -1, 0, &table);
        Component& component = *owned;
        component.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&component);
        GameMsgWrapper<AddObject> add(id);
        // From here the message carries a raw pointer and no unique_ptr frees the object; the
        // destructor's delete-all message ends it.
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return component;
    }

    KYNSimplePhysComponent& Body(KYNOBJID id, float x)
    {
        // Hides the member of the same name, which is a quiet interface.
        KynNameValue config;
        config.SetInt32(u"shapeType", 3);
        config.SetFloat(u"objRadius", 0.5f);
        auto& body = Add(id,
                         std::make_unique<KYNSimplePhysComponent>(3, NiPoint3(x, 0.0f, 0.0f), 1.0f, 0.0f,
                                                                  0.0f, 0.0f, 1.0f, u"", u"", true, &table),
                         config);
        body.AddToPhysicsWorld();
        return body;
    }

    // Members are destroyed in reverse order, so the table, whose address iface holds, outlives
    // the rest.
    KYNInterfaceTable table;
    QuietInterface config{KYN_INTERFACE_CONFIG}, resources{KYN_INTERFACE_RESMGR},
        camera{KYN_INTERFACE_CAMERA}, level{KYN_INTERFACE_LEVEL}, network{KYN_INTERFACE_NETWORK},
        ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    WorldInterface physics;
    BenchInterface iface;
    std::unique_ptr<PeGameWorld> world;
};

void BM_SimplePhysicsRunOfAThousandBodies(benchmark::State& state)
{
    BodyWorld world;
    std::vector<KYNSimplePhysComponent*> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        // Centres lie 2 apart and the radius is 0.5, so neighbours keep a gap of 1: body 0 sits at
        // x = 0, body 1 at 2, body 999 at 1998.
        bodies.push_back(&world.Body(kFirstBody + static_cast<KYNOBJID>(i), 2.0f * static_cast<float>(i)));
    }
    uint32_t time = 0;
    for (auto _ : state)
    {
        // The clock and the step agree: 16 milliseconds here, 0.016 seconds below. The loop never
        // steps the physics world, so only the components' own work is timed.
        time += 16;
        for (KYNSimplePhysComponent* body : bodies)
        {
            body->Run(time, 0.016f);
        }
    }
}
BENCHMARK(BM_SimplePhysicsRunOfAThousandBodies)->Unit(benchmark::kMicrosecond);

void BM_ReadAThousandTransforms(benchmark::State& state)
{
    BodyWorld world;
    std::vector<PeRigidBodyBase*> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        bodies.push_back(
            world.Body(kFirstBody + static_cast<KYNOBJID>(i), 2.0f * static_cast<float>(i)).GetBody());
    }
    for (auto _ : state)
    {
        for (PeRigidBodyBase* body : bodies)
        {
            // The results are otherwise unused, and without DoNotOptimize the compiler could drop
            // the reads.
            benchmark::DoNotOptimize(body->GetPosition());
            benchmark::DoNotOptimize(body->GetRotation());
            benchmark::DoNotOptimize(body->GetLinearVelocity());
            benchmark::DoNotOptimize(body->GetAngularVelocity());
        }
    }
}
BENCHMARK(BM_ReadAThousandTransforms)->Unit(benchmark::kMicrosecond);

// A push volume with 50 objects inside; the objects answer nothing, as a force reaches components only.
KYNPhantomPhysComponent& PushVolume(BodyWorld& world)
{
    KynNameValue config;
    config.SetInt32(u"shapeType", 3);
    auto& volume =
        world.Add(kVolume,
                  std::make_unique<KYNPhantomPhysComponent>(40, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f,
                                                            0.0f, 1.0f, u"", true, &world.table),
                  config);
    for (int i = 0; i < kOccupants; ++i)
    {
        const KYNOBJID id = kFirstBody + static_cast<KYNOBJID>(i);
        world.Add(id,
                  std::make_unique<KYNPhantomPhysComponent>(40, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f,
                                                            0.0f, 1.0f, u"NO_PHYSICS", true, &world.table),
                  KynNameValue());
        // The world is not stepped here, so the volume learns of the entry by message. The object
        // is added first, so the interface already knows the id it names.
        GameMsgWrapper<CollisionPhantom> entered(kVolume);
        entered.msg.objectID = id;
        world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &entered, KYN_MSG_SITE);
    }
    // The fields must follow the order and types Unserialize reads, as a missing flag would shift
    // everything after it. The last three floats, 0, 10 and 0, match the force of the bare sends.
    BitStream effect;
    effect.Write(false);
    effect.Write(true);
    effect.Write(true);
    effect.Write(int32_t{KYNPhantomPhysComponent::EFFECT_PUSH});
    effect.Write(1.0f);
    effect.Write(false);
    effect.Write(true);
    effect.Write(0.0f);
    effect.Write(10.0f);
    effect.Write(0.0f);
    volume.Unserialize(effect, false);
    return volume;
}

void BM_PushEffectOnFiftyOccupants(benchmark::State& state)
{
    BodyWorld world;
    KYNPhantomPhysComponent& volume = PushVolume(world);
    // A volume without occupants or with its effect off would have little to do and give a
    // flattering time, so the benchmark fails before the loop.
    if (volume.GetOccupants().size() != static_cast<size_t>(kOccupants) || !volume.IsEffectActive())
    {
        state.SkipWithError("the volume does not hold its 50 occupants");
        return;
    }
    for (auto _ : state)
    {
        volume.ProcessPhysicsEffects(0.016f);
    }
}
BENCHMARK(BM_PushEffectOnFiftyOccupants)->Unit(benchmark::kMicrosecond);

void BM_FiftyBareForceSends(benchmark::State& state)
{
    BodyWorld world;
    // The volume's effect is not run here; the call gives the sends the same 50 receivers as the
    // other benchmark.
    PushVolume(world);
    for (auto _ : state)
    {
        for (int i = 0; i < kOccupants; ++i)
        {
            GameMsgWrapper<ApplyExternalForce> push(kFirstBody + static_cast<KYNOBJID>(i));
            push.msg.niForce = NiPoint3(0.0f, 10.0f, 0.0f);
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &push, KYN_MSG_SITE);
        }
    }
}
BENCHMARK(BM_FiftyBareForceSends)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Comes before the benchmarks, so that writing log lines does not count in their times.
    GetKynLogger().Disable();
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_SimplePhysicsRunOfAThousandBodies", "BM_ReadAThousandTransforms"},
                                 {"BM_PushEffectOnFiftyOccupants", "BM_FiftyBareForceSends"}});
}
