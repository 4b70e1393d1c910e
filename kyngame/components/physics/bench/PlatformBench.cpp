// What the moving platform costs against the bare work under it: its Run on a segment against one bare
// SetPosition and SetLinearVelocity send to the same object, and the prediction over 2 s on a loop of 100
// waypoints against stepping the same segments with LerpVec3 alone.
#include "BenchInterfaces.h"

#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/KYNPlatformComponent.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlatformResync.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPosition.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
constexpr KYNOBJID kPlatform = 700;
constexpr uint32_t kLoopWaypoints = 100;
// At 0.1 apart the 100 waypoints run from x = 0 to x = 9.9, so 99 segments are 0.1 long and the
// closing one, from the last waypoint back to the first, is 9.9 long.
constexpr float kSpacing = 0.1f;
constexpr float kSpeed = 5.0f;

// The level as far as the platform asks it: two paths, a long straight one and a loop of 100 waypoints.
class PathLevel : public QuietInterface
{
public:
    PathLevel() : QuietInterface(KYN_INTERFACE_LEVEL)
    {
        straight.SetName(u"straight");
        // The straight path is one segment of 1000 units, which takes 200 s at speed 5. That
        // leaves the platform room to stay on index 0 for the whole measurement.
        straight.AddWaypoint(NiPoint3(0.0f, 0.0f, 0.0f)).SetSpeed(kSpeed);
        straight.AddWaypoint(NiPoint3(1000.0f, 0.0f, 0.0f)).SetSpeed(kSpeed);
        loop.SetName(u"loop");
        loop.SetBehavior(LevelPath::PATH_BEHAVIOR_LOOP);
        for (uint32_t i = 0; i < kLoopWaypoints; ++i)
        {
            loop.AddWaypoint(NiPoint3(kSpacing * static_cast<float>(i), 0.0f, 0.0f)).SetSpeed(kSpeed);
        }
    }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != LevelGetPathByNameMsg::kID)
        {
            return false;
        }
        auto* ask = static_cast<LevelGetPathByNameMsg*>(message);
        // A name other than "loop" gets the straight path, so a misspelt name does not fail here.
        // The answer is the address of a member, so this level has to outlive whoever keeps the
        // pointer.
        ask->path = ask->name == u"loop" ? &loop : &straight;
        return true;
    }
    LevelPath straight;
    LevelPath loop;
};

// The platform's body as far as the platform reads it: a position that takes what it is told.
class StillBody : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        // The prototypes are static, so they are built once and still exist after Startup returns.
        static const ::GetPosition getPosition;
        static const SetPosition setPosition;
        static const SetLinearVelocity setVelocity;
        RegisterMessage(getPosition, &StillBody::Handle);
        RegisterMessage(setPosition, &StillBody::Handle);
        RegisterMessage(setVelocity, &StillBody::Handle);
    }
    // One handler serves all three registered messages. The last branch casts without looking at
    // the ID, so a fourth message registered in Startup needs its own branch here, or it would be
    // read as a SetLinearVelocity.
    bool Handle(GameMessageBase& message)
    {
        if (message.messageID == ::GetPosition::kID)
        {
            static_cast<::GetPosition&>(message).pos = position;
        }
        else if (message.messageID == SetPosition::kID)
        {
            position = static_cast<SetPosition&>(message).pos;
        }
        else
        {
            velocity = static_cast<SetLinearVelocity&>(message).linVelocity;
        }
        return true;
    }
    // The body starts at x = 5, which lies between the ends of both paths. The velocity below is
    // only stored: nothing integrates it, so the body stays where the last SetPosition put it.
    NiPoint3 position{5.0f, 0.0f, 0.0f};
    NiPoint3 velocity;
};

class PlatformWorld
{
public:
    // Builds a platform that is ready to run on the named path. The order matters: neighbours
    // registered, interface started, body started, platform started, object handed over, and only
    // then the platform's data and messages.
    explicit PlatformWorld(const std::u16string& pathName) : iface(&table)
    {
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &physics, &camera, &level, &network, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        table.RegisterInterface(&iface);
        iface.Startup();
        auto object = std::make_unique<KYNGameObject>(kPlatform, KynNameValue(), -1, 0, &table);
        auto ownedBody = std::make_unique<StillBody>();
        // The raw pointer is taken before the move, because ownedBody is empty afterwards. The
        // object owns the component from then on, and the pointer is good until the object is
        // deleted.
        body = ownedBody.get();
        object->AddComponent(std::move(ownedBody));
        // The body is started before the platform, so its handlers for position and velocity are
        // registered by the time the platform can send to its owner.
        object->StartComponent(body);
        auto ownedPlatform = std::make_unique<KYNPlatformComponent>(25, pathName, 0, &table);
        platform = ownedPlatform.get();
        object->AddComponent(std::move(ownedPlatform));
        object->StartComponent(platform);
        owner = object.get();
        GameMsgWrapper<AddObject> add(kPlatform);
        // The message carries a raw pointer, so ownership is released into it. The owner pointer
        // saved above lets the benchmarks send to the object directly, without a lookup by ID.
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        BitStream construction;
        construction.Write(false);
        construction.Write(false);
        platform->Unserialize(construction, true);
        PhysicsComponentReady ready;
        owner->iSendMessage(ready);
        PlatformResync resync;
        owner->iSendMessage(resync);
        // The setup messages may have moved the body through SetPosition. Putting it back at x = 5
        // gives every benchmark the same start, with 995 units of the straight path still ahead.
        body->position = NiPoint3(5.0f, 0.0f, 0.0f);
    }
    // The objects are deleted while the interface is still running and every neighbour is still
    // registered. The pointers owner, body and platform must not be used after that message.
    ~PlatformWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // Members are destroyed in reverse order, so the table goes last. The level is declared before
    // the interface and therefore outlives it, and with it the paths it handed out.
    KYNInterfaceTable table;
    QuietInterface config{KYN_INTERFACE_CONFIG}, resources{KYN_INTERFACE_RESMGR},
        physics{KYN_INTERFACE_PHYSICS}, camera{KYN_INTERFACE_CAMERA}, network{KYN_INTERFACE_NETWORK},
        ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    PathLevel level;
    BenchInterface iface;
    KYNGameObject* owner = nullptr;
    StillBody* body = nullptr;
    KYNPlatformComponent* platform = nullptr;
};

void BM_PlatformRunOnASegment(benchmark::State& state)
{
    PlatformWorld world(u"straight");
    for (auto _ : state)
    {
        // The time and the step are the same in every iteration, so the loop repeats one frame of
        // 16 ms and not a journey along the path.
        world.platform->Run(0, 0.016f);
    }
    // Checked after the loop, so it costs nothing in the timing. If the platform had reached
    // another index or gone idle, some iterations would have measured different work, and the
    // result is reported as an error.
    if (world.platform->GetPathIndex() != 0 || world.platform->IsIdle())
    {
        state.SkipWithError("the platform left its segment");
    }
}
BENCHMARK(BM_PlatformRunOnASegment)->Unit(benchmark::kNanosecond);

void BM_BarePositionAndVelocitySend(benchmark::State& state)
{
    PlatformWorld world(u"straight");
    for (auto _ : state)
    {
        // Both messages are built inside the loop, so their construction counts as part of the
        // reference. The position sent is the body's own, which leaves the body where it is.
        SetPosition position;
        position.pos = world.body->position;
        world.owner->iSendMessage(position);
        SetLinearVelocity velocity;
        velocity.linVelocity = NiPoint3(kSpeed, 0.0f, 0.0f);
        velocity.bIgnoreDirtyFlags = true;
        world.owner->iSendMessage(velocity);
    }
}
BENCHMARK(BM_BarePositionAndVelocitySend)->Unit(benchmark::kNanosecond);

void BM_PredictTwoSecondsOnALoop(benchmark::State& state)
{
    PlatformWorld world(u"loop");
    for (auto _ : state)
    {
        // At speed 5, 2 s cover 10 units: the 99 short segments take 9.9 of them and the remaining
        // 0.1 falls on the closing segment. One prediction thus passes all 100 waypoints.
        world.platform->PredictPath(NiPoint3(0.0f, 0.0f, 0.0f), kSpeed, 0, 2.0f);
    }
}
BENCHMARK(BM_PredictTwoSecondsOnALoop)->Unit(benchmark::kNanosecond);

void BM_LerpTheSameSegments(benchmark::State& state)
{
    PlatformWorld world(u"loop");
    const std::vector<LevelPathWaypoint>& waypoints = world.level.loop.GetWaypoints();
    for (auto _ : state)
    {
        NiPoint3 at;
        for (size_t i = 0; i < waypoints.size(); ++i)
        {
            // The modulo closes the loop: for i = 99 the next index is 100 % 100 = 0, which gives
            // the segment from the last waypoint to the first. The factor 0.5 takes the middle, so
            // the first segment yields x = 0.05.
            LerpVec3(at, waypoints[i].GetPosition(), waypoints[(i + 1) % waypoints.size()].GetPosition(),
                     0.5f);
            // Without this the compiler could drop the interpolation, since nothing else reads the
            // result.
            benchmark::DoNotOptimize(at);
        }
    }
}
BENCHMARK(BM_LerpTheSameSegments)->Unit(benchmark::kNanosecond);
} // namespace

int main(int argc, char** argv)
{
    // Logging is turned off before the benchmarks run, so that writing messages is not counted in
    // their times.
    GetKynLogger().Disable();
    // Each pair names the measured benchmark first and its reference second. The strings repeat
    // the function names, so renaming a benchmark means changing it here too.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_PlatformRunOnASegment", "BM_BarePositionAndVelocitySend"},
                                 {"BM_PredictTwoSecondsOnALoop", "BM_LerpTheSameSegments"}});
}
