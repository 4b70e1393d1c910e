/*
 * Drives a race control component over hand-built tracks and checks how it counts planes, laps,
 * progress and ranks, then checks a stats component that sums the modules of a car's parts. The
 * fixture plays the level, the cars and the listeners: the control asks a car for its position on
 * a step, the answer comes from a table the case has filled, and the notices sent back are kept as
 * short strings. A racing case calls Race, then Join, and sets the places before the frame that
 * reads them. The expected numbers follow from the track geometry and the step of 0.1 seconds.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "ReportTree.h"
#include "kyngame/components/activities/ActivityComponentCreators.h"
#include "kyngame/components/activities/KYNRacingControlComponent.h"
#include "kyngame/components/activities/KYNRacingStatsComponent.h"

#include "gamemessages/ActivityStart.h"
#include "gamemessages/ActivityStop.h"
#include "gamemessages/ActivityTimerSet.h"
#include "gamemessages/AddActivityUser.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRacingStatModifiers.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/ModuleAssemblyPartInfo.h"
#include "gamemessages/RacingPlayerCrossedFinishLine.h"
#include "gamemessages/RacingPlayerOutOfTrackBounds.h"
#include "gamemessages/RacingPlayerRankChanged.h"
#include "gamemessages/RacingPlayerWrongWayStatusChanged.h"
#include "gamemessages/RacingResetPlayerToLastReset.h"
#include "gamemessages/RemoveActivityUser.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/SetActivityParams.h"
#include "gamemessages/SetActivityUserData.h"
#include "gamemessages/SetCurrentPath.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/VehicleGetSpawnHeight.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelPathWaypoint.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PhysicsCheckSphereAgainstBoxMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynMath.h"
#include "platform/physics/hkBaseSystem.h"

#include <cmath>
#include <map>

namespace
{
// A racing plane facing the direction given by its turn about the up axis (0: +z, 90: +x).
NiQuaternion Facing(float degrees)
{
    // A quaternion carries half the turn, hence the division by 360 and not by 180. For 90 degrees
    // half is about 0.785, which gives w = y = 0.707; for -90 the sign of y alone changes, and
    // that sign is what tells planes 0 and 2 of the square apart.
    const float half = degrees * 3.14159265f / 360.0f;
    return NiQuaternion(std::cos(half), 0.0f, std::sin(half), 0.0f);
}

// Builds a racing track from plane positions and their turns in degrees, with one width for the
// whole track. The caller owns the path. Waypoint numbers follow the order of the list, and the
// cases count on that when they speak of planes 0 to 3.
std::unique_ptr<LevelPath> RacingPath(const char16_t* name,
                                      const std::vector<std::pair<NiPoint3, float>>& planes, float width)
{
    auto path = std::make_unique<LevelPath>();
    path->SetName(name);
    path->SetType(LevelPath::PATH_TYPE_RACING);
    for (const auto& plane : planes)
    {
        LevelPathWaypoint& waypoint = path->AddWaypoint(plane.first);
        waypoint.SetRotation(Facing(plane.second));
        waypoint.SetPlaneWidth(width);
    }
    // The distances come from the waypoints, so they are computed after the last one is in. On the
    // square the three edges from plane 0 to plane 3 make the 300 that the control reports as its
    // path weight; the closing edge back to plane 0 is not in it.
    path->ComputeRacingDistances();
    return path;
}

// A race control object (150) on three tracks of the level: the square (planes at the corners of a square of
// side 100 facing along its edges, plane 3 not a reset point), a track of one plane, and two planes facing
// the same way. Racers 201-203 drive the cars 401-403, whose places the cases set; 201 is the local player.
// The corridor test is the physics stand-in's own hull test.
class RacingTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kControl = 150;
    static constexpr KYNOBJID kLocal = 201;

    RacingTest()
    {
        LoadGameData("activities.xml");
        // The planes face +x, +z, -x and -z in turn, so a car is in front of planes 0 to 3 when x
        // > 0, z > 0, x < 100 and z < 100 respectively. A width of 250 reaches 125 to either side
        // of a corner.
        paths[u"square"] = RacingPath(u"square",
                                      {{NiPoint3(0, 0, 0), 90.0f},
                                       {NiPoint3(100, 0, 0), 0.0f},
                                       {NiPoint3(100, 0, 100), -90.0f},
                                       {NiPoint3(0, 0, 100), 180.0f}},
                                      250.0f);
        // Because of this a car that has passed plane 3 still has 2 as its furthest reset plane,
        // which lets the lap and reset cases tell the two values apart.
        paths[u"square"]->GetWaypoint(3)->SetResetPoint(false);
        paths[u"single"] = RacingPath(u"single", {{NiPoint3(0, 0, 0), 90.0f}}, 150.0f);
        paths[u"same"] =
            RacingPath(u"same", {{NiPoint3(0, 0, 0), 90.0f}, {NiPoint3(50, 0, 0), 90.0f}}, 150.0f);
        // Plays the level's path lookup. The pointer handed out stays owned by the paths map, so a
        // track must not be taken out of the map while the control uses it. An unknown name gives
        // null and a result of false.
        level.Answer<LevelGetPathByNameMsg>(
            [this](LevelGetPathByNameMsg& ask)
            {
                auto found = paths.find(ask.name);
                ask.path = found != paths.end() ? found->second.get() : nullptr;
                return ask.path != nullptr;
            });
        // The physics base system has to be up before a world is made. The empty callback drops
        // whatever it is told.
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(0.0f, 10000.0f);
        physics.Answer<PhysicsCheckSphereAgainstBoxMsg>(
            [this](PhysicsCheckSphereAgainstBoxMsg& check)
            {
                // Counted so that a case can tell whether TestPlane asked for the corridor or
                // decided from the plane's rectangle alone.
                ++corridorTests;
                check.overlaps =
                    world->CheckSphereAgainstBox(check.points, check.center, check.radius, check.pointCount);
                return true;
            });
        for (KYNOBJID id : {201, 202, 203})
        {
            // The objects answer their names themselves.
            KYNGameObject* racer = Enter(id, "racer");
            const std::string digits = std::to_string(id);
            SetName name;
            // Widening char by char works because the digits are plain ASCII. Names such as
            // Racer201 turn up again in the lap timer's name and in the report, so a change here
            // breaks those cases.
            name.name = u"Racer" + std::u16string(digits.begin(), digits.end());
            racer->iSendMessage(name);
        }
        static const GetPosition position;
        static const GetRotation rotation;
        static const VehicleGetSpawnHeight height;
        static const SetPosition move;
        static const SetRotation turn;
        for (KYNOBJID car : {401, 402, 403})
        {
            // The same place as kBottom: in front of plane 0 and behind plane 1. A car that a case
            // leaves alone therefore crosses nothing on the square.
            places[car] = NiPoint3(50, 0, -10);
            Enter(car, "car", {&position, &rotation, &height, &move, &turn});
            // The handler is bound to its car's id, since the three cars share Car and differ in
            // the place they report.
            components[car]->onHandle = [this, car](TestComponent&, GameMessageBase& message)
            { return Car(car, message); };
        }
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        // Makes 201 the local player before the control object is built. The cases depend on it:
        // the wrong way notice, the car move on a reset and the message to the server come for
        // this racer and not for 202.
        local.msg.playerID = kLocal;
        Send(local);

        // The probe sits on the same object as the control, so it hears the notices that reach the
        // control's owner.
        auto object = Make(kControl);
        TestComponent& probe = AddComponent(*object, "control");
        static const RacingPlayerRankChanged rank;
        static const RacingPlayerWrongWayStatusChanged wrongWay;
        static const RacingPlayerCrossedFinishLine finish;
        static const RacingPlayerOutOfTrackBounds out;
        for (const GameMessageBase* heard :
             std::initializer_list<const GameMessageBase*>{&rank, &wrongWay, &finish, &out})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return Heard(message); };
        auto owned = std::make_unique<KYNRacingControlComponent>(71, &table);
        // Taken before the move below empties owned. From then on the object owns the component,
        // and racing stays usable as long as the object does.
        racing = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(racing);
        owner = Enter(std::move(object));
    }
    // The objects go while paths, world and the counters still exist. The base destructor runs
    // after these members are destroyed, and the handlers on the objects reach them through this.
    ~RacingTest() override { DeleteAllObjects(); }

    // Plays a car's own components. Moves are noted but places is not changed by them, so after a
    // reset the car still reports the spot the case last gave it until the next Step.
    bool Car(KYNOBJID car, GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetPosition::kID:
            // A racer's car is asked once per step, so with a single racer this count is the
            // number of steps run.
            ++positionAsks;
            static_cast<GetPosition&>(message).pos = places[car];
            return true;
        case GetRotation::kID:
            static_cast<GetRotation&>(message).w = 1.0f;
            return true;
        case VehicleGetSpawnHeight::kID:
            // Shows up as the y of a reset: plane 2 lies at height 0, so the noted move has y = 3.
            static_cast<VehicleGetSpawnHeight&>(message).fHeight = 3.0f;
            return true;
        case SetPosition::kID:
        {
            const NiPoint3& pos = static_cast<SetPosition&>(message).pos;
            carMoves.push_back("move " + std::to_string(car) + " " + std::to_string(int(pos.x)) + " " +
                               std::to_string(int(pos.y)) + " " + std::to_string(int(pos.z)));
            return true;
        }
        default:
        {
            // SetRotation is the one of the five messages listened to that has no case above. The
            // floats are compared for exact equality, so the reset has to pass on the waypoint's
            // rotation unchanged.
            const auto& turn = static_cast<SetRotation&>(message);
            const NiQuaternion expected = paths[u"square"]->GetWaypoint(2)->GetRotation();
            carMoves.push_back(std::string("turn ") +
                               (turn.w == expected.m_fW && turn.y == expected.m_fY ? "plane 2" : "other"));
            return true;
        }
        }
    }

    // Turns the notices into short lines, so that a case can compare a whole sequence, order
    // included, with one vector. The first completed lap of the local player reads "lap 201 0>1".
    bool Heard(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case RacingPlayerRankChanged::kID:
        {
            auto& rank = static_cast<RacingPlayerRankChanged&>(message);
            notices.push_back("rank " + std::to_string(rank.playerID) + " " + std::to_string(rank.oldRank) +
                              ">" + std::to_string(rank.newRank));
            // Runs while the control is still telling its ranks, so a case can act in the middle
            // of that walk. The notice is already in the list by then.
            if (onRankChanged)
            {
                onRankChanged(rank.playerID);
            }
            return true;
        }
        case RacingPlayerWrongWayStatusChanged::kID:
        {
            auto& wrongWay = static_cast<RacingPlayerWrongWayStatusChanged&>(message);
            notices.push_back("wrong way " + std::to_string(wrongWay.playerID) +
                              (wrongWay.bGoingWrongWay ? " on" : " off"));
            return true;
        }
        case RacingPlayerCrossedFinishLine::kID:
        {
            auto& finish = static_cast<RacingPlayerCrossedFinishLine&>(message);
            notices.push_back("lap " + std::to_string(finish.playerID) + " " + std::to_string(finish.oldLap) +
                              ">" + std::to_string(finish.newLap));
            return true;
        }
        default:
            // Out of bounds is the last of the four messages the probe listens to. A fifth one
            // would land here and be cast to the wrong type, so it would need a case of its own.
            notices.push_back("out " +
                              std::to_string(static_cast<RacingPlayerOutOfTrackBounds&>(message).playerID));
            return true;
        }
    }

    template <typename Message> void Deliver(Message& message) { owner->iSendMessage(message); }
    // Makes the player a user of the activity and then ties it to a car, in this order because the
    // second message refers to the user by id. Joining again with another car keeps the one racer
    // and changes its vehicle.
    void Join(KYNOBJID player, KYNOBJID car)
    {
        AddActivityUser add;
        add.userID = player;
        Deliver(add);
        SetActivityUserData drive;
        drive.userID = player;
        drive.controlledID = car;
        Deliver(drive);
    }
    // Loads a track and starts the activity. The cast of -1 gives the largest uint32_t,
    // 4294967295, so the limit on users turns away none of the racers used here. The track is set
    // before the start, so the first step already has planes to test.
    void Race(const char16_t* track = u"square")
    {
        SetActivityParams params;
        params.modifyMaxUsers = true;
        params.maxUsers = static_cast<uint32_t>(-1);
        Deliver(params);
        SetCurrentPath path;
        path.pathName = track;
        Deliver(path);
        ActivityStart start;
        Deliver(start);
    }
    // The car is at the place when the next step runs.
    void Step(KYNOBJID car, const NiPoint3& place)
    {
        places[car] = place;
        // Exactly the length of one step, so one call runs one step for the racers in the race.
        RunFrame(0.1f);
    }
    // The id must belong to a current racer: FindPlayer gives null for one that has left, and this
    // reads through the pointer.
    const RacingPlayerInfo& Racer(KYNOBJID id) { return *racing->FindPlayer(id); }
    std::string Planes(KYNOBJID id)
    {
        const RacingPlayerInfo& racer = Racer(id);
        // Reads as last plane > upcoming plane, current lap / furthest lap, then the furthest
        // plane of the lap and the furthest reset plane. One plane backwards over the start gives
        // "3>0 lap -1/0 furthest 0 reset 0": the current lap falls while the furthest one stays.
        return std::to_string(racer.lastPlanePassed) + ">" + std::to_string(racer.upcomingPlane) + " lap " +
               std::to_string(racer.currentLap) + "/" + std::to_string(racer.furthestLap) + " furthest " +
               std::to_string(racer.furthestPlaneThisLap) + " reset " +
               std::to_string(racer.furthestResetPlane);
    }

    std::map<std::u16string, std::unique_ptr<LevelPath>> paths;
    std::unique_ptr<PeGameWorld> world;
    std::map<KYNOBJID, NiPoint3> places;
    KYNRacingControlComponent* racing = nullptr;
    KYNGameObject* owner = nullptr;
    std::vector<std::string> notices;
    std::vector<std::string> carMoves;
    std::function<void(KYNOBJID)> onRankChanged;
    int corridorTests = 0;
    int positionAsks = 0;
};

// Places around the square, 10 outside its edges: on the bottom edge past plane 0, up the right edge past
// plane 1, along the top past plane 2 and down the left past plane 3.
const NiPoint3 kBottom(50, 0, -10);
const NiPoint3 kRight(110, 0, 50);
const NiPoint3 kTop(50, 0, 110);
const NiPoint3 kLeft(-10, 0, 50);

// A racer starts as if plane 0 were already behind it on lap 0. The first step therefore crosses
// nothing, and planes 1, 2, 3 and 0 make up the first lap.
TEST_F(RacingTest, ForwardLapsCountWithTheirLapTimes)
{
    Race();
    Join(kLocal, 401);
    ActivityTimerSet lapTimer;
    // The timer is tied to the racer by name: the object's name followed by _LapTime.
    lapTimer.name = u"Racer201_LapTime";
    Deliver(lapTimer);
    EXPECT_EQ(racing->GetTotalTrackPathWeight(), 300.0f);
    Step(401, kBottom);
    EXPECT_EQ(Planes(kLocal), "0>1 lap 0/0 furthest 0 reset 0");
    for (const NiPoint3& place : {kRight, kTop, kLeft})
    {
        Step(401, place);
    }
    EXPECT_EQ(Planes(kLocal), "3>0 lap 0/0 furthest 3 reset 2");
    Step(401, kBottom);
    EXPECT_EQ(Planes(kLocal), "0>1 lap 1/1 furthest 0 reset 0");
    EXPECT_EQ(notices, (std::vector<std::string>{"lap 201 0>1"}));
    // Five steps of 0.1 run from the setting of the timer to the crossing of plane 0, counting the
    // first one, which crossed nothing.
    EXPECT_NEAR(Racer(kLocal).bestLapTime, 0.5f, 1e-4f);
    for (const NiPoint3& place : {kRight, kTop, kLeft, kBottom})
    {
        Step(401, place);
    }
    EXPECT_EQ(notices, (std::vector<std::string>{"lap 201 0>1", "lap 201 1>2"}));
    // The timer was set once and runs on over the finish, so four steps later the second lap reads
    // 0.9. That does not beat 0.5, and the total becomes 0.5 + 0.9 = 1.4.
    EXPECT_NEAR(Racer(kLocal).bestLapTime, 0.5f, 1e-4f);
    EXPECT_NEAR(Racer(kLocal).totalLapTime, 1.4f, 1e-4f);
}

TEST_F(RacingTest, ACarCrossesSeveralPlanesInOneStep)
{
    Race();
    Join(kLocal, 401);
    Step(401, kBottom);
    Step(401, kRight);
    // On plane 1 and in front of planes 2, 3 and 0: the three are crossed, which completes the lap.
    Step(401, NiPoint3(50, 0, 0));
    // Standing on plane 1 does not count as having crossed it, so the walk stops there with 1 as
    // the upcoming plane. Before that x = 50 is in front of plane 2, z = 0 in front of plane 3 and
    // x = 50 in front of plane 0.
    EXPECT_EQ(Planes(kLocal), "0>1 lap 1/1 furthest 0 reset 0");
    EXPECT_EQ(notices, (std::vector<std::string>{"lap 201 0>1"}));
}

// Racer 202 drives the same way as the local one, to show that planes are counted alike for both
// while the count of reversed planes and its notice belong to the local player.
TEST_F(RacingTest, TwoPlanesBackwardsTellTheLocalPlayerOnce)
{
    Race();
    Join(kLocal, 401);
    Join(202, 402);
    for (const NiPoint3& place : {kBottom, kRight, kTop})
    {
        // Set before Step, because the one frame it runs moves both racers.
        places[402] = place;
        Step(401, place);
    }
    notices.clear();
    // Back across plane 2, then across plane 1: the second one turns the notice on.
    places[402] = kRight;
    // x = 110 is behind plane 2, which faces -x from x = 100, so the racer falls back from 2>3 to
    // 1>2. That is one plane backwards, too few for a notice.
    Step(401, kRight);
    EXPECT_TRUE(notices.empty());
    places[402] = kBottom;
    Step(401, kBottom);
    EXPECT_EQ(notices, (std::vector<std::string>{"wrong way 201 on"}));
    // Driving back lowers the last and the upcoming plane but not the furthest ones, which keep
    // the 2 reached before.
    EXPECT_EQ(Planes(kLocal), "0>1 lap 0/0 furthest 2 reset 2");
    EXPECT_EQ(Racer(202).consecutivePlanesInReverse, 0u);
    EXPECT_EQ(Planes(202), Planes(kLocal));
    places[402] = kRight;
    Step(401, kRight);
    // One plane forwards is enough to take the notice back and to zero the count.
    EXPECT_EQ(notices, (std::vector<std::string>{"wrong way 201 on", "wrong way 201 off"}));
    EXPECT_EQ(Racer(kLocal).consecutivePlanesInReverse, 0u);
}

TEST_F(RacingTest, BackOverTheStartLosesALapAndGainsNothing)
{
    Race();
    Join(kLocal, 401);
    Step(401, kBottom);
    // x = -10 is behind plane 0, and crossing the start backwards takes a lap off, from 0 to -1.
    Step(401, NiPoint3(-10, 0, -10));
    EXPECT_EQ(Planes(kLocal), "3>0 lap -1/0 furthest 0 reset 0");
    Step(401, kBottom);
    EXPECT_EQ(Planes(kLocal), "0>1 lap 0/0 furthest 0 reset 0");
    // Coming back from lap -1 to 0 sends no lap notice, since 0 is no further than the furthest
    // lap reached. The single plane backwards is one short of the wrong way notice.
    EXPECT_TRUE(notices.empty());
    // Out of the rectangle and the corridor.
    Step(401, NiPoint3(50, 0, -300));
    // z = -300 is 300 to the side of plane 0, whose width reaches 125.
    EXPECT_EQ(notices, (std::vector<std::string>{"out 201"}));
}

TEST_F(RacingTest, AResetPutsTheLocalCarOnItsLastResetPlane)
{
    Race();
    Join(kLocal, 401);
    for (const NiPoint3& place : {kBottom, kRight, kTop, kLeft})
    {
        Step(401, place);
    }
    // Plane 3 is no reset point: the car goes back to plane 2 and drives on from there.
    RacingResetPlayerToLastReset reset;
    reset.playerID = kLocal;
    Deliver(reset);
    EXPECT_EQ(Planes(kLocal), "2>3 lap 0/0 furthest 2 reset 2");
    // Plane 2 lies at (100, 0, 100), and the y of 3 is the spawn height the car answers. The move
    // comes before the turn.
    EXPECT_EQ(carMoves, (std::vector<std::string>{"move 401 100 3 100", "turn plane 2"}));
    EXPECT_EQ(network.sentToServer, (std::vector<KYNOBJID>{kControl}));
    // The reset took plane 3 back, so the car has to cross it a second time before plane 0 can
    // complete the lap.
    Step(401, kLeft);
    Step(401, kBottom);
    EXPECT_EQ(notices, (std::vector<std::string>{"lap 201 0>1"}));

    // Another racer's reset moves no car; a player who is no racer is not reset.
    Join(202, 402);
    Step(401, kRight);
    carMoves.clear();
    reset.playerID = 202;
    Deliver(reset);
    reset.playerID = 999;
    Deliver(reset);
    EXPECT_TRUE(carMoves.empty());
    EXPECT_EQ(network.sentToServer.size(), 1u);
}

TEST_F(RacingTest, StepsRunEveryTenthOfASecondAtMostOncePerFrame)
{
    Race();
    Join(kLocal, 401);
    places[401] = kBottom;
    // A frame adds its time to the clock and a step takes 0.1 off: 0.25 leaves 0.15, the next 0.25
    // makes 0.40 and leaves 0.30. The surplus is kept, so the short frame of 0.05 below finds 0.35
    // and still runs a step.
    RunFrame(0.25f);
    EXPECT_EQ(positionAsks, 1);
    EXPECT_NEAR(racing->GetUpdateClock(), 0.15f, 1e-5f);
    RunFrame(0.25f);
    EXPECT_EQ(positionAsks, 2);
    EXPECT_NEAR(racing->GetUpdateClock(), 0.3f, 1e-5f);
    RunFrame(0.05f);
    EXPECT_EQ(positionAsks, 3);
    // A stopped activity takes no step.
    ActivityStop stop;
    // The clock holds 0.25 here, more than a step needs, so it is the stop and not a lack of time
    // that keeps the count at 3.
    Deliver(stop);
    RunFrame(0.25f);
    EXPECT_EQ(positionAsks, 3);
}

// On these tracks the plane to test next is one the step has already crossed, so a walk without a
// limit would go round forever. The case checks that the step ends and what it leaves behind.
TEST_F(RacingTest, TracksWhosePlanesFeedEachOtherEndTheStep)
{
    struct Case
    {
        const char16_t* track;
        NiPoint3 place;
        std::string planes;
    };
    const Case cases[] = {
        // Behind the only plane: back across it once, then nothing more to test.
        {u"single", NiPoint3(-20, 0, 0), "0>0 lap -1/0 furthest 0 reset 0"},
        // In front of two planes facing the same way: each crossed once in the step.
        {u"same", NiPoint3(100, 0, 0), "0>1 lap 1/1 furthest 0 reset 0"},
    };
    for (const Case& c : cases)
    {
        Race(c.track);
        Join(kLocal, 401);
        // From lap 0 the single track goes to -1, as x = -20 is behind its plane. On the other
        // track x = 100 is past plane 1 at 50 and then past plane 0, which completes lap 1 and
        // leaves 0>1 again.
        Step(401, c.place);
        EXPECT_EQ(Planes(kLocal), c.planes) << std::string(c.track, c.track + 4);
        // The racer leaves so that the next track is joined with fresh plane and lap counts.
        RemoveActivityUser leave;
        leave.userID = kLocal;
        Deliver(leave);
    }
}

TEST_F(RacingTest, ProgressRunsOnAcrossTheLastPlanesAndTheFinish)
{
    Race();
    Join(kLocal, 401);
    for (const NiPoint3& place : {kBottom, kRight})
    {
        Step(401, place);
    }
    // Before and after plane L - 1, plane L and the finish: the lap is 400 long.
    std::vector<double> progress;
    for (const NiPoint3& place : {NiPoint3(101, 0, 110), NiPoint3(99, 0, 110), NiPoint3(-10, 0, 101),
                                  NiPoint3(-10, 0, 99), NiPoint3(-1, 0, -10), NiPoint3(1, 0, -10)})
    {
        Step(401, place);
        progress.push_back(Racer(kLocal).totalProgress);
    }
    EXPECT_EQ(Racer(kLocal).furthestLap, 1u);
    // The progress is the weight of the upcoming plane less the distance to it, with planes 2, 3
    // and the finish at 200, 300 and 400. x = 101 is 1 before plane 2, so 199; then z = 110 is 10
    // before plane 3, so 290. After the finish the lap adds 400, and z = -10 is 10 before plane 1:
    // 400 + 100 - 10 = 490.
    const std::vector<double> expected = {199.0, 290.0, 299.0, 390.0, 399.0, 490.0};
    // An assertion and not an expectation, because the loop below indexes both vectors by the same
    // count.
    ASSERT_EQ(progress.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(progress[i], expected[i], 1e-3) << i;
    }
    // Past the last plane (k = 0) the progress goes on rising: measured against waypoint 0's weight alone
    // (300) with waypoint 0's weight as what is left, it would fall to about -99 there.
    for (size_t i = 1; i < progress.size(); ++i)
    {
        EXPECT_GT(progress[i], progress[i - 1]) << i;
    }
    EXPECT_GT(progress[4], 300.0);
}

// Rank 1 is the racer least far along, as the race scripts read the ranks.
TEST_F(RacingTest, TheLastRacerHasRankOneAndListenersMayRemoveRacers)
{
    Race();
    Join(201, 401);
    Join(202, 402);
    Join(203, 403);
    // A new racer gets the last rank, so before the first step the ranks follow the order of
    // joining.
    EXPECT_EQ(Racer(203).rank, 3u);
    places[401] = kBottom;
    places[402] = kBottom;
    places[403] = kBottom;
    // The three cars stand 10 before plane 1, so each racer has a progress of 90.
    RunFrame(0.1f);
    EXPECT_TRUE(notices.empty()) << "equal progress keeps the ids' order";
    // 201 leads, 202 follows and 203 stays behind.
    places[401] = kRight;
    // The progress is now 190 for 201 (10 before plane 2), 95 for 202 (5 before plane 1) and 90
    // for 203. From least to most that is 203, 202, 201; racer 202 keeps rank 2, so there is no
    // notice for it.
    places[402] = NiPoint3(20, 0, -5);
    RunFrame(0.1f);
    EXPECT_EQ(Racer(203).rank, 1u);
    EXPECT_EQ(Racer(202).rank, 2u);
    EXPECT_EQ(Racer(201).rank, 3u);
    EXPECT_EQ(notices, (std::vector<std::string>{"rank 203 3>1", "rank 201 1>3"}));

    // A listener of the first rank change removes the racer it would tell next.
    notices.clear();
    onRankChanged = [this](KYNOBJID)
    {
        onRankChanged = nullptr;
        RemoveActivityUser leave;
        leave.userID = 201;
        Deliver(leave);
    };
    // kTop carries 203 over planes 1 and 2 in one step to 290, ahead of 201 at 190 and 202 at 95.
    // Racer 202 is told 2>1, the listener takes 201 out, 203 is told rank 3, and the second
    // ranking of the two that remain moves it to 2.
    places[403] = kTop;
    RunFrame(0.1f);
    // The walk passes over the racer that left and ranks the rest again once it is over.
    EXPECT_EQ(racing->FindPlayer(201), nullptr);
    EXPECT_EQ(Racer(202).rank, 1u);
    EXPECT_EQ(Racer(203).rank, 2u);
    EXPECT_EQ(notices, (std::vector<std::string>{"rank 202 2>1", "rank 203 1>3", "rank 203 3>2"}));
}

TEST_F(RacingTest, RacersJoinOnceAndTheLastToLeaveStopsTheControl)
{
    Race();
    Join(202, 402);
    Join(202, 403);
    EXPECT_EQ(racing->GetPlayers().size(), 1u);
    EXPECT_EQ(Racer(202).vehicleID, 403u);
    EXPECT_EQ(Racer(202).rank, 1u);
    // Joining twice must not register the control twice for a message, or it would handle that
    // message more than once.
    EXPECT_EQ(racing->CountOwnerListeners(AddActivityUser::kID), 1);
    EXPECT_EQ(racing->CountOwnerListeners(RemoveActivityUser::kID), 1);
    EXPECT_EQ(racing->CountOwnerListeners(SetActivityUserData::kID), 1);
    EXPECT_FALSE(LogCapture::Get().Contains(u"Registered Twice", 4));
    EXPECT_EQ(racing->GetUsers().size(), 1u);

    LogCapture::Get().Clear();
    SetActivityUserData same;
    same.userID = 202;
    // A racer cannot be its own vehicle: equal ids are logged, and the pairing with 403 stays.
    same.controlledID = 202;
    Deliver(same);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Invalid IDs passed for player/vehicle.", 3));
    EXPECT_EQ(Racer(202).vehicleID, 403u);

    RemoveActivityUser leave;
    leave.userID = 202;
    Deliver(leave);
    EXPECT_TRUE(racing->GetPlayers().empty());
    EXPECT_FALSE(racing->IsActive());
    // No start is sent here. The join alone makes the control active again after the last racer's
    // leaving stopped it.
    Join(202, 402);
    EXPECT_TRUE(racing->IsActive());

    // The current name and an empty one change nothing.
    const LevelPath* track = racing->GetTrackPath();
    for (const char16_t* name : {u"square", u""})
    {
        SetCurrentPath path;
        path.pathName = name;
        Deliver(path);
        EXPECT_EQ(racing->GetTrackPath(), track);
    }
}

TEST_F(RacingTest, TheReportShowsTheTrackAndEveryRacer)
{
    GFxValue empty;
    GetObjectReportInfo ask;
    // The report goes into the value info points to. The same message is used again below with
    // info set to a second value.
    ask.info = &empty;
    Deliver(ask);
    std::vector<std::string> lines;
    DumpReport(empty, "", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "/Racing Control/Component ID = 71", "/Racing Control/Total Track Path Weight = 0",
                         "/Racing Control/Track Path Name = \"\"", "/Racing Control/Is Path Loaded? = false",
                         "/Racing Control/No players currently in race = \"\""}));
    Race();
    Join(202, 402);
    Step(402, kBottom);
    GFxValue full;
    ask.info = &full;
    Deliver(ask);
    lines.clear();
    DumpReport(full, "", lines);
    // Four lines about the control and eleven for the one racer, whose lines begin at index 4.
    ASSERT_EQ(lines.size(), 4u + 11u);
    EXPECT_EQ(lines[1], "/Racing Control/Total Track Path Weight = 300");
    EXPECT_EQ(lines[4], "/Racing Control/Players In Race/Racer202: 202/Vehicle ID = \"402\"");
    EXPECT_EQ(lines[12], "/Racing Control/Players In Race/Racer202: 202/Furthest lap = 0");
}

TEST_F(RacingTest, TheCorridorTestOfTheStandInHitsAndMisses)
{
    // Narrows plane 1 to 75 on either side of x = 100, so x = 20 (80 off) and x = -20 (120 off)
    // fall outside the rectangle and the corridor has to decide. With the width of 250 both would
    // be inside.
    paths[u"square"]->GetWaypoint(1)->SetPlaneWidth(150.0f);
    Race();
    Join(kLocal, 401);
    struct Case
    {
        NiPoint3 place;
        int32_t accepted;
    };
    // Behind plane 1 outside its rectangle: inside the hull towards plane 0, just beyond its radius, far.
    for (const Case& c : {Case{NiPoint3(20, 4, -10), KYNRacingControlComponent::SIDE_BACK},
                          Case{NiPoint3(-20, 4, -30), KYNRacingControlComponent::SIDE_NONE},
                          Case{NiPoint3(20, 4, -300), KYNRacingControlComponent::SIDE_NONE}})
    {
        const int before = corridorTests;
        int32_t side = 0;
        // The return value says whether the place counts for the plane, while side says where it
        // lies. The three places are behind plane 1, so side is the same for them and the corridor
        // alone decides between SIDE_BACK and SIDE_NONE.
        EXPECT_EQ(racing->TestPlane(1, c.place, side), c.accepted) << c.place.x << " " << c.place.z;
        EXPECT_EQ(side, KYNRacingControlComponent::SIDE_BACK);
        EXPECT_EQ(corridorTests, before + 1);
    }
    // Inside the rectangle no corridor is asked for.
    int32_t side = 0;
    // At the middle of the plane's width and 5 behind it, so the rectangle settles the answer.
    EXPECT_EQ(racing->TestPlane(1, NiPoint3(100, 4, -5), side), KYNRacingControlComponent::SIDE_BACK);
    const int before = corridorTests;
    // z = 0 lies in the plane itself, an answer of its own beside front and back. This is the
    // state that ends the walk in the case of several planes in one step.
    EXPECT_EQ(racing->TestPlane(1, NiPoint3(100, 4, 0), side), KYNRacingControlComponent::SIDE_ON);
    EXPECT_EQ(corridorTests, before);
}

// Gives a stats component what it asks of a car, the list of its parts, and reads the sums back by
// message.
class RacingStatsTest : public GameObjWorldTest
{
protected:
    RacingStatsTest() { LoadGameData("activities.xml"); }

    // Builds a car whose probe answers the part query with the given list, and returns its stats
    // component, which the object owns. The ids must differ within a case, since its cars stand in
    // the world together.
    KYNRacingStatsComponent& Car(KYNOBJID id, std::vector<ZIM> parts)
    {
        auto object = Make(id);
        static const ModuleAssemblyPartInfo assembly;
        TestComponent& probe = AddComponent(*object, "car");
        probe.Listen(assembly);
        // parts is captured by copy because the handler runs after this call has returned.
        probe.onHandle = [parts](TestComponent&, GameMessageBase& message)
        {
            auto& info = static_cast<ModuleAssemblyPartInfo&>(message);
            info.zims.assign(parts.begin(), parts.end());
            return true;
        };
        auto owned = std::make_unique<KYNRacingStatsComponent>(74, &table);
        KYNRacingStatsComponent& stats = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&stats);
        cars[id] = Enter(std::move(object));
        return stats;
    }
    std::map<KYNOBJID, KYNGameObject*> cars;
};

// In the second case two 502 make 10, 1, 4, 0, 2, so one adds 5, 0.5, 2, 0, 1. Taken from the
// first case, that leaves 10, 2.5, 1, 4, 0.5 for 501 and nothing for 503 and 504. A part listed
// twice counts twice.
TEST_F(RacingStatsTest, TheStatsSumTheModulesOfTheParts)
{
    struct Case
    {
        std::vector<ZIM> parts;
        // In the order top speed, acceleration, handling, stability, imagination.
        std::array<float, 5> stats;
    };
    // 501 and 502 carry modules 1 and 2; 503 has no module, 504 names a missing row.
    const Case cases[] = {
        {{501, 502, 503, 504}, {15.0f, 3.0f, 3.0f, 4.0f, 1.5f}},
        {{502, 502}, {10.0f, 1.0f, 4.0f, 0.0f, 2.0f}},
        {{}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    KYNOBJID id = 600;
    for (const Case& c : cases)
    {
        Car(++id, c.parts);
        GetRacingStatModifiers ask;
        cars[id]->iSendMessage(ask);
        EXPECT_EQ((std::array<float, 5>{ask.fTopSpeed, ask.fAcceleration, ask.fHandling, ask.fStability,
                                        ask.fImagination}),
                  c.stats)
            << c.parts.size() << " parts";
    }
}

TEST_F(RacingStatsTest, TheObjectLoaderMakesTheRacingComponents)
{
    ObjectComponentRegistry registry;
    ActivityComponentCreators::Register(registry, &table);
    auto object = Make(700);
    ResMgrLoadObjectMsg request;
    // 42 is the id the loader hands to a creator. The control takes it as its activity id, the
    // stats component as its component id.
    const ObjectComponentRegistry::Context context{*object, request, 42};
    std::unique_ptr<KYNComponent> control =
        registry.Find(KYNRacingControlComponent::kComponentType)->front()(context);
    auto* racing = dynamic_cast<KYNRacingControlComponent*>(control.get());
    ASSERT_NE(racing, nullptr);
    EXPECT_EQ(racing->GetActivityID(), 42);
    std::unique_ptr<KYNComponent> stats =
        registry.Find(KYNRacingStatsComponent::kComponentType)->front()(context);
    EXPECT_NE(dynamic_cast<KYNRacingStatsComponent*>(stats.get()), nullptr);
    EXPECT_EQ(stats->GetComponentID(), 42);
}
} // namespace
