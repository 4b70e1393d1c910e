// The path-finding control: which command each message makes or reaches, the reactions to a command's
// status within the tether, the stuck timer, the error texts and the shut-down.
#include "PathCommandWorld.h"

#include "kyngame/components/physics/KYNPathfindingControlComponent.h"
#include "kyngame/components/physics/PathEvadeTargets.h"
#include "kyngame/components/physics/PathFollowWaypoints.h"

#include "gamemessages/Cancelled.h"
#include "gamemessages/EvadeTarget.h"
#include "gamemessages/FollowTarget.h"
#include "gamemessages/FollowWaypoints.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/LeftTetherRadius.h"
#include "gamemessages/PathStuck.h"
#include "gamemessages/ReloadScript.h"
#include "gamemessages/SetTetherPoint.h"
#include "gamemessages/StopPathing.h"
#include "gamemessages/StoppedEvading.h"
#include "kynlevel/LevelPath.h"
#include "kynutil/KynLogger.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kWalker = 100;
constexpr KYNOBJID kTarget = 200;
constexpr KYNOBJID kSecondTarget = 300;

// The constructor passes the addresses of these instances to Listen, so each notice the walker can
// send needs one object here. A notice missing from that list would never reach the record, and a
// case that expects it would fail.
const Arrived kArrived;
const Cancelled kCancelled;
const PathStuck kPathStuck;
const LeftTetherRadius kLeftTetherRadius;
const StoppedEvading kStoppedEvading;

// A command that answers the statuses a case lines up, the last one for ever, and counts the times it saved
// where it stopped.
class ScriptedCommand : public PathMovement
{
public:
    // The status list must hold at least one entry, since Run reads its front without a check. The
    // two counters are borrowed from the fixture and are written through for as long as the
    // command lives.
    ScriptedCommand(std::deque<int32_t> statuses, int* resets, int* saves)
        : PathMovement(nullptr, nullptr, false), mStatuses(std::move(statuses)), mResets(resets),
          mSaves(saves)
    {
    }
    int32_t Run(uint32_t, float) override
    {
        // Read before the pop, which destroys the front element. With {kNotMoving, kRunning} the
        // first call returns kNotMoving and drops it; the second finds one entry left, returns
        // kRunning and keeps it for later calls.
        const int32_t status = mStatuses.front();
        if (mStatuses.size() > 1)
            mStatuses.pop_front();
        return status;
    }
    void Reset() override { ++*mResets; }
    std::u16string GetTypeName() const override { return u"Scripted"; }
    // Counts the call and leaves the control alone, so a scripted command does not change the
    // stored follow start.
    void SaveResumeState(KYNPathfindingControlComponent*) override { ++*mSaves; }

private:
    std::deque<int32_t> mStatuses;
    int* mResets;
    int* mSaves;
};

class PathfindingControlTest : public PathWorldTest
{
protected:
    // Puts the control on a walker whose distance from the origin is 11, the figure the tether
    // cases build on. The raw pointer is taken before the move, because the unique_ptr is empty
    // afterwards.
    PathfindingControlTest()
    {
        KYNGameObject* walker = AddBody(kWalker, NiPoint3(11.0f, 0.0f, 0.0f));
        auto owned = std::make_unique<KYNPathfindingControlComponent>(-1, &table);
        control = owned.get();
        walker->AddComponent(std::move(owned));
        walker->StartComponent(control);
        auto& listener = AddComponent(*walker, "walker");
        for (const GameMessageBase* notice : std::initializer_list<const GameMessageBase*>{
                 &kArrived, &kCancelled, &kPathStuck, &kLeftTetherRadius, &kStoppedEvading})
        {
            listener.Listen(*notice);
        }
        listener.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            // Notices are recorded twice: by name here, for cases that compare notices alone, and
            // as a log line, for the case that checks their order among the error texts.
            notices.push_back(message.getName());
            // Where the notice falls among the log lines.
            GetKynLogger().LogNarrow(std::string("notice ") + message.getName(), 3);
            return true;
        };
    }

    void Script(std::deque<int32_t> statuses)
    {
        control->StartCommand(std::make_unique<ScriptedCommand>(std::move(statuses), &resets, &saves));
    }
    // The centre is fixed at the origin, so the radius alone decides whether the walker is inside:
    // 12 takes it in, 10 leaves it out.
    void Tether(float radius)
    {
        GameMsgWrapper<SetTetherPoint> tether(kWalker);
        tether.msg.tetherPt = NiPoint3(0.0f, 0.0f, 0.0f);
        tether.msg.radius = radius;
        Send(tether);
    }

    // Borrowed: the walker owns the component.
    KYNPathfindingControlComponent* control = nullptr;
    std::vector<std::string> notices;
    int resets = 0;
    int saves = 0;
};

TEST_F(PathfindingControlTest, WithoutACommandTheCharacterStandsStill)
{
    // The fields start with values other than the expected ones, so a control that did not answer
    // at all would fail here too.
    GameMsgWrapper<GetMovementInputValues> inputs(kWalker);
    inputs.msg.fDeltaRotationYaw = 1.0f;
    inputs.msg.fDeltaVelocityForward = 2.0f;
    inputs.msg.fDeltaVelocityLeft = 3.0f;
    inputs.msg.fDeltaRotationPitch = 4.0f;
    inputs.msg.bJump = true;
    Send(inputs);
    EXPECT_EQ(inputs.msg.fDeltaRotationYaw, 0.0f);
    EXPECT_EQ(inputs.msg.fDeltaVelocityForward, 0.0f);
    EXPECT_EQ(inputs.msg.fDeltaVelocityLeft, 0.0f);
    EXPECT_FALSE(inputs.msg.bJump);
    EXPECT_EQ(inputs.msg.fDeltaRotationPitch, 4.0f) << "the other answers stay as they were";
}

TEST_F(PathfindingControlTest, AFurtherGoToRetargetsAndOtherCommandsReplace)
{
    AddBody(kTarget, NiPoint3(20.0f, 0.0f, 0.0f));
    GameMsgWrapper<GoTo> go(kWalker);
    go.msg.target = NiPoint3(5.0f, 0.0f, 5.0f);
    ASSERT_TRUE(Send(go));
    // Kept to tell a retargeted command from a rebuilt one: after the second go-to the address
    // must be the same while the goal has moved.
    PathMovement* first = control->GetCurrentPath();
    ASSERT_NE(first, nullptr);
    go.msg.target = NiPoint3(-5.0f, 0.0f, 5.0f);
    Send(go);
    EXPECT_EQ(control->GetCurrentPath(), first);
    EXPECT_EQ(control->GetCurrentPath()->GetGoal(), NiPoint3(-5.0f, 0.0f, 5.0f));

    GameMsgWrapper<FollowTarget> follow(kWalker);
    follow.msg.targetID = kTarget;
    ASSERT_TRUE(Send(follow));
    EXPECT_EQ(control->GetCurrentPath()->GetTypeName(), u"FollowTarget");
    // The message still holds the goal (-5, 0, 5), but the current command is now a follow, which
    // cannot take it over, so a new GoTo replaces it.
    Send(go);
    EXPECT_EQ(control->GetCurrentPath()->GetTypeName(), u"GoTo");
}

TEST_F(PathfindingControlTest, EvadingTwiceAddsTheSecondTarget)
{
    AddBody(kTarget, NiPoint3(10.0f, 0.0f, 0.0f));
    AddBody(kSecondTarget, NiPoint3(12.0f, 0.0f, 0.0f));
    GameMsgWrapper<EvadeTarget> evade(kWalker);
    evade.msg.targetID = kTarget;
    ASSERT_TRUE(Send(evade));
    PathMovement* first = control->GetCurrentPath();
    evade.msg.targetID = kSecondTarget;
    ASSERT_TRUE(Send(evade));
    // Must hold before the cast below, which does not check the type: it relies on the command
    // still being the one the first evade message made.
    ASSERT_EQ(control->GetCurrentPath(), first);
    EXPECT_EQ(static_cast<PathEvadeTargets*>(first)->GetTargets().size(), 2u);
}

// However a command ends, it saves where it stopped just before it goes, so that a waypoint walk that ran to
// its end, left its tether or was cancelled hands the next walk the point it reached.
TEST_F(PathfindingControlTest, TheTetherHoldsBackArrivalAndEndsARunningCommand)
{
    struct Case
    {
        // A radius of 2 does not act as a tether: the walker is 11 away, yet its arrival gets
        // through, while 10 holds the arrival back. The smallest radius that counts therefore lies
        // above 2 and is at most 10.
        float radius;
        int32_t status;
        std::vector<std::string> notices;
        // Whether the command is still the current one after a single Run. A kept command must not
        // have saved; one that ended must have saved exactly once.
        bool kept;
    };
    // The walker stands 11 away from the tether point.
    const Case cases[] = {
        {2.0f, PathMovement::kArrived, {"Arrived"}, false},
        {10.0f, PathMovement::kArrived, {}, true},
        {12.0f, PathMovement::kArrived, {"Arrived"}, false},
        {10.0f, PathMovement::kRunningTethered, {"LeftTetherRadius"}, false},
        {12.0f, PathMovement::kRunningTethered, {}, true},
        {10.0f, PathMovement::kFailed, {"Cancelled"}, false},
        {10.0f, PathMovement::kFinishedQuietly, {}, false},
        {10.0f, PathMovement::kStoppedEvading, {"StoppedEvading"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.status);
        notices.clear();
        Tether(c.radius);
        Script({c.status});
        // Cleared after Script, not before, because a command kept by the previous row is replaced
        // there, and what it counts on its way out does not belong to this row.
        saves = 0;
        control->Run(0, 0.1f);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(control->GetCurrentPath() != nullptr, c.kept);
        EXPECT_EQ(saves, c.kept ? 0 : 1);
    }
    // The command is never run, so the one save counted below comes from the stop message alone.
    Script({PathMovement::kRunning});
    saves = 0;
    GameMsgWrapper<StopPathing> stop(kWalker);
    Send(stop);
    EXPECT_EQ(saves, 1) << "stopped on request";
}

TEST_F(PathfindingControlTest, AWalkThatFailsToStartKeepsTheLastWalksResumePoint)
{
    // Both values differ from the -1 and -2 that a reload leaves, so a failed start that cleared
    // or overwrote them would show.
    control->SetFollowStart(3, -1);
    GameMsgWrapper<FollowWaypoints> walk(kWalker);
    EXPECT_FALSE(Send(walk)) << "no path name and no script variables";
    EXPECT_EQ(control->GetCurrentPath(), nullptr);
    EXPECT_EQ(control->GetFollowStartPoint(), 3);
    EXPECT_EQ(control->GetFollowStartMode(), -1);
}

TEST_F(PathfindingControlTest, OnlyTwoSecondsOfBeingStuckSayItOnce)
{
    // Three steps of 0.5 without movement add up to 1.5, still under the limit of two seconds; the
    // fourth step takes kRunning and sets the time back to zero.
    Script({PathMovement::kNotMoving, PathMovement::kNotMoving, PathMovement::kNotMoving,
            PathMovement::kRunning});
    for (int i = 0; i < 3; ++i)
        control->Run(0, 0.5f);
    EXPECT_FLOAT_EQ(control->GetStuckTime(), 1.5f);
    control->Run(0, 0.5f);
    EXPECT_EQ(control->GetStuckTime(), 0.0f) << "running again resets the time";

    Script({PathMovement::kNotMoving});
    // 21 steps of 0.1 come to 2.1 seconds, enough to pass the limit once. Rounding may let the
    // twentieth or the twenty-first step cross it, leaving about 0.1 or 0 on the timer, hence the
    // bound of 0.15.
    for (int i = 0; i < 21; ++i)
        control->Run(0, 0.1f);
    EXPECT_EQ(notices, (std::vector<std::string>{"PathStuck"}));
    EXPECT_LT(control->GetStuckTime(), 0.15f);
}

TEST_F(PathfindingControlTest, AFailedStartReportsItsTextAndCancels)
{
    // The capture is shared, so lines logged earlier would otherwise mix with the ones compared
    // below.
    KynLogCapture::Get().Clear();
    GameMsgWrapper<FollowTarget> follow(kWalker);
    follow.msg.targetID = 999;
    EXPECT_FALSE(Send(follow));
    GameMsgWrapper<GoTo> go(kWalker);
    go.msg.target = NiPoint3(5.0f, 0.0f, 5.0f);
    // This flag is what makes the go-to fail: the same goal without it is accepted in the
    // retargeting case.
    go.msg.bRequireValidPath = true;
    EXPECT_FALSE(Send(go));
    std::vector<std::u16string> lines;
    for (const auto& line : KynLogCapture::Get().lines)
    {
        // An error text may stand anywhere in the line, but a notice must start it. Other log
        // output is dropped, and the order of what remains is the thing under test.
        if (line.second.find(u"PATH ERROR") != std::u16string::npos || line.second.find(u"notice") == 0)
            lines.push_back(line.second);
    }
    // The go-to says Cancelled before its text, the others after theirs.
    EXPECT_EQ(lines, (std::vector<std::u16string>{
                         u"PATH ERROR -- Follow target setup failed.  Target does not exist.",
                         u"notice Cancelled", u"notice Cancelled", u"PATH ERROR -- GoTo failed."}));
    EXPECT_EQ(control->GetCurrentPath(), nullptr);
}

TEST_F(PathfindingControlTest, AReloadedScriptStartsItsWaypointsAfresh)
{
    control->SetFollowStart(3, 1);
    GameMsgWrapper<ReloadScript> reload(kWalker);
    Send(reload);
    EXPECT_EQ(control->GetFollowStartPoint(), -1);
    EXPECT_EQ(control->GetFollowStartMode(), -2);
    // The path name has no entry in the world, yet the start point given with it is taken over,
    // and the mode becomes 1, forward. The result of Send is left unchecked, as the stored start
    // is what matters here.
    GameMsgWrapper<FollowWaypoints> walk(kWalker);
    walk.msg.bUseNewPath = true;
    walk.msg.newPathName = u"nowhere";
    walk.msg.newStartingPoint = 2;
    Send(walk);
    EXPECT_EQ(control->GetFollowStartPoint(), 2);
    EXPECT_EQ(control->GetFollowStartMode(), 1);
}

// A walk without a new path resumes where the last one stopped, unless the script was reloaded since: then
// it starts at the script's start point, going forward.
TEST_F(PathfindingControlTest, AfterAReloadAWalkStartsWhereTheScriptSays)
{
    struct Case
    {
        bool reloaded;
        int32_t index;
        int32_t direction;
    };
    // Four waypoints at x = 0, 10, 20 and 30, so the script's start 2 and the resume point 1 are
    // both valid and can be told apart.
    LevelPath& path = paths[u"walk"];
    path.SetName(u"walk");
    path.SetBehavior(LevelPath::PATH_BEHAVIOR_LOOP);
    for (int i = 0; i < 4; ++i)
        path.AddWaypoint(NiPoint3(10.0f * static_cast<float>(i), 0.0f, 0.0f));
    bodies[kWalker].scriptVars.emplace();
    bodies[kWalker].scriptVars->SetWString(u"attached_path", u"walk");
    bodies[kWalker].scriptVars->SetInt32(u"attached_path_start", 2);
    // With the reload the stored (1, -1) is forgotten and the script's start gives (2, 1). Without
    // it the script variable is passed over and the walk goes on with (1, -1).
    for (const Case& c : {Case{true, 2, 1}, Case{false, 1, -1}})
    {
        SCOPED_TRACE(c.reloaded ? "reloaded" : "resumed");
        // The last walk stopped at waypoint 1 on its way back.
        control->SetFollowStart(1, -1);
        if (c.reloaded)
        {
            GameMsgWrapper<ReloadScript> reload(kWalker);
            Send(reload);
        }
        GameMsgWrapper<FollowWaypoints> walk(kWalker);
        ASSERT_TRUE(Send(walk));
        const auto* current = dynamic_cast<const PathFollowWaypoints*>(control->GetCurrentPath());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetWaypointIndex(), c.index);
        EXPECT_EQ(current->GetDirection(), c.direction);
        // Ends the walk so that the next row starts one of its own. What the stop saves does no
        // harm, since each row sets the follow start first.
        GameMsgWrapper<StopPathing> stop(kWalker);
        Send(stop);
    }
}

TEST_F(PathfindingControlTest, ShutdownTakesTheControlOffItsMessages)
{
    // A running command makes the shut-down prove two things: that it drops the command and that
    // it takes its listeners off the owner, both for a command message and for the movement
    // question.
    GameMsgWrapper<GoTo> go(kWalker);
    go.msg.target = NiPoint3(5.0f, 0.0f, 5.0f);
    Send(go);
    control->Shutdown();
    EXPECT_EQ(control->GetCurrentPath(), nullptr);
    EXPECT_EQ(control->CountOwnerListeners(GoTo::kID), 0);
    EXPECT_EQ(control->CountOwnerListeners(GetMovementInputValues::kID), 0);
}
} // namespace
