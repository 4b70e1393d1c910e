// What the character physics costs against the bare work under it: a physics state through the bit stream
// against a bit copy of its 85 bytes, the emulation of 200 server-driven characters against 200 bare
// GetPosition sends, a stepped character's Run against its controller's bare step, and the idle ledge test
// against its two bare rays.
#include "BenchInterfaces.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/KYNControllablePhysComponent.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/SetPosition.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Sets four costs of the character physics beside the bare work they rest on, each pair joined by
// name in main. The two stream benchmarks need no world; the others build a CharacterWorld, whose
// flag decides whether there is a physics world with a floor or only the interfaces. Characters
// are added before the loop, and the stepped ones are put back at their start at intervals so that
// a long run does not walk them off the floor.
constexpr int kCharacters = 200;
constexpr KYNOBJID kFirstCharacter = 1000;
// Carries the local id pattern, unlike the characters numbered 1000 to 1199, which are emulated
// and not stepped.
constexpr KYNOBJID kPlayer = KYNGameObjInterface::kLocalIDPattern | 1;

// Fills the velocities and the local-space part as well as the position, so the written state
// reaches the 85 bytes that BM_BitCopyOfItsBytes insists on.
PhysFrameStats FullStats()
{
    PhysFrameStats stats;
    stats.position = NiPoint3(1.0f, 2.0f, 3.0f);
    stats.rotation = NiQuaternion(0.9f, 0.1f, 0.3f, 0.2f);
    stats.linearVelocity = NiPoint3(4.0f, 0.5f, 6.0f);
    stats.angularVelocity = NiPoint3(0.0f, 1.5f, 0.0f);
    stats.inLocalSpace = true;
    stats.localSpaceObjectID = 77;
    stats.localPosition = NiPoint3(0.5f, 0.0f, 0.5f);
    stats.localLinearVelocity = NiPoint3(1.0f, 0.0f, 1.0f);
    return stats;
}

void BM_PhysFrameStatsWriteAndRead(benchmark::State& state)
{
    const PhysFrameStats stats = FullStats();
    for (auto _ : state)
    {
        // A new stream for each pass starts both writing and reading at the first bit and keeps
        // the data from piling up.
        BitStream stream;
        stats.Write(stream);
        PhysFrameStats read;
        read.Read(stream);
        benchmark::DoNotOptimize(read.position);
    }
}
BENCHMARK(BM_PhysFrameStatsWriteAndRead);

void BM_BitCopyOfItsBytes(benchmark::State& state)
{
    BitStream written;
    FullStats().Write(written);
    // The copy goes by bits, as the last byte may be only partly used: 85 bytes can stand for 673
    // to 680 bits.
    const uint32_t bits = written.GetNumberOfBitsUsed();
    std::vector<uint8_t> bytes(written.GetData(), written.GetData() + written.GetNumberOfBytesUsed());
    std::vector<uint8_t> out(bytes.size());
    // If the state's layout changes size, the benchmark stops here with an error, so the two
    // figures are not compared under a wrong description.
    if (bytes.size() != 85)
    {
        state.SkipWithError("a full state is not 85 bytes");
        return;
    }
    for (auto _ : state)
    {
        BitStream stream;
        stream.WriteBits(bytes.data(), bits, false);
        stream.ReadBits(out.data(), bits, false);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BitCopyOfItsBytes);

// The physics interface as far as characters ask it: the world, and rays cast through it.
class RayInterface : public QuietInterface
{
public:
    RayInterface() : QuietInterface(KYN_INTERFACE_PHYSICS) {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == PhysicsGetWorldMsg::kID)
        {
            // Answers true even when the pointer is null, which is the case in a CharacterWorld
            // built without physics; the asker has to look at the pointer itself.
            static_cast<PhysicsGetWorldMsg*>(message)->world = world;
            return true;
        }
        if (message->msgID == PhysicsRaycastMsg::kID && world != nullptr)
        {
            auto& ray = *static_cast<PhysicsRaycastMsg*>(message);
            // The end of the ray goes first and its start second, the same order as in
            // BM_TwoBareRays. Without a world this branch is not entered and the message is
            // answered false.
            return world->RaycastHit(ray.to, ray.from, ray.collisionInfo);
        }
        return false;
    }
    PeGameWorld* world = nullptr;
};

// Answers the movement input of a stepped character: walking forward.
class InputComponent : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const GetMovementInputValues input;
        RegisterMessage(input, &InputComponent::Answer);
    }
    bool Answer(GameMessageBase& message)
    {
        // The cast holds because this handler is registered for GetMovementInputValues alone.
        static_cast<GetMovementInputValues&>(message).fDeltaVelocityForward = 1.0f;
        return true;
    }
};

class CharacterWorld
{
public:
    explicit CharacterWorld(bool withPhysics) : iface(&table)
    {
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&config, &resources, &physics, &network, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        table.RegisterInterface(&iface);
        iface.Startup();
        if (withPhysics)
        {
            hkBaseSystem::init([](uint32_t, const char*) {});
            world = std::make_unique<PeGameWorld>();
            world->init(50.0f, 10000.0f);
            // The box has half extents of 50, 0.5 and 50 and its centre at y = -0.5, so its top
            // lies at y = 0 and it reaches 50 from the origin along x and z. The players start at
            // 0.05, just above it.
            hkpRigidBodyCinfo info;
            auto* shape = new hkpBoxShape(hkVector4(50.0f, 0.5f, 50.0f), 0.0f);
            info.m_shape = shape;
            info.m_motionType = hkpMotion::MOTION_FIXED;
            info.m_collisionFilterInfo = 1;
            info.m_position.set(0.0f, -0.5f, 0.0f);
            floor = new hkpRigidBody(info);
            // The body holds its own reference to the shape, so the one from new is given up here.
            // The floor's own reference is kept until the destructor.
            shape->removeReference();
            world->getWorld()->addEntity(floor);
            physics.world = world.get();
        }
    }
    // Takes things down in the reverse of their making: objects, interface, floor, world, base
    // system. The characters must be gone before the world they move in, and quit is called only
    // where init was.
    ~CharacterWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
        if (world != nullptr)
        {
            world->getWorld()->removeEntity(floor);
            floor->removeReference();
            world.reset();
            hkBaseSystem::quit();
        }
    }

    KYNControllablePhysComponent& Add(KYNOBJID id, const NiPoint3& at, bool answersInput)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
        if (answersInput)
        {
            // Added and started before the physics component, so the input is answered from the
            // first Run on.
            auto input = std::make_unique<InputComponent>();
            KYNComponent* raw = input.get();
            object->AddComponent(std::move(input));
            object->StartComponent(raw);
        }
        auto owned = std::make_unique<KYNControllablePhysComponent>(1, at, 0.0f, 0.0f, 0.0f, 1.0f, &table);
        KYNControllablePhysComponent& physics = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&physics);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return physics;
    }

    // Declared first and so destroyed last, as iface keeps its address.
    KYNInterfaceTable table;
    QuietInterface config{KYN_INTERFACE_CONFIG}, resources{KYN_INTERFACE_RESMGR},
        network{KYN_INTERFACE_NETWORK}, ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    RayInterface physics;
    BenchInterface iface;
    std::unique_ptr<PeGameWorld> world;
    hkpRigidBody* floor = nullptr;
};

void BM_EmulateTwoHundredCharacters(benchmark::State& state)
{
    CharacterWorld world(false);
    std::vector<KYNControllablePhysComponent*> characters;
    for (int i = 0; i < kCharacters; ++i)
    {
        characters.push_back(&world.Add(kFirstCharacter + static_cast<KYNOBJID>(i),
                                        NiPoint3(static_cast<float>(i), 0.0f, 0.0f), false));
    }
    uint32_t time = 0;
    for (auto _ : state)
    {
        time += 16;
        for (KYNControllablePhysComponent* character : characters)
        {
            character->Run(time, 0.016f);
        }
    }
}
BENCHMARK(BM_EmulateTwoHundredCharacters)->Unit(benchmark::kMicrosecond);

void BM_TwoHundredGetPositionSends(benchmark::State& state)
{
    CharacterWorld world(false);
    // The same 200 objects at the same places as in the emulation, one apart along x from 0 to
    // 199, but their Run is not called.
    for (int i = 0; i < kCharacters; ++i)
    {
        world.Add(kFirstCharacter + static_cast<KYNOBJID>(i), NiPoint3(static_cast<float>(i), 0.0f, 0.0f),
                  false);
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kCharacters; ++i)
        {
            GameMsgWrapper<GetPosition> where(kFirstCharacter + static_cast<KYNOBJID>(i));
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &where, KYN_MSG_SITE);
            benchmark::DoNotOptimize(where.msg.pos);
        }
    }
}
BENCHMARK(BM_TwoHundredGetPositionSends)->Unit(benchmark::kMicrosecond);

void BM_SteppedCharacterRun(benchmark::State& state)
{
    CharacterWorld world(true);
    KYNControllablePhysComponent& player = world.Add(kPlayer, NiPoint3(0.0f, 0.05f, 0.0f), true);
    uint32_t time = 0;
    for (auto _ : state)
    {
        time += 16;
        player.Run(time, 0.016f);
        // Walking back and forth keeps the character on the floor.
        if ((time / 16) % 300 == 0)
        {
            // Every 300th pass, after 300 × 0.016 = 4.8 simulated seconds of walking forward, the
            // player is set back to its start, well before the floor's edge at 50 unless it moves
            // faster than about 10 a second.
            SetPosition back;
            back.pos = NiPoint3(0.0f, 0.05f, 0.0f);
            player.iSendMessage(back);
        }
    }
}
BENCHMARK(BM_SteppedCharacterRun)->Unit(benchmark::kMicrosecond);

void BM_BareStepCharacter(benchmark::State& state)
{
    CharacterWorld world(true);
    KYNControllablePhysComponent& player = world.Add(kPlayer, NiPoint3(0.0f, 0.05f, 0.0f), true);
    // Needs the world built with physics. Holding the controller directly leaves the component's
    // Run out of the loop.
    PeCharacterBase& character = *player.GetCharacter();
    KYNGameObject* owner = player.GetOwner();
    uint32_t frames = 0;
    for (auto _ : state)
    {
        character.setTimestep(0.016f);
        character.stepCharacter(owner, 0.0f, 0.0f, 0.0f, 1.0f, false, false, 1.0f, false, false, false);
        // Counts up before testing, so the first return comes after step 300, as in
        // BM_SteppedCharacterRun, and both walk the same stretch between returns. It goes straight
        // to the controller and not through a message.
        if (++frames % 300 == 0)
        {
            character.setPosition(NiPoint3(0.0f, 0.05f, 0.0f));
        }
    }
}
BENCHMARK(BM_BareStepCharacter)->Unit(benchmark::kMicrosecond);

void BM_IdleLedgeTest(benchmark::State& state)
{
    CharacterWorld world(true);
    KYNControllablePhysComponent& player = world.Add(kPlayer, NiPoint3(0.0f, 0.05f, 0.0f), true);
    const NiPoint3 still(0.0f, 0.0f, 0.0f);
    for (auto _ : state)
    {
        // Passed by reference, so it is set anew for each pass. The player is never run here and
        // stays over the middle of the floor.
        float scale = 0.0f;
        benchmark::DoNotOptimize(player.GetGroundMovementAnim(0.0f, 0.0f, still, 0.0f, false, scale));
    }
}
BENCHMARK(BM_IdleLedgeTest);

void BM_TwoBareRays(benchmark::State& state)
{
    CharacterWorld world(true);
    // Both rays drop 8 from y = 4.4 to -3.6 while going 4 forward or back. They cross the floor's
    // top at 4.4 / 8 = 0.55 of their length, 2.2 from the middle, so both meet the floor. No
    // character is added that could stand in the way.
    const NiPoint3 start(0.0f, 4.4f, 0.0f);
    const NiPoint3 ahead(0.0f, 4.4f - 8.0f, 4.0f);
    const NiPoint3 behind(0.0f, 4.4f - 8.0f, -4.0f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(world.world->RaycastHit(ahead, start, 0x4000449u));
        benchmark::DoNotOptimize(world.world->RaycastHit(behind, start, 0x4000449u));
    }
}
BENCHMARK(BM_TwoBareRays);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // In each pair the component's benchmark comes first and the bare work it is measured against
    // second.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_PhysFrameStatsWriteAndRead", "BM_BitCopyOfItsBytes"},
                                 {"BM_EmulateTwoHundredCharacters", "BM_TwoHundredGetPositionSends"},
                                 {"BM_SteppedCharacterRun", "BM_BareStepCharacter"},
                                 {"BM_IdleLedgeTest", "BM_TwoBareRays"}});
}
