/*
 * Drives the movement commands one at a time in a small simulated world and checks their goals,
 * inputs, results and the messages they send. A case adds bodies, builds a command on the walker's
 * game object, hands it a message through Startup (or Add when evading) and then advances it. Run
 * alone lets the command decide for one time step while the body stays put, apart from a snap.
 * Step also carries the body along, so the walks along a route use it. Bodies, navmesh answers,
 * ray callback and paths are fixture state, set before the call that reads them.
 */
#include "PathCommandWorld.h"

#include "kyngame/components/physics/KYNPathfindingControlComponent.h"
#include "kyngame/components/physics/PathEvadeTargets.h"
#include "kyngame/components/physics/PathFaceTarget.h"
#include "kyngame/components/physics/PathFollowTarget.h"
#include "kyngame/components/physics/PathFollowWaypoints.h"
#include "kyngame/components/physics/PathGoToLocation.h"
#include "kyngame/components/physics/PathRotateDegrees.h"

#include "gamemessages/ContinueWaypoints.h"
#include "gamemessages/EvadeTarget.h"
#include "gamemessages/FaceTarget.h"
#include "gamemessages/FollowTarget.h"
#include "gamemessages/FollowWaypoints.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/RotateByDegrees.h"
#include "gamemessages/SetCurrentPath.h"
#include "gamemessages/StopMoving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// The ids lie 100 apart because some cases count up from them to get fresh bodies, and kWalker + 3
// must not meet kTarget.
constexpr KYNOBJID kWalker = 100;
constexpr KYNOBJID kTarget = 200;
constexpr KYNOBJID kSecondTarget = 300;
// As a yaw this faces +x, since yaw 0 faces +z. The waypoint walks start with it to look along
// their path, the follow case to look a quarter turn away from its target.
constexpr float kHalfPi = 1.5707963f;

// A GoTo at speed 1 (messages are not copied, so the case's own message is filled in).
GoTo& Aim(GoTo& goTo, const NiPoint3& to, bool requireValidPath = false, bool maintainHeading = false)
{
    goTo.target = to;
    goTo.speed = 1.0f;
    goTo.bRequireValidPath = requireValidPath;
    goTo.bMaintainCurrentHeading = maintainHeading;
    return goTo;
}

// Fills in the caller's own message, as Aim does. move_dist is the same for all targets, so the
// flight points expected below depend on positions alone.
void FillEvade(EvadeTarget& evade, KYNOBJID target, float radius, float speed)
{
    evade.targetID = target;
    evade.radius = radius;
    evade.move_dist = 2.0f;
    evade.speed = speed;
}
} // namespace

TEST_F(PathWorldTest, GoToReachesAGoalWithinItsSquaredDistanceWhateverTheHeight)
{
    struct Case
    {
        float distance;
        float height;
        bool reached;
    };
    KYNOBJID id = kWalker;
    // 1.4 squared is 1.96 and 1.42 squared is 2.0164, so these distances enclose a squared limit
    // of 2. The middle case stands 50 above the goal and must still arrive, which fails if the
    // height enters the distance.
    for (const Case c : {Case{1.4f, 0.0f, true}, Case{1.4f, 50.0f, true}, Case{1.42f, 0.0f, false}})
    {
        // A fresh body for each case, so that the snap count below holds nothing from an earlier
        // one.
        ++id;
        KYNGameObject* walker = AddBody(id, NiPoint3(0.0f, c.height, 0.0f));
        PathGoToLocation command(walker, nullptr, false);
        GoTo goTo;
        Aim(goTo, NiPoint3(c.distance, 0.0f, 0.0f));
        ASSERT_TRUE(command.Startup(goTo));
        EXPECT_FLOAT_EQ(lastNavmeshWidth, 1.0f) << "the character's width is twice its radius";
        // The first Run only notices the arrival. The result kArrived and the snap come with the
        // Run after it, so a single call is not enough to see either.
        command.Run(0, 0.1f);
        EXPECT_EQ(command.HasArrived(), c.reached) << c.distance;
        if (c.reached)
        {
            EXPECT_EQ(command.Run(0, 0.1f), PathMovement::kArrived);
            ASSERT_EQ(bodies[id].snaps.size(), 1u) << "the step after arrival snaps onto the goal";
            // The snap takes the goal's height too: the walker at 50 comes down to 0.
            EXPECT_EQ(bodies[id].snaps[0], NiPoint3(c.distance, 0.0f, 0.0f));
        }
    }
}

TEST_F(PathWorldTest, GoToWalksTheNavigationPointsInOrderAndSaysWhenItIsStuck)
{
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    // Status 0 makes the navmesh hand back navmeshPoints, which Startup reports through
    // bValidPathFound.
    navmeshStatus = 0;
    navmeshPoints = {NiPoint3(0.0f, 0.0f, 5.0f), NiPoint3(5.0f, 0.0f, 5.0f), NiPoint3(5.0f, 0.0f, 10.0f)};
    PathGoToLocation command(Object(kWalker), nullptr, false);
    GoTo goTo;
    Aim(goTo, NiPoint3(5.0f, 0.0f, 10.0f));
    ASSERT_TRUE(command.Startup(goTo));
    EXPECT_TRUE(goTo.bValidPathFound);
    // Collects the goal after Startup and then each change of it. Comparing the list with
    // navmeshPoints at the end shows that no point was skipped, repeated or taken out of order.
    std::vector<NiPoint3> goals{command.GetGoal()};
    // Ten radians a second is half a radian per 0.05 s step, so the right-angle corners of the
    // path take about four steps to turn.
    bodies[kWalker].rotSpeed = 10.0f;
    int32_t result = PathMovement::kRunning;
    // The bound makes a command that never arrives fail the check below instead of hanging the
    // test.
    for (int step = 0; step < 2000 && result != PathMovement::kArrived; ++step)
    {
        result = Step(command, kWalker, 0.05f);
        if (command.GetGoal() != goals.back())
        {
            goals.push_back(command.GetGoal());
        }
    }
    EXPECT_EQ(result, PathMovement::kArrived);
    EXPECT_EQ(goals, navmeshPoints);

    // Standing still, not turning, while it should walk.
    PathGoToLocation stuck(Object(kWalker), nullptr, false);
    GoTo far;
    Aim(far, NiPoint3(5.0f, 0.0f, 40.0f));
    navmeshStatus = 1;
    ASSERT_TRUE(stuck.Startup(far));
    // The first command left the walker at (5, 0, 10), and the new goal lies straight ahead in +z.
    // With yaw 0 there is nothing to turn, and a turn would keep the step from counting as stuck.
    bodies[kWalker].yaw = 0.0f;
    EXPECT_EQ(stuck.Run(0, 0.1f), PathMovement::kRunning) << "the first step has moved from the zero point";
    EXPECT_EQ(stuck.Run(0, 0.1f), PathMovement::kNotMoving);
}

TEST_F(PathWorldTest, GoToTurnsAtItsRotationSpeedAndOnlyWalksBackwardsWhenAllowed)
{
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    for (bool maintain : {false, true})
    {
        PathGoToLocation command(Object(kWalker), nullptr, false);
        GoTo behind;
        // The goal is a hair to one side, so the half turn has a definite shorter way. The check
        // below takes the absolute value and does not care which way that is.
        Aim(behind, NiPoint3(0.001f, 0.0f, -10.0f), false, maintain);
        ASSERT_TRUE(command.Startup(behind));
        command.Run(0, 0.1f);
        EXPECT_NEAR(std::fabs(command.GetTurnInput()), 0.2f, 1e-5f) << "rotation speed 2 for 0.1 s";
        if (maintain)
        {
            // With the heading kept, the walker backs toward a goal behind it at nearly its full
            // speed of 1. Without that, it must stand until it has turned.
            EXPECT_LT(command.GetForwardInput(), -0.99f);
        }
        else
        {
            EXPECT_EQ(command.GetForwardInput(), 0.0f);
        }
    }
}

TEST_F(PathWorldTest, GoToRetargetsOnlyForANewTargetAndFollowsTheNavigationAnswer)
{
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    PathGoToLocation command(Object(kWalker), nullptr, false);
    GoTo goTo;
    Aim(goTo, NiPoint3(0.0f, 0.0f, 10.0f));
    navmeshStatus = 3; // the navigation stub
    ASSERT_TRUE(command.Startup(goTo));
    EXPECT_EQ(command.GetGoal(), NiPoint3(0.0f, 0.0f, 10.0f)) << "without a path it walks straight";
    GoTo strict;
    Aim(strict, NiPoint3(0.0f, 0.0f, 10.0f), true);
    // The same target and the same navmesh answer as above; the required valid path alone turns
    // success into refusal.
    PathGoToLocation refused(Object(kWalker), nullptr, false);
    EXPECT_FALSE(refused.Startup(strict)) << "a valid path is required and none is found";

    // Counting queries shows whether Retarget really searched again. The same target must leave
    // the count alone, a new one must raise it by exactly one.
    const int before = navmeshQueries;
    GoTo same;
    Aim(same, NiPoint3(0.0f, 0.0f, 10.0f));
    EXPECT_TRUE(static_cast<PathMovement&>(command).Retarget(same));
    EXPECT_EQ(navmeshQueries, before);
    navmeshStatus = 0;
    // Status 0 with no points is a successful answer that leads nowhere. Retarget still returns
    // true, but the goal stays at z 10 and does not jump to the new target at x 7.
    navmeshPoints.clear();
    GoTo elsewhere;
    Aim(elsewhere, NiPoint3(7.0f, 0.0f, 0.0f));
    EXPECT_TRUE(static_cast<PathMovement&>(command).Retarget(elsewhere));
    EXPECT_EQ(navmeshQueries, before + 1);
    EXPECT_EQ(command.GetGoal(), NiPoint3(0.0f, 0.0f, 10.0f))
        << "an empty path keeps a running command's goal";
}

TEST_F(PathWorldTest, FollowRangeAndBackOffAtTheRadius)
{
    AddBody(kTarget, NiPoint3(0.0f, 0.0f, 0.0f));
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 20.0f));
    PathFollowTarget command(Object(kWalker), nullptr, false);
    FollowTarget follow;
    follow.targetID = kTarget;
    follow.radius = 5.0f;
    ASSERT_TRUE(command.Startup(follow));
    struct Case
    {
        float distance;
        bool inRange;
        bool backingOff;
    };
    // With radius 5, 5.09 still counts as in range and 5.9 does not. Backing off starts between
    // 4.1 and 3.9. The order matters: 3.9 switches it on and 4.1 must switch it off again.
    for (const Case c : {Case{5.9f, false, false}, Case{5.09f, true, false}, Case{3.9f, true, true},
                         Case{4.1f, true, false}})
    {
        // The check works on the positions passed in, not on the walker's body, which stays at z
        // 20. The other two points are both the origin, so the distance is simply x.
        const NiPoint3 follower(c.distance, 0.0f, 0.0f);
        EXPECT_EQ(command.IsInRange(follower, NiPoint3(), NiPoint3()), c.inRange) << c.distance;
        EXPECT_EQ(command.IsBackingOff(), c.backingOff) << c.distance;
    }

    // Carried out of the ring by a back-off while the target stood still: put back on the ring.
    command.IsInRange(NiPoint3(3.9f, 0.0f, 0.0f), NiPoint3(), NiPoint3());
    ASSERT_TRUE(command.IsBackingOff());
    // At 6.0 a follower that is not backing off would be out of range, as 5.9 was above. Coming
    // out of a back-off it counts as in range and is pulled along its own direction from (6, 0, 0)
    // to (5, 0, 0).
    EXPECT_TRUE(command.IsInRange(NiPoint3(6.0f, 0.0f, 0.0f), NiPoint3(), NiPoint3()));
    EXPECT_FALSE(command.IsBackingOff());
    ASSERT_EQ(bodies[kWalker].snaps.size(), 1u);
    EXPECT_NEAR(bodies[kWalker].snaps[0].x, 5.0f, 1e-5f);
    EXPECT_NEAR(bodies[kWalker].snaps[0].z, 0.0f, 1e-5f);
}

// Too close to the follow point (radius 5, 2 away, so 3 to go back), by what the character faces and what
// lies behind it.
TEST_F(PathWorldTest, FollowBacksOffByWhatLiesBehindAndTurnsTowardTheFollowPoint)
{
    AddBody(kTarget, NiPoint3(0.0f, 0.0f, 0.0f));
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, -2.0f));
    PathFollowTarget command(Object(kWalker), nullptr, false);
    FollowTarget follow;
    follow.targetID = kTarget;
    follow.radius = 5.0f;
    ASSERT_TRUE(command.Startup(follow));
    struct Case
    {
        const char* what;
        // The follow point lies in +z from the walker, so yaw 0 looks straight at it and pi looks
        // straight away.
        float yaw;
        bool wallBehind;
        uint32_t collisions;
        // The missing distance, 5 - 2 = 3, with its sign for the direction: negative is backwards,
        // and 0 means no walking at all.
        float forward;
        bool probed;
    };
    const Case cases[] = {
        {"facing it, room behind: walks backwards", 0.0f, false, 0, -3.0f, true},
        {"facing it, room behind but touching something: stands", 0.0f, false, 1, 0.0f, true},
        {"facing it, a wall behind: walks forwards", 0.0f, true, 0, 3.0f, true},
        {"facing away: stands and only turns", 3.1415927f, false, 0, 0.0f, false},
    };
    const NiPoint3 position(0.0f, 0.0f, -2.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bodies[kWalker].yaw = c.yaw;
        bodies[kWalker].collisions = c.collisions;
        std::vector<std::pair<NiPoint3, NiPoint3>> probes;
        // Records what the command asks for and answers with the wall of this case. A case that
        // faces away must not ask at all, so an empty list is checked as well.
        rayHits = [&](const NiPoint3& from, const NiPoint3& to)
        {
            probes.emplace_back(from, to);
            return c.wallBehind;
        };
        lastRayFilter = 0;
        command.BackOff(0.1f, position, NiPoint3(0.0f, 0.0f, 0.0f));
        EXPECT_NEAR(command.GetForwardInput(), c.forward, 1e-5f);
        ASSERT_EQ(probes.size(), c.probed ? 1u : 0u);
        if (c.probed)
        {
            EXPECT_EQ(probes[0].first, position);
            // The ray starts at the walker's z of -2 and covers the 3 it wants to back up, which
            // ends at -5.
            EXPECT_NEAR(probes[0].second.z, -5.0f, 1e-5f) << "as far back as it has to go";
            // The line-of-sight ray of the crumb case below is expected to use the same filter
            // value.
            EXPECT_EQ(lastRayFilter, 0x04000009u);
        }
    }
    // Turned half a radian off the follow point: a tenth of the angle in a tenth of a second, toward it.
    rayHits = nullptr;
    bodies[kWalker].yaw = 0.5f;
    command.BackOff(0.1f, position, NiPoint3(0.0f, 0.0f, 0.0f));
    // The turn here is proportional: 0.5 radians times 0.1 s gives 0.05. Turning at the body's
    // rotation speed of 2 would give 0.2. A yaw of 0.5 is too far toward +x, so the sign must be
    // negative.
    EXPECT_NEAR(command.GetTurnInput(), -0.05f, 1e-5f);
    bodies[kWalker].yaw = -0.5f;
    command.BackOff(0.1f, position, NiPoint3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(command.GetTurnInput(), 0.05f, 1e-5f);
}

// The crumbs from the youngest to the oldest: the first a ray reaches, the oldest when none is in sight.
TEST_F(PathWorldTest, FollowHeadsForTheYoungestCrumbInSightOrElseTheOldest)
{
    AddBody(kTarget, NiPoint3(0.0f, 0.0f, 0.0f));
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    PathFollowTarget command(Object(kWalker), nullptr, false);
    const NiPoint3 oldest(0.0f, 0.0f, 10.0f);
    const NiPoint3 middle(10.0f, 0.0f, 10.0f);
    const NiPoint3 youngest(20.0f, 0.0f, 10.0f);
    PathFollowTarget::BreadCrumbs crumbs;
    for (const NiPoint3& crumb : {oldest, middle, youngest})
    {
        crumbs.Add(crumb, 5);
    }
    struct Case
    {
        const char* what;
        // Each list runs from the youngest crumb on without a gap. The expected number of rays
        // below is worked out from its length and relies on that.
        std::vector<NiPoint3> hidden;
        NiPoint3 chosen;
    };
    const Case cases[] = {
        {"all in sight", {}, youngest},
        {"the youngest hidden", {youngest}, middle},
        {"only the oldest in sight", {youngest, middle}, oldest},
        {"none in sight", {youngest, middle, oldest}, oldest},
    };
    const NiPoint3 from(0.0f, 0.0f, 8.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<NiPoint3> asked;
        rayHits = [&](const NiPoint3& start, const NiPoint3& to)
        {
            // The rays must start at the point passed in, z 8, and not at the walker's body, which
            // stands at the origin.
            EXPECT_EQ(start, from);
            asked.push_back(to);
            return std::find(c.hidden.begin(), c.hidden.end(), to) != c.hidden.end();
        };
        EXPECT_EQ(crumbs.getYoungestSeenCrumb(command, from), c.chosen);
        // The search stops at the first crumb in sight. One hidden crumb means two rays, and none
        // hidden means one. With all three hidden it would come to four, so the count is capped at
        // the three that exist.
        const std::vector<NiPoint3> order = {youngest, middle, oldest};
        EXPECT_EQ(asked, std::vector<NiPoint3>(order.begin(),
                                               order.begin() + std::min<size_t>(c.hidden.size() + 1, 3)));
    }
    // The callback refers to locals of the loop that no longer exist, so it must not stay
    // installed.
    rayHits = nullptr;
}

// The target went round a corner out of sight and came back near where it was last seen: the follower walks
// to the place it was aiming at and from there heads for the youngest crumb it can see.
TEST_F(PathWorldTest, FollowArrivingWithCrumbsStoredTakesTheYoungestInSight)
{
    const NiPoint3 seen(0.0f, 0.0f, 10.0f);
    const NiPoint3 round(10.0f, 0.0f, 10.0f);
    const NiPoint3 farther(20.0f, 0.0f, 10.0f);
    for (const bool roundInSight : {true, false})
    {
        SCOPED_TRACE(roundInSight);
        // The second pass uses ids 201 and 101, so it starts from bodies that the first pass has
        // not moved.
        const KYNOBJID target = roundInSight ? kTarget : kTarget + 1;
        const KYNOBJID walker = roundInSight ? kWalker : kWalker + 1;
        AddBody(target, seen);
        AddBody(walker, NiPoint3(0.0f, 0.0f, 0.0f));
        bodies[walker].rotSpeed = 20.0f;
        PathFollowTarget command(Object(walker), nullptr, false);
        FollowTarget follow;
        follow.targetID = target;
        follow.radius = 2.0f;
        follow.numCrumbs = 5;
        ASSERT_TRUE(command.Startup(follow));
        bool cornerPassed = false;
        // Until cornerPassed is set every ray is blocked, so the target is out of sight wherever
        // it goes. Afterwards the farther crumb stays hidden, and the corner crumb only in the
        // second pass.
        rayHits = [&](const NiPoint3&, const NiPoint3& to)
        { return !cornerPassed || to == farther || (!roundInSight && to == round); };
        for (const NiPoint3& place : {round, farther})
        {
            bodies[target].position = place;
            EXPECT_EQ(Step(command, walker, 0.1f), PathMovement::kRunningTethered);
        }
        // The target's place at the start and its two moves make three crumbs, within the limit of
        // 5.
        ASSERT_EQ(command.GetCrumbs().Size(), 3u);
        EXPECT_EQ(command.GetGoal(), seen) << "out of sight the old aim stays";
        // Back near the old aim, but not so near the follower that it is in range on arriving.
        bodies[target].position = NiPoint3(0.0f, 0.0f, 11.9f);
        cornerPassed = true;
        // In the second pass the choice falls back to the oldest crumb, which is the old aim
        // itself. The goal then never changes and the loop runs through all its 500 steps.
        for (int step = 0; step < 500 && command.GetGoal() == seen; ++step)
        {
            Step(command, walker, 0.1f);
        }
        EXPECT_EQ(command.GetGoal(), roundInSight ? round : seen);
        rayHits = nullptr;
    }
}

TEST_F(PathWorldTest, FollowOffsetTurnsWithTheTargetAndTheFirstCheckCountsAsARotation)
{
    AddBody(kTarget, NiPoint3(10.0f, 0.0f, 10.0f), 0.0f);
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    PathFollowTarget command(Object(kWalker), nullptr, false);
    FollowTarget follow;
    follow.targetID = kTarget;
    follow.radius = 2.0f;
    follow.offset = NiPoint3(2.0f, 0.0f, -3.0f);
    ASSERT_TRUE(command.Startup(follow));
    // At yaw 0 the z of the offset is added, 10 - 3 = 7, but its x is taken off, 10 - 2 = 8. A
    // positive x offset therefore lies toward -x of a target that faces +z.
    const NiPoint3 point = command.CalcOffsetTarget(NiPoint3(10.0f, 0.0f, 10.0f));
    EXPECT_NEAR(point.x, 8.0f, 1e-5f);
    EXPECT_NEAR(point.z, 7.0f, 1e-5f);
    // The question changes the answer: each call remembers the yaw it saw. A second call without a
    // turn in between says false, so a caller that needs the answer twice has to keep it.
    EXPECT_TRUE(command.TargetHasRotated()) << "nothing was seen before";
    EXPECT_FALSE(command.TargetHasRotated());
    bodies[kTarget].yaw = 0.5f;
    EXPECT_TRUE(command.TargetHasRotated());
}

TEST_F(PathWorldTest, FollowKeepsCrumbsOutOfSightAndDropsThemInSight)
{
    AddBody(kTarget, NiPoint3(0.0f, 0.0f, 30.0f));
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    PathFollowTarget command(Object(kWalker), nullptr, false);
    FollowTarget follow;
    follow.targetID = kTarget;
    follow.radius = 2.0f;
    follow.numCrumbs = 3;
    ASSERT_TRUE(command.Startup(follow));
    bool blocked = true;
    // The lambda reads blocked by reference, so changing the variable later opens the view without
    // a new callback.
    rayHits = [&](const NiPoint3&, const NiPoint3&) { return blocked; };
    for (int move = 1; move <= 5; ++move)
    {
        bodies[kTarget].position = NiPoint3(10.0f * move, 0.0f, 30.0f);
        // Run leaves the walker at the origin, so only the target moves, from x 10 to x 50. The
        // limit of 3 then drops the older places and keeps those at 30, 40 and 50.
        EXPECT_EQ(command.Run(0, 0.1f), PathMovement::kRunningTethered);
    }
    ASSERT_EQ(command.GetCrumbs().Size(), 3u) << "out of sight the three youngest are kept";
    // Points() holds the youngest crumb at the front.
    EXPECT_EQ(command.GetCrumbs().Points().front(), NiPoint3(50.0f, 0.0f, 30.0f));
    EXPECT_EQ(lastRayFilter, 0x04000009u);
    blocked = false;
    bodies[kTarget].position = NiPoint3(70.0f, 0.0f, 30.0f);
    command.Run(0, 0.1f);
    EXPECT_EQ(command.GetCrumbs().Size(), 1u)
        << "in sight the crumbs go and the target's place is the one left";
    EXPECT_EQ(command.GetGoal(), NiPoint3(70.0f, 0.0f, 30.0f));
}

TEST_F(PathWorldTest, FollowEndsAtOnceInRangeUnlessItKeepsFollowingThenFacesTheTarget)
{
    AddBody(kTarget, NiPoint3(0.0f, 0.0f, 3.0f));
    // The target is 3 away, exactly the follow radius, so the walker is in range from the start.
    // It looks along +x while the target is in +z, which leaves a quarter turn for the facing
    // part.
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f), kHalfPi);
    for (bool keep : {false, true})
    {
        PathFollowTarget command(Object(kWalker), nullptr, false);
        FollowTarget follow;
        follow.targetID = kTarget;
        follow.radius = 3.0f;
        follow.keepFollowing = keep;
        ASSERT_TRUE(command.Startup(follow));
        const int32_t first = command.Run(0, 0.1f);
        if (!keep)
        {
            EXPECT_EQ(first, PathMovement::kArrived);
            continue;
        }
        // In range the result is plain kRunning. The tethered result seen in the crumb cases
        // belongs to a follower that is still on its way.
        EXPECT_EQ(first, PathMovement::kRunning);
        EXPECT_TRUE(command.IsFacing());
        command.Run(0, 0.1f);
        // The inputs are read through the command's message handler here. The turn is rotation
        // speed 2 times 0.1 s, so it must come from the facing part and not from walking.
        GetMovementInputValues inputs;
        command.HandleMessage(inputs);
        EXPECT_NEAR(std::fabs(inputs.fDeltaRotationYaw), 0.2f, 1e-5f) << "the face command turns toward it";
    }
    bodies[kTarget].dead = true;
    PathFollowTarget gone(Object(kWalker), nullptr, false);
    FollowTarget follow;
    follow.targetID = kTarget;
    // A dead target does not stop Startup; the command fails on its first Run. An id without any
    // object, as below, is refused by Startup itself.
    ASSERT_TRUE(gone.Startup(follow));
    EXPECT_EQ(gone.Run(0, 0.1f), PathMovement::kFailed);
    FollowTarget nobody;
    nobody.targetID = 12345;
    EXPECT_FALSE(gone.Startup(nobody));
}

TEST_F(PathWorldTest, FaceTargetTurnsAtItsSpeedNeverPastTheTargetAndSaysArrivedOncePerRegain)
{
    // Sine for x and cosine for z put the target 30 degrees (0.5235988 radians) from +z at a
    // distance of 10, so that angle is the whole turn a walker with yaw 0 has to make.
    AddBody(kTarget, NiPoint3(std::sin(0.5235988f) * 10.0f, 0.0f, std::cos(0.5235988f) * 10.0f));
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    PathFaceTarget command(Object(kWalker), nullptr, false);
    FaceTarget face;
    face.target = kTarget;
    // Half a degree lies below the smallest tolerance, which the check shows to be one degree,
    // 0.0174533 radians.
    face.degreesOff = 0.5f;
    face.keepFacingTarget = true;
    ASSERT_TRUE(command.Startup(face));
    EXPECT_NEAR(command.GetTolerance(), 0.0174533f, 1e-7f) << "at least one degree";
    std::vector<float> turns;
    for (int step = 0; step < 4; ++step)
    {
        Step(command, kWalker, 0.1f);
        turns.push_back(lastYaw);
    }
    ASSERT_EQ(turns.size(), 4u);
    // At speed 2 a 0.1 s step turns at most 0.2. The 0.5236 radians therefore split into 0.2, 0.2
    // and the remaining 0.1236, and the fourth step has nothing left to turn.
    EXPECT_NEAR(turns[0], 0.2f, 1e-5f);
    EXPECT_NEAR(turns[1], 0.2f, 1e-5f);
    EXPECT_NEAR(turns[2], 0.5235988f - 0.4f, 1e-4f) << "the rest, exactly";
    EXPECT_EQ(turns[3], 0.0f);
    ASSERT_EQ(bodies[kWalker].arrivals.size(), 1u);
    EXPECT_EQ(bodies[kWalker].arrivals[0].first, u"FaceTarget");
    Step(command, kWalker, 0.1f);
    EXPECT_EQ(bodies[kWalker].arrivals.size(), 1u) << "never twice in a row";
    // From 30 degrees on one side to 90 on the other is 2.09 radians, about 11 steps of 0.2. The
    // 40 steps leave enough over to show that the second arrival is not repeated either.
    bodies[kTarget].position = NiPoint3(-10.0f, 0.0f, 0.0f);
    for (int step = 0; step < 40; ++step)
    {
        Step(command, kWalker, 0.1f);
    }
    EXPECT_EQ(bodies[kWalker].arrivals.size(), 2u) << "once more when facing is regained";
}

TEST_F(PathWorldTest, RotateByDegreesTurnsTheSignedAngleAndEndsTheStepAfter)
{
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    PathRotateDegrees command(Object(kWalker), nullptr, false);
    RotateByDegrees rotate;
    rotate.degrees = -90.0f;
    rotate.speed = 1.0f;
    ASSERT_TRUE(command.Startup(rotate));
    // The message speed is positive; the sign of the angle ends up in the speed factor.
    EXPECT_EQ(command.GetSpeedFactor(), -1.0f);
    int steps = 0;
    int32_t result = PathMovement::kRunning;
    while (result == PathMovement::kRunning && steps < 100)
    {
        // Run alone is enough here although the body never turns, because the command adds up the
        // angle it has given out and does not read it back from the body.
        result = command.Run(0, 0.1f);
        ++steps;
    }
    EXPECT_EQ(result, PathMovement::kArrived);
    EXPECT_NEAR(command.GetRotated(), -1.5708f, 1e-4f);

    PathRotateDegrees still(Object(kWalker), nullptr, false);
    RotateByDegrees zero;
    zero.degrees = 45.0f;
    // With speed 0 the 45 degrees are never covered, so the command must keep running and not
    // report an arrival.
    zero.speed = 0.0f;
    still.Startup(zero);
    for (int step = 0; step < 50; ++step)
    {
        EXPECT_EQ(still.Run(0, 0.1f), PathMovement::kRunning);
    }

    // The third constructor argument is true only here. The whole quarter turn then comes out of
    // one Run, which also reports the arrival.
    PathRotateDegrees instant(Object(kWalker), nullptr, true);
    instant.Startup(rotate);
    EXPECT_EQ(instant.Run(0, 0.1f), PathMovement::kArrived);
    EXPECT_NEAR(instant.GetTurnInput(), -1.5707963f, 1e-6f);
}

TEST_F(PathWorldTest, EvadeFleesUntilOutsideTheRadiusAndAveragesSeveralTargets)
{
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    AddBody(kTarget, NiPoint3(-2.1213f, 0.0f, -2.1213f)); // 3 away, at smaller x and z
    PathEvadeTargets command(Object(kWalker), nullptr, false);
    StopMoving anything;
    EXPECT_TRUE(command.Startup(anything)) << "the targets come with Add";
    EvadeTarget evade;
    FillEvade(evade, kTarget, 5.0f, 4.0f);
    ASSERT_TRUE(command.Add(evade));
    EXPECT_EQ(command.Run(0, 0.1f), PathMovement::kRunningTethered);
    // The step of 2 applies to x and z separately, each away from the target. Two units along the
    // diagonal would give 1.41 on each axis.
    EXPECT_NEAR(command.GetGoal().x, 2.0f, 1e-5f);
    EXPECT_NEAR(command.GetGoal().z, 2.0f, 1e-5f);
    bodies[kWalker].position = NiPoint3(1.5f, 0.0f, 1.5f); // 5.1 away
    // The distance is now 3.62 times the square root of 2, about 5.12, which is beyond the radius
    // of 5. Escaping has a result of its own and empties the list.
    EXPECT_EQ(command.Run(0, 0.1f), PathMovement::kStoppedEvading);
    EXPECT_TRUE(command.GetTargets().empty());

    // A repeated target keeps its entry, but a larger speed still counts.
    PathEvadeTargets twice(Object(kWalker), nullptr, false);
    ASSERT_TRUE(twice.Add(evade));
    EvadeTarget again;
    FillEvade(again, kTarget, 50.0f, 9.0f);
    ASSERT_TRUE(twice.Add(again));
    // Radius 5 from the first message stays although the second says 50, while the speed factor
    // rises from 4 to 9.
    EXPECT_EQ(twice.GetTargets().at(kTarget).radius, 5.0f);
    EXPECT_EQ(twice.GetSpeedFactor(), 9.0f);
    EvadeTarget none;
    EXPECT_FALSE(twice.Add(none)) << "id 0";

    // Opposite targets: the flight points cancel out.
    bodies[kWalker].position = NiPoint3(0.0f, 0.0f, 0.0f);
    AddBody(kSecondTarget, NiPoint3(2.1213f, 0.0f, 2.1213f));
    PathEvadeTargets both(Object(kWalker), nullptr, false);
    EvadeTarget second;
    // The first target gives the flight point (2, 2), the second (-2, -2), and their average is
    // the walker's own place.
    FillEvade(second, kSecondTarget, 5.0f, 4.0f);
    ASSERT_TRUE(both.Add(evade));
    ASSERT_TRUE(both.Add(second));
    EXPECT_EQ(both.Run(0, 0.1f), PathMovement::kRunningTethered);
    EXPECT_NEAR(both.GetGoal().x, 0.0f, 1e-5f);
    EXPECT_NEAR(both.GetGoal().z, 0.0f, 1e-5f);

    // The only target dies.
    bodies[kSecondTarget].dead = true;
    EXPECT_EQ(both.Run(0, 0.1f), PathMovement::kRunningTethered) << "one target is left";
    bodies[kTarget].dead = true;
    // Losing the last target by death is a failure, unlike getting away from it above. The empty
    // list keeps giving the same answer on the next Run.
    EXPECT_EQ(both.Run(0, 0.1f), PathMovement::kFailed);
    EXPECT_EQ(both.Run(0, 0.1f), PathMovement::kFailed) << "with nothing left to flee from";
}

namespace
{
// Waypoints 10 apart along +x, with the behaviour; the walker starts on the first.
LevelPath& MakePath(std::map<std::u16string, LevelPath>& paths, uint32_t behavior, int count)
{
    // This finds an existing entry as well as making a new one, and a second call would append its
    // waypoints to the old ones. A case that builds several paths must clear the map first.
    LevelPath& path = paths[u"walk"];
    path.SetName(u"walk");
    path.SetBehavior(behavior);
    for (int i = 0; i < count; ++i)
    {
        path.AddWaypoint(NiPoint3(10.0f * static_cast<float>(i), 0.0f, 0.0f));
    }
    return path;
}
} // namespace

TEST_F(PathWorldTest, WaypointsLoopBounceOrEndAsThePathSays)
{
    struct Case
    {
        uint32_t behavior;
        int count;
        std::vector<uint32_t> arrivals;
        int32_t last;
    };
    // The first arrival is waypoint 0, because the walker already stands on it. A loop goes from 3
    // straight to 0; a bounce turns at 3 and at 0 without reporting either twice; a path walked
    // once ends with the quiet result at its last waypoint.
    const std::vector<Case> cases = {
        {LevelPath::PATH_BEHAVIOR_LOOP, 4, {0, 1, 2, 3, 0, 1}, PathMovement::kRunning},
        {LevelPath::PATH_BEHAVIOR_BOUNCE, 4, {0, 1, 2, 3, 2, 1, 0, 1}, PathMovement::kRunning},
        {LevelPath::PATH_BEHAVIOR_ONCE, 3, {0, 1, 2}, PathMovement::kFinishedQuietly},
    };
    KYNOBJID id = kWalker;
    for (const Case& c : cases)
    {
        paths.clear();
        MakePath(paths, c.behavior, c.count);
        ++id;
        AddBody(id, NiPoint3(0.0f, 0.0f, 0.0f), kHalfPi);
        // Twenty radians a second is 5 per 0.25 s step, more than the half turn of 3.14 that a
        // bounce needs.
        bodies[id].rotSpeed = 20.0f;
        PathFollowWaypoints command(Object(id), nullptr, false);
        FollowWaypoints follow;
        follow.bUseNewPath = true;
        follow.newPathName = u"walk";
        ASSERT_TRUE(command.Startup(follow));
        int32_t result = PathMovement::kRunning;
        // A leg's first step from the waypoint just reached may count as not moving; the component only
        // reacts to that after two seconds of it.
        for (int step = 0; step < 5000 && bodies[id].arrivals.size() < c.arrivals.size() &&
                           (result == PathMovement::kRunning || result == PathMovement::kNotMoving);
             ++step)
        {
            result = Step(command, id, 0.25f);
        }
        std::vector<uint32_t> visited;
        for (const auto& [type, waypoint] : bodies[id].arrivals)
        {
            EXPECT_EQ(type, u"Waypoint");
            visited.push_back(waypoint);
        }
        EXPECT_EQ(visited, c.arrivals) << c.behavior;
        EXPECT_EQ(result, c.last) << c.behavior;
    }
}

TEST_F(PathWorldTest, WaypointsPauseAtSettingsFlipOnRequestAndHandBackWhereTheyStopped)
{
    LevelPath& path = MakePath(paths, LevelPath::PATH_BEHAVIOR_LOOP, 4);
    path.GetWaypoint(1)->AddAction(u"wait", u"2");
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f), kHalfPi);
    bodies[kWalker].rotSpeed = 20.0f;
    PathFollowWaypoints command(Object(kWalker), nullptr, false);
    FollowWaypoints follow;
    follow.bUseNewPath = true;
    follow.newPathName = u"walk";
    ASSERT_TRUE(command.Startup(follow));
    for (int step = 0; step < 500 && !command.IsPaused(); ++step)
    {
        Step(command, kWalker, 0.25f);
    }
    ASSERT_TRUE(command.IsPaused()) << "stopped at the waypoint with settings";
    const NiPoint3 stoodAt = bodies[kWalker].position;
    // Ten more steps are 2.5 s. The command stays where it is and reports kRunning, not
    // kNotMoving, until ContinueWaypoints releases it.
    for (int step = 0; step < 10; ++step)
    {
        EXPECT_EQ(Step(command, kWalker, 0.25f), PathMovement::kRunning);
    }
    EXPECT_EQ(bodies[kWalker].position, stoodAt);
    ContinueWaypoints go;
    EXPECT_TRUE(command.HandleMessage(go));
    EXPECT_FALSE(command.IsPaused());

    EXPECT_EQ(command.GetDirection(), 1);
    SetCurrentPath reverse;
    reverse.pathName = u"walk";
    // A reversed start at 2 does not head for 2 but for the waypoint before it, hence index 1
    // below.
    reverse.startPoint = 2;
    reverse.bReverse = true;
    EXPECT_TRUE(command.HandleMessage(reverse));
    EXPECT_EQ(command.GetDirection(), -1);
    EXPECT_EQ(command.GetWaypointIndex(), 1) << "from the start point on, backwards";

    KYNPathfindingControlComponent control;
    // Before anything is saved the mode is -2, which cannot be mistaken for a direction of 1 or
    // -1.
    EXPECT_EQ(control.GetFollowStartPoint(), -1);
    EXPECT_EQ(control.GetFollowStartMode(), -2);
    command.SaveResumeState(&control);
    // What is handed back is the waypoint it was heading for, 1, and the direction, -1, as the
    // mode.
    EXPECT_EQ(control.GetFollowStartPoint(), 1);
    EXPECT_EQ(control.GetFollowStartMode(), -1);
}

TEST_F(PathWorldTest, AReversedPathRequestOntoAWaypointWithSettingsWalksOn)
{
    LevelPath& path = MakePath(paths, LevelPath::PATH_BEHAVIOR_LOOP, 4);
    path.GetWaypoint(1)->AddAction(u"wait", u"2");
    AddBody(kWalker, NiPoint3(10.0f, 0.0f, 0.0f), kHalfPi);
    bodies[kWalker].rotSpeed = 20.0f;
    PathFollowWaypoints command(Object(kWalker), nullptr, false);
    FollowWaypoints follow;
    follow.bUseNewPath = true;
    follow.newPathName = u"walk";
    // Starts toward waypoint 2 from a walker that stands on waypoint 1, so the request below turns
    // it round on the very waypoint that has settings.
    ASSERT_TRUE(command.StartFromMessage(follow, 2, KYNPathfindingControlComponent::kNoStartMode));

    // Turning back from waypoint 1, which carries settings, is a request to walk, not to stand there.
    SetCurrentPath reverse;
    reverse.pathName = u"walk";
    reverse.startPoint = 1;
    reverse.bReverse = true;
    EXPECT_TRUE(command.HandleMessage(reverse));
    EXPECT_EQ(command.GetDirection(), -1);
    EXPECT_EQ(command.GetWaypointIndex(), 0);
    EXPECT_FALSE(command.IsPaused());
    // The index alone would not show a walker that stands still, so it is made to cover the way
    // from x 10 to below 0.5.
    for (int step = 0; step < 500 && bodies[kWalker].position.x > 0.5f; ++step)
    {
        Step(command, kWalker, 0.25f);
    }
    EXPECT_LT(bodies[kWalker].position.x, 0.5f) << "walked on to waypoint 0";

    // A path the level does not know is refused and changes nothing, a pause included.
    path.GetWaypoint(0)->AddAction(u"wait", u"2");
    // Waypoints 0 and 1 both have settings now, so the walker pauses at whichever of them it
    // reaches next.
    for (int step = 0; step < 500 && !command.IsPaused(); ++step)
    {
        Step(command, kWalker, 0.25f);
    }
    ASSERT_TRUE(command.IsPaused());
    SetCurrentPath unknown;
    unknown.pathName = u"nowhere";
    // The path has to be looked up before any state is touched. A handler that ended the pause
    // first would fail the next check.
    EXPECT_FALSE(command.HandleMessage(unknown));
    EXPECT_TRUE(command.IsPaused());
}

TEST_F(PathWorldTest, WaypointsNeedAPathNameFromTheMessageOrTheScriptVariables)
{
    MakePath(paths, LevelPath::PATH_BEHAVIOR_LOOP, 4);
    AddBody(kWalker, NiPoint3(0.0f, 0.0f, 0.0f));
    // Without bUseNewPath the message names no path. The body has no script variables yet either
    // and answers that query with a null pointer, so both sources are empty.
    FollowWaypoints follow;
    PathFollowWaypoints none(Object(kWalker), nullptr, false);
    EXPECT_FALSE(none.Startup(follow));
    EXPECT_TRUE(LogCapture::Get().Contains(u"PathFollowWaypoints cannot find setup information.", 3));

    bodies[kWalker].scriptVars.emplace();
    bodies[kWalker].scriptVars->SetWString(u"attached_path", u"walk");
    bodies[kWalker].scriptVars->SetInt32(u"attached_path_start", 2);
    PathFollowWaypoints fromScript(Object(kWalker), nullptr, false);
    ASSERT_TRUE(fromScript.Startup(follow));
    EXPECT_EQ(fromScript.GetWaypointIndex(), 2);
    // The same address, not just equal contents: the command works on the level's own path and not
    // on a copy.
    EXPECT_EQ(fromScript.GetPath(), &paths.at(u"walk"));

    // The script variables still name a valid path, but a name in the message takes precedence,
    // and an unknown one fails without falling back to them.
    PathFollowWaypoints unknown(Object(kWalker), nullptr, false);
    follow.bUseNewPath = true;
    follow.newPathName = u"nowhere";
    EXPECT_FALSE(unknown.Startup(follow));
}

TEST(PathDataWords, TheTwentyWordsKeepTheirOrderAndExactSpelling)
{
    // Copied into a vector to compare by position, since the checks tie each word to its index and
    // not merely to its presence.
    const std::vector<std::u16string_view> words(std::begin(kPathDataWords), std::end(kPathDataWords));
    ASSERT_EQ(20u, words.size());
    EXPECT_EQ(u"aggroRadius", words[0]);
    EXPECT_EQ(u"tetherRadius", words[1]);
    EXPECT_EQ(u"bounce", words[2]);
    EXPECT_EQ(u"spawnOBJ", words[19]);
    // Words that differ only in case or by a prefix are distinct words, each spelt as the data spells it.
    for (const auto& [index, word] : std::vector<std::pair<size_t, std::u16string_view>>{{4, u"groupemote"},
                                                                                         {10, u"femote"},
                                                                                         {11, u"emote"},
                                                                                         {16, u"DeleteSelf"},
                                                                                         {17, u"killself"},
                                                                                         {18, u"removeself"},
                                                                                         {7, u"eqInvent"},
                                                                                         {8, u"unInvent"},
                                                                                         {15, u"changeWP"}})
        EXPECT_EQ(word, words[index]) << index;
    std::vector<std::u16string_view> sorted = words;
    // adjacent_find compares neighbours only, so the words must be sorted for it to find a
    // duplicate anywhere in the list.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
}
