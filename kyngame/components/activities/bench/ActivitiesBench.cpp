// What the activities cost against the bare work under them: one racing step of 12 racers on a track of 100
// planes against the 24 position and rotation sends and the 24 plane tests it makes, and an activity's Run
// with 50 timers, each due for its update, against 50 wrapped sends that nobody answers to the same object.
#include "BenchInterfaces.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/activities/KYNBasicActivityComponent.h"
#include "kyngame/components/activities/KYNRacingControlComponent.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelPathWaypoint.h"

#include "gamemessages/ActivityStart.h"
#include "gamemessages/ActivityTimerSet.h"
#include "gamemessages/ActivityTimerUpdate.h"
#include "gamemessages/AddActivityUser.h"
#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/SetActivityParams.h"
#include "gamemessages/SetActivityUserData.h"
#include "gamemessages/SetCurrentPath.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The figures for the race: consecutive planes are 2 * pi * 1000 / 100, about 63 units, apart
// along the ring, and the id ranges start 100 apart so that control, racers and cars do not
// overlap.
constexpr int kRacers = 12;
constexpr int kPlanes = 100;
constexpr int kTimers = 50;
constexpr KYNOBJID kControl = 100;
constexpr KYNOBJID kFirstRacer = 200;
constexpr KYNOBJID kFirstCar = 300;
constexpr float kRadius = 1000.0f;

// The level as far as the race asks it: one track.
class TrackLevel : public QuietInterface
{
public:
    TrackLevel() : QuietInterface(KYN_INTERFACE_LEVEL) {}
    bool iSendMessage(BaseMessage* message) override
    {
        // Any other message is reported as not handled.
        if (message->msgID != LevelGetPathByNameMsg::kID)
        {
            return false;
        }
        // Hands out a pointer to the member, so the path lives as long as this level.
        static_cast<LevelGetPathByNameMsg*>(message)->path = &track;
        return true;
    }
    LevelPath track;
};

// A car that answers where it is.
class CarComponent : public KYNComponent
{
public:
    explicit CarComponent(const NiPoint3& place) : mPlace(place) {}
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        // Static, so the messages that serve for registration are built once and not for each of
        // the cars.
        static const GetPosition position;
        static const GetRotation rotation;
        RegisterMessage(position, &CarComponent::Answer);
        RegisterMessage(rotation, &CarComponent::Answer);
    }
    bool Answer(GameMessageBase& message)
    {
        // Just the two registered messages arrive here, so what is not the position is the
        // rotation.
        if (message.messageID == GetPosition::kID)
        {
            static_cast<GetPosition&>(message).pos = mPlace;
        }
        else
        {
            static_cast<GetRotation&>(message).w = 1.0f;
        }
        return true;
    }

private:
    NiPoint3 mPlace;
};

// A ring of racing planes facing along the ring, and the world the race runs in.
class RaceWorld
{
public:
    // The other interfaces are registered before the world interface starts, so that it can find
    // them from its first call on.
    RaceWorld() : iface(&table)
    {
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &physics, &camera, &network, &ui, &render, &level})
        {
            table.RegisterInterface(neighbour);
        }
        table.RegisterInterface(&iface);
        iface.Startup();
        level.track.SetName(u"ring");
        level.track.SetType(LevelPath::PATH_TYPE_RACING);
        for (int i = 0; i < kPlanes; ++i)
        {
            // Neighbouring planes are 3.6 degrees apart. The ring begins at the origin with i = 0
            // and has its centre at (0, 0, 1000).
            const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kPlanes;
            LevelPathWaypoint& plane = level.track.AddWaypoint(
                NiPoint3(kRadius * std::sin(angle), 0.0f, kRadius * (1.0f - std::cos(angle))));
            // Facing along the ring: a turn about the up axis from +z by 90 degrees less the angle.
            const float half = (3.14159265f / 2.0f - angle) * 0.5f;
            // Real part first, then the axis, both from half the turn. For plane 0 the turn is 90
            // degrees, so w and y are about 0.707 and the plane faces +x, the way the ring leaves
            // the origin.
            plane.SetRotation(NiQuaternion(std::cos(half), 0.0f, std::sin(half), 0.0f));
        }
        // Needs the finished track, so it follows the last plane.
        level.track.ComputeRacingDistances();
    }
    ~RaceWorld()
    {
        // The objects are deleted while the interface and its neighbours still run; only then is
        // the interface shut down.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // Puts an object with a single component into the world and returns that component. The
    // component is owned by the object and the object by the world, so the reference is good until
    // the world deletes its objects.
    template <typename Component> Component& Add(KYNOBJID id, std::unique_ptr<Component> owned)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
        // Taken before the move below, which leaves the pointer empty.
        Component& component = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&component);
        GameMsgWrapper<AddObject> add(id);
        // Ownership leaves this function with the message, so nothing here may delete the object.
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return component;
    }
    template <typename Message> void Deliver(Message& message)
    {
        // Goes straight to the control object, past the interface table, so that object has to be
        // added first.
        iface.GetWorldObjects().at(kControl)->iSendMessage(message);
    }

    // Twelve cars between the first two planes, inside both of their rectangles, so that no step crosses
    // a plane or asks for the corridor.
    KYNRacingControlComponent& Race()
    {
        // Sets up in the order the race depends on: the control object, then its user limit and
        // path, then the start, and last the racers with their cars.
        KYNRacingControlComponent& race =
            Add(kControl, std::make_unique<KYNRacingControlComponent>(71, &table));
        SetActivityParams params;
        params.modifyMaxUsers = true;
        // The conversion wraps to the largest 32-bit value, so twelve users do not run into a
        // limit.
        params.maxUsers = static_cast<uint32_t>(-1);
        Deliver(params);
        SetCurrentPath path;
        path.pathName = u"ring";
        Deliver(path);
        ActivityStart start;
        Deliver(start);
        const float between = 2.0f * 3.14159265f / kPlanes;
        for (int i = 0; i < kRacers; ++i)
        {
            // The cars stand at 20 to 75 percent of the gap: car 0 about 12.6 units along the ring
            // from plane 0, car 11 about 47 of the 63.
            const float angle = between * (0.2f + 0.05f * static_cast<float>(i));
            const KYNOBJID car = kFirstCar + static_cast<KYNOBJID>(i);
            // The car is in the world before the user data names it as the controlled object.
            Add(car, std::make_unique<CarComponent>(
                         NiPoint3(kRadius * std::sin(angle), 0.0f, kRadius * (1.0f - std::cos(angle)))));
            // The user is added first, as the data that follows is set on that user.
            AddActivityUser add;
            add.userID = kFirstRacer + static_cast<KYNOBJID>(i);
            Deliver(add);
            SetActivityUserData drive;
            drive.userID = add.userID;
            drive.controlledID = car;
            Deliver(drive);
        }
        return race;
    }

    // The table is declared first because members are built in this order and the world interface
    // takes its address; destruction runs backwards, so the table also goes last.
    KYNInterfaceTable table;
    QuietInterface config{KYN_INTERFACE_CONFIG}, resources{KYN_INTERFACE_RESMGR},
        physics{KYN_INTERFACE_PHYSICS}, camera{KYN_INTERFACE_CAMERA}, network{KYN_INTERFACE_NETWORK},
        ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    TrackLevel level;
    BenchInterface iface;
};

void BM_RacingStepOfTwelveRacers(benchmark::State& state)
{
    RaceWorld world;
    KYNRacingControlComponent& race = world.Race();
    // One step outside the timing lets the racers settle, so the loop measures the steady state.
    race.ProcessStep();
    for (const auto& racer : race.GetPlayers())
    {
        // A racer elsewhere would cross planes during the loop, and the time would no longer
        // compare with the baseline.
        if (racer.second->lastPlanePassed != 0 || racer.second->upcomingPlane != 1)
        {
            state.SkipWithError("a car left its place between the first two planes");
            return;
        }
    }
    for (auto _ : state)
    {
        race.ProcessStep();
    }
}
BENCHMARK(BM_RacingStepOfTwelveRacers)->Unit(benchmark::kMicrosecond);

// The baseline for the racing step: per car two sends and two plane tests, so 12 * 2 = 24 of each,
// on the same world and without the race logic.
void BM_TwentyFourSendsAndPlaneTests(benchmark::State& state)
{
    RaceWorld world;
    KYNRacingControlComponent& race = world.Race();
    race.ProcessStep();
    const LevelPathWaypoint& first = *world.level.track.GetWaypoint(0);
    const LevelPathWaypoint& second = *world.level.track.GetWaypoint(1);
    for (auto _ : state)
    {
        for (int i = 0; i < kRacers; ++i)
        {
            const KYNOBJID car = kFirstCar + static_cast<KYNOBJID>(i);
            // Addressed by object id through the interface table, so the cost of finding the car
            // is included.
            GameMsgWrapper<GetPosition> position(car);
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
            GameMsgWrapper<GetRotation> rotation(car);
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rotation, KYN_MSG_SITE);
            for (const LevelPathWaypoint* plane : {&first, &second})
            {
                int32_t side = 0;
                int32_t accepted = 0;
                RectangleSide(plane->GetRotation(), plane->GetPosition(), plane->GetPlaneWidth(),
                              plane->GetPlaneHeight(), position.msg.pos, side, accepted);
                // The result is not used otherwise, and the optimizer could drop the test along
                // with it.
                benchmark::DoNotOptimize(accepted);
            }
        }
    }
}
BENCHMARK(BM_TwentyFourSendsAndPlaneTests)->Unit(benchmark::kMicrosecond);

// An activity whose 50 timers are each due for an update in every Run.
KYNBasicActivityComponent& Timers(RaceWorld& world)
{
    KYNBasicActivityComponent& activity =
        world.Add(kControl, std::make_unique<KYNBasicActivityComponent>(70, &world.table));
    for (int i = 0; i < kTimers; ++i)
    {
        ActivityTimerSet set;
        // Gives each timer a name of its own, from timerAa to timerZa and on from timerAb to
        // timerXb for i = 49. Equal names could not stand for 50 separate timers.
        set.name = u"timer" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                   std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
        // Far below the 0.016 seconds between two runs, so no timer waits for a later run.
        set.updateInterval = 0.0001f;
        world.Deliver(set);
    }
    return activity;
}

void BM_ActivityRunOfFiftyTimers(benchmark::State& state)
{
    RaceWorld world;
    KYNBasicActivityComponent& activity = Timers(world);
    // With fewer timers the run would do less work than the 50 sends it is compared with.
    if (activity.GetTimers().size() != static_cast<size_t>(kTimers))
    {
        state.SkipWithError("the activity does not hold its 50 timers");
        return;
    }
    float now = 1.0f;
    for (auto _ : state)
    {
        now += 0.016f;
        // The frame timer moves on by the same amount as the step passed to Run, and does so
        // first, so that the timers are due when the run looks at them.
        GetKynFrameTimer().SetTimeSeconds(now);
        activity.Run(0, 0.016f);
    }
}
BENCHMARK(BM_ActivityRunOfFiftyTimers)->Unit(benchmark::kMicrosecond);

void BM_FiftyUnhandledSends(benchmark::State& state)
{
    RaceWorld world;
    // The timers are set here as well, so the sends reach the same kind of object as in the
    // measured run.
    Timers(world);
    for (auto _ : state)
    {
        for (int i = 0; i < kTimers; ++i)
        {
            GameMsgWrapper<ActivityTimerUpdate> update(kControl);
            // Filling in the name is part of the timed work, as an update for a timer has to carry
            // one.
            update.msg.name = u"timerAa";
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &update, KYN_MSG_SITE);
        }
    }
}
BENCHMARK(BM_FiftyUnhandledSends)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Log output would otherwise be timed along with the work.
    GetKynLogger().Disable();
    // Each pair names the measured benchmark first and its baseline second. The names are plain
    // strings and have to match the registered functions exactly.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_RacingStepOfTwelveRacers", "BM_TwentyFourSendsAndPlaneTests"},
                                 {"BM_ActivityRunOfFiftyTimers", "BM_FiftyUnhandledSends"}});
}
