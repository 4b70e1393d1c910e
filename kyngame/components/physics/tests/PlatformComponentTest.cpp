// The moving platform's path following: start-up, waypoint order, waits, velocity sends, arrival, parking
// and the choice of direction toward a desired waypoint.
#include "PlatformWorld.h"

#include "gamemessages/GoToWaypoint.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetCurrentPath.h"
#include "gamemessages/SetPlatformIdleState.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Drives a platform frame by frame and reads what it did from its body: the notices it raised, the
// messages it sent and the velocity it was given.
class PlatformComponentTest : public PlatformWorldTest
{
protected:
    // Runs frames of 0.1 s until the platform has sent the given number of Arrived.
    std::vector<uint32_t> RunToArrivals(size_t count)
    {
        std::vector<uint32_t> reached;
        // The cap of 2000 frames, or 200 simulated seconds, ends the run for a platform that has
        // stopped for good. The caller then gets fewer arrivals than it asked for, which the once
        // path relies on.
        for (int frame = 0; frame < 2000 && reached.size() < count; ++frame)
        {
            // Emptied before the step so that no notice is counted twice. After the run, the body
            // therefore holds the last frame's notices, and heard holds those of all frames.
            body->notices.clear();
            Step(0.1f);
            heard.insert(heard.end(), body->notices.begin(), body->notices.end());
            for (const std::string& notice : body->notices)
            {
                // A match at position 0 means the notice starts with "arrived ". The eight
                // characters are then cut off, so "arrived 3" gives 3.
                if (notice.rfind("arrived ", 0) == 0)
                {
                    reached.push_back(static_cast<uint32_t>(std::stoul(notice.substr(8))));
                }
            }
        }
        return reached;
    }

    // Every notice the runs above saw.
    std::vector<std::string> heard;
};

// The platform passes two gates before it moves: its physics must be ready and the server must
// have answered. The number of GetPosition queries shows whether it is working, as it asks its
// body for none until both are passed.
TEST_F(PlatformComponentTest, StaysInertUntilThePhysicsIsReadyAndTheServerHasSpoken)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"P");
    Construct();
    // Drops what the construction itself caused, so that the counts below belong to the waiting
    // frames.
    body->counts.clear();
    toServer.clear();
    Steps(30, 0.1f);
    EXPECT_EQ(body->Count(::GetPosition::kID), 0);

    PhysicsReady(true);
    EXPECT_EQ(ResyncRequests(), 0) << "a phantom body is no platform body";
    PhysicsReady(false);
    // Ready is reported a second time to show that the server is still asked just once.
    PhysicsReady(false);
    EXPECT_EQ(body->motionType, 4);
    EXPECT_EQ(ResyncRequests(), 1);
    EXPECT_TRUE(platform->IsWaitingForServer());
    Steps(5, 0.1f);
    EXPECT_EQ(body->Count(::GetPosition::kID), 0);

    Resync();
    EXPECT_FALSE(platform->IsWaitingForServer());
    EXPECT_TRUE(platform->HasRecalcCooldown());
    Step(0.1f);
    // The first frame after the answer asks for the position, and does so once.
    EXPECT_EQ(body->Count(::GetPosition::kID), 1);
}

// A path the level learns of later is found on the next frame, before the platform has heard from its
// physics or the server.
TEST_F(PlatformComponentTest, LooksForAMissingPathEvenWhileItWaits)
{
    MakePlatform(u"P");
    Construct();
    Step(0.1f);
    EXPECT_EQ(platform->GetPath(), nullptr);
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    // Guards the point of the test: were the physics already ready, finding the path would prove
    // nothing about waiting.
    ASSERT_TRUE(platform->IsWaitingForPhysics());
    Step(0.1f);
    EXPECT_NE(platform->GetPath(), nullptr);
}

// The expected order begins with waypoint 0, where the platform starts and for which no arrival is
// seen. Bounce turns round at both ends, loop goes from 3 to 0, and once stops at 3.
TEST_F(PlatformComponentTest, FollowsEachPathBehaviourThroughFourWaypoints)
{
    struct Case
    {
        uint32_t behavior;
        size_t arrivals;
        std::vector<uint32_t> order;
    };
    const Case cases[] = {
        {LevelPath::PATH_BEHAVIOR_BOUNCE, 8, {0, 1, 2, 3, 2, 1, 0, 1}},
        {LevelPath::PATH_BEHAVIOR_LOOP, 6, {0, 1, 2, 3, 0, 1}},
        {LevelPath::PATH_BEHAVIOR_ONCE, 6, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.behavior);
        // The cases reuse the name P, so the previous path has to go before the new one is added.
        paths.clear();
        AddPath(u"P", c.behavior, 4);
        MakePlatform(u"P");
        StartMoving();
        std::vector<uint32_t> reached = {0};
        // One arrival fewer than listed, as the start is already in the list. The once path is
        // asked for five but delivers three, and the frame cap ends its run.
        for (uint32_t index : RunToArrivals(c.arrivals - 1))
        {
            reached.push_back(index);
        }
        EXPECT_EQ(reached, c.order);
        if (c.behavior == LevelPath::PATH_BEHAVIOR_ONCE)
        {
            Step(0.1f);
            EXPECT_TRUE(platform->IsFinished());
            EXPECT_EQ(platform->GetPathIndex(), 3u);
            EXPECT_EQ(body->velocity, NiPoint3::ZERO);
        }
        // Only the end of a once path is told to its object, and once.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "last"),
                  c.behavior == LevelPath::PATH_BEHAVIOR_ONCE ? 1 : 0);
        // The fixture lives through all the cases, so notices kept here would be counted again in
        // the next one.
        heard.clear();
        DeleteAllObjects();
    }
}

TEST_F(PlatformComponentTest, OnlyWaitsLongerThanAQuarterSecondMakeItIdle)
{
    struct Case
    {
        float wait;
        bool idle;
        float duration;
    };
    // The two waits sit on either side of the limit: exactly 0.25 s does not make it idle and
    // leaves the timer's duration at 0, while 0.3 s does and becomes the duration.
    for (const Case& c : {Case{0.25f, false, 0.0f}, Case{0.3f, true, 0.3f}})
    {
        SCOPED_TRACE(c.wait);
        paths.clear();
        AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4).GetWaypoint(1)->SetWaitTime(c.wait);
        MakePlatform(u"P");
        StartMoving();
        RunToArrivals(1);
        EXPECT_EQ(platform->IsIdle(), c.idle);
        EXPECT_FLOAT_EQ(platform->GetWaitTimer().duration, c.duration);
        if (c.idle)
        {
            EXPECT_EQ(body->velocity, NiPoint3::ZERO);
            // Four frames make 0.4 s, a whole frame beyond the wait, so rounding in the summed
            // frame times cannot matter.
            Steps(4, 0.1f);
            EXPECT_FALSE(platform->IsIdle()) << "the wait is over after 0.3 s";
            EXPECT_EQ(body->notices.back(), "departed 1");
        }
        DeleteAllObjects();
    }

    AddPath(u"Q", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"Q");
    StartMoving();
    // Idling on request does not depend on a waypoint's wait; it sets a timer of 0.1 s.
    SetPlatformIdleState idle;
    idle.bIdleState = true;
    platform->GetOwner()->iSendMessage(idle);
    EXPECT_TRUE(platform->IsIdle());
    EXPECT_FLOAT_EQ(platform->GetWaitTimer().duration, 0.1f);
}

TEST_F(PlatformComponentTest, SendsTheVelocityEveryFrameOnlyWhileTheSpeedChanges)
{
    // Waypoint 1 gets either the speed the platform already has, 5, or twice that. At a constant
    // speed the ten frames send no velocity, while a changing speed needs a send in all ten.
    for (const float nextSpeed : {5.0f, 10.0f})
    {
        SCOPED_TRACE(nextSpeed);
        paths.clear();
        AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4).GetWaypoint(1)->SetSpeed(nextSpeed);
        MakePlatform(u"P");
        StartMoving();
        // The start of the movement sends a velocity too, which must not be counted.
        body->counts.clear();
        toServer.clear();
        Steps(10, 0.1f);
        EXPECT_EQ(body->Count(SetLinearVelocity::kID), nextSpeed == 5.0f ? 0 : 10);
        DeleteAllObjects();
    }

    // Equal speeds: the one send of the next segment's start.
    AddPath(u"Q", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"Q");
    StartMoving();
    RunToArrivals(1);
    // Counting starts at the first arrival, so the next segment is seen from its start to its end.
    body->counts.clear();
    toServer.clear();
    RunToArrivals(1);
    EXPECT_EQ(body->Count(SetLinearVelocity::kID), 1);
}

TEST_F(PlatformComponentTest, PassingAWaypointCountsAsArrivalWhateverTheDistance)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"P");
    StartMoving();
    body->notices.clear();
    // The body is put beyond waypoint 1 by hand and stopped. Arrival then has to come from having
    // passed the point, not from drawing near to it.
    body->position = NiPoint3(11.0f, 0.0f, 0.0f);
    body->velocity = NiPoint3::ZERO;
    Step(0.1f);
    // Calling back() on an empty vector is undefined, so the test ends here if nothing was
    // noticed.
    ASSERT_FALSE(body->notices.empty());
    EXPECT_EQ(body->notices.back(), "arrived 1");
    EXPECT_EQ(platform->GetPathIndex(), 1u);
}

TEST_F(PlatformComponentTest, CollisionGroupSixteenParksThePlatformAndItsSound)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4).SetPlatformSound(u"platform_hum");
    MakePlatform(u"P");
    StartMoving();
    Steps(3, 0.1f);
    // Forgets the sounds of the ride so far, leaving just the stop that parking causes.
    body->sounds.clear();
    GameMsgWrapper<SetCollisionGroup> park(kPlatformID);
    park.msg.colGroup = 16;
    Send(park);
    EXPECT_EQ(body->velocity, NiPoint3::ZERO);
    EXPECT_EQ(body->sounds, (std::vector<std::string>{"stop platform_hum"}));
    EXPECT_FALSE(platform->IsActive());
    // Leaving group 16 for another one makes the platform active again.
    park.msg.colGroup = 5;
    Send(park);
    EXPECT_TRUE(platform->IsActive());
}

// The expected flag says whether to turn round from the present direction, not which way to go. On
// the loop from 2 to 5 a platform going up carries on, and from 5 to 2 it turns. On the once path
// from 2 to 0 a platform already going down needs no turn.
TEST_F(PlatformComponentTest, ChoosesTheShorterRouteToADesiredWaypoint)
{
    struct Case
    {
        uint32_t behavior;
        uint32_t count;
        uint32_t current;
        uint32_t target;
        bool reversed;
        bool reverse;
    };
    const Case cases[] = {
        // On a loop of 10, 8 to 1 wraps upward (2 steps) and 2 to 9 downward (2 steps), against 7 direct.
        {LevelPath::PATH_BEHAVIOR_LOOP, 10, 8, 1, false, false},
        {LevelPath::PATH_BEHAVIOR_LOOP, 10, 8, 1, true, true},
        {LevelPath::PATH_BEHAVIOR_LOOP, 10, 2, 9, false, true},
        {LevelPath::PATH_BEHAVIOR_LOOP, 10, 2, 9, true, false},
        {LevelPath::PATH_BEHAVIOR_LOOP, 10, 2, 5, false, false},
        {LevelPath::PATH_BEHAVIOR_LOOP, 10, 5, 2, false, true},
        // A tie (4 direct, 4 through index 0) keeps the direct route.
        {LevelPath::PATH_BEHAVIOR_LOOP, 9, 1, 5, false, false},
        {LevelPath::PATH_BEHAVIOR_LOOP, 9, 1, 5, true, true},
        {LevelPath::PATH_BEHAVIOR_BOUNCE, 4, 1, 3, true, true},
        {LevelPath::PATH_BEHAVIOR_BOUNCE, 4, 3, 1, false, true},
        {LevelPath::PATH_BEHAVIOR_BOUNCE, 4, 1, 3, false, false},
        {LevelPath::PATH_BEHAVIOR_ONCE, 4, 2, 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.behavior << ": " << c.current << " to " << c.target
                                        << (c.reversed ? " reversed" : ""));
        paths.clear();
        AddPath(u"P", c.behavior, c.count);
        MakePlatform(u"P");
        StartMoving();
        // Puts the platform at the case's waypoint with no progress and the given direction, so it
        // need not travel there first.
        Resync(static_cast<int32_t>(c.current), 0.0f, c.reversed);
        EXPECT_EQ(platform->ShouldReverseToReach(c.target), c.reverse);
        DeleteAllObjects();
    }
}

// Asked to go to the waypoint it is leaving, the platform turns round only when it has made
// noticeable progress: 0.005 of the segment still counts as being there, 0.02 does not.
TEST_F(PlatformComponentTest, TheCurrentWaypointReversesOnlyOnceLeft)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"P");
    StartMoving();
    Resync(2, 0.005f);
    GameMsgWrapper<GoToWaypoint> go(kPlatformID);
    go.msg.iPathIndex = 2;
    go.msg.bAllowPathingDirectionChange = true;
    Send(go);
    EXPECT_FALSE(platform->IsReversed());

    // A new resync gives the second request a fresh start from the same waypoint with more
    // progress.
    Resync(2, 0.02f);
    Send(go);
    EXPECT_TRUE(platform->IsReversed());
    EXPECT_EQ(platform->GetPathIndex(), 3u) << "the waypoint ahead becomes the current one";
    // Turning swaps the ends of the segment. At 0.02 of the way from 2 to 3, the platform has 3
    // behind it after the turn and has covered 1 - 0.02 = 0.98 of the way back to 2.
    EXPECT_NEAR(platform->GetPercentBetweenPoints(), 0.98f, 1e-6f);

    // An index the path lacks is ignored.
    go.msg.iPathIndex = 9;
    Send(go);
    EXPECT_NE(platform->GetDesiredWaypoint(), 9u);
}

TEST_F(PlatformComponentTest, SetCurrentPathOnTheSamePathOnlyResetsTheProgress)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    MakePlatform(u"P");
    StartMoving();
    Resync(1, 0.5f);
    // Kept to show that naming the same path again leaves the attached one in place, while index,
    // progress and direction are taken from the message: 3, 0 and reversed.
    const LevelPath* attached = platform->GetPath();
    GameMsgWrapper<SetCurrentPath> set(kPlatformID);
    set.msg.pathName = u"P";
    set.msg.startPoint = 3;
    set.msg.bReverse = true;
    Send(set);
    EXPECT_EQ(platform->GetPath(), attached);
    EXPECT_EQ(platform->GetPathIndex(), 3u);
    EXPECT_EQ(platform->GetPercentBetweenPoints(), 0.0f);
    EXPECT_TRUE(platform->IsReversed());
}
} // namespace
