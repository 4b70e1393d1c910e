/*
 * Drives the arc, fade-up and swirl brick visualisations step by step under a clock the tests
 * control, and checks where bricks go, what their objects are told and when a visualisation ends.
 * The fixture loads a helper, spawns its bricks and starts the visualisation; Frame() then
 * advances the clock and runs one step. Results come from the helper's brick list, from probes
 * that log what a brick object received, and from records of deletions and completions. Launch and
 * arrival times are absolute seconds on the test clock, so expected values build on its initial
 * setting.
 */
#include "BrickWorld.h"

#include "kyngame/components/building/BrickVisualizationArc.h"
#include "kyngame/components/building/BrickVisualizationFadeUp.h"
#include "kyngame/components/building/BrickVisualizationSwirl.h"

#include <cmath>

namespace
{
// Written exactly as the probes log them, because the frame tables compare complete entries.
const std::string kLaunchSound = "sound {f4b818fa-23e3-4c96-bf1e-f029a82ec1b2}";
const std::string kLandingSound = "sound {a63084ee-87d0-4f4b-a6a7-f894b98ed77a}";

class BrickVisualizationTest : public BrickWorld
{
protected:
    // A loaded helper of that many bricks, every one spawned, with a visualisation of the style started
    // from the origin towards the target.
    template <typename Kind>
    Kind& Visualization(int bricks, int32_t style, float duration = 1.0f,
                        const NiPoint3& target = NiPoint3(10.0f, 0.0f, 0.0f))
    {
        KynQBXMLHelper& made = LoadedHelper(bricks);
        // The style has to be set before the visualisation is fetched, since it decides which kind
        // the helper holds. The cast below is unchecked, so the style passed in must belong to
        // Kind.
        made.SetVisualizationStyle(style);
        made.SpawnFraction(1.0f, true, 0.0f, NiPoint3::ZERO);
        auto& visualization = *static_cast<Kind*>(made.GetVisualization());
        visualization.Start(NiPoint3::ZERO, target, NiQuaternion::IDENTITY, NiQuaternion::IDENTITY, duration,
                            kOwner);
        return visualization;
    }
    // Looks the id up anew on each call. Tests that delete bricks therefore save the ids
    // beforehand, as the list shrinks or empties under them.
    KYNOBJID Brick(uint32_t index) const { return helper->GetSpawnedObjectID(index); }
    // One frame of the visualisation, the clock advanced by it first.
    void Frame(BrickVisualization& visualization, float seconds = 0.1f)
    {
        // The visualisation gets time in two ways, from the clock and as the step length, and both
        // must agree here. Some swirl tests call it directly to make them differ.
        clock.AdvanceSeconds(seconds);
        visualization.DoBrickVisualization(seconds);
    }
    // Leaves out the height, because the swirl's radius is measured in the horizontal plane.
    static float DistanceXZ(const NiPoint3& a, const NiPoint3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(BrickVisualizationTest, StartingMakesTheFocusObjectAndRunningAimsAtTheModel)
{
    clock.SetMs(1000);
    PlacePlayer(NiPoint3(0.0f, 0.0f, 0.0f));
    auto& fade = Visualization<BrickVisualizationFadeUp>(2, KynQBXMLHelper::kStyleFadeUp);
    // The bricks were spawned before Start(), so the last load recorded is the focus object.
    const ResMgrLoadObjectMsg& focus = resourceAnswers.loads.back();
    EXPECT_EQ(focus.templateID, 3966);
    EXPECT_EQ(focus.objectID, fade.GetBuildFocusObject());
    EXPECT_TRUE(focus.configData.GetBool(u"markedAsPhantom"));
    EXPECT_FALSE(focus.stampRequest) << "made at once";

    const struct
    {
        // The direction ignores height: from (0, 2, 0) towards (10, 0, 0) the focus moves 3 along
        // x, and its y is 2 + 1.5 = 3.5 although the model lies lower. A builder standing on the
        // model gives no direction, so only the lift of 1.5 remains.
        const char* what;
        NiPoint3 builder;
        NiPoint3 focus;
    } cases[] = {
        {"3 units towards the model, 1.5 up", NiPoint3(0.0f, 2.0f, 0.0f), NiPoint3(3.0f, 3.5f, 0.0f)},
        {"a builder on the model looks nowhere", NiPoint3(10.0f, 0.0f, 0.0f), NiPoint3(10.0f, 1.5f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        fade.SetBuilder(kPlayer);
        ProbeOf(kPlayer).position = c.builder;
        // Going through idle makes each case enter the running state afresh, so the focus is aimed
        // again from the new builder position.
        fade.SetVisualizationState(BrickVisualization::kStateIdle);
        fade.SetVisualizationState(BrickVisualization::kStateRunning);
        EXPECT_EQ(fade.GetFocusPosition(), c.focus) << c.what;
    }

    // The first running frame stamps the start; a pause of 3 s moves it and the bricks' spawn times on.
    Frame(fade);
    const float started = fade.GetStartStamp();
    // The clock began at 1000 ms and the frame added 100 ms.
    EXPECT_FLOAT_EQ(started, 1.1f);
    // Brick 0 is given a launch time by hand, while brick 1 keeps 0, which marks it as not
    // launched. The pause of 3 s must move the first from 1 to 4 and leave the second alone, or it
    // would look launched.
    helper->EditBrickList()[0].spawnTime = 1.0f;
    fade.Pause();
    EXPECT_EQ(fade.GetState(), BrickVisualization::kStatePaused);
    clock.AdvanceMs(3000);
    fade.Resume();
    EXPECT_EQ(fade.GetState(), BrickVisualization::kStateRunning);
    EXPECT_NEAR(fade.GetStartStamp(), started + 3.0f, 1e-4f);
    EXPECT_NEAR(helper->GetBrickList()[0].spawnTime, 4.0f, 1e-4f);
    EXPECT_EQ(helper->GetBrickList()[1].spawnTime, 0.0f) << "a brick not launched keeps no time";
    // Owners resume after an interruption that never paused: nothing has to catch up.
    clock.AdvanceMs(2000);
    // A second resume must not shift anything: the 2 s that just passed were not spent paused, and
    // the earlier 3 s have already been added.
    fade.Resume();
    EXPECT_NEAR(fade.GetStartStamp(), started + 3.0f, 1e-4f);
    EXPECT_NEAR(helper->GetBrickList()[0].spawnTime, 4.0f, 1e-4f) << "a resume without a pause";

    // Stopping to idle keeps the bricks; stopping for good deletes them and the stamp.
    fade.Stop(true, true);
    EXPECT_EQ(fade.GetState(), BrickVisualization::kStateIdle);
    EXPECT_EQ(helper->CountSpawnedBricks(), 2);
    fade.Stop(false, true);
    EXPECT_EQ(fade.GetState(), BrickVisualization::kStateStopped);
    EXPECT_EQ(fade.GetStartStamp(), 0.0f);
    EXPECT_EQ(helper->CountSpawnedBricks(), 0);
}

TEST_F(BrickVisualizationTest, ArcBricksWaitHiddenThenFlyAndLand)
{
    clock.SetMs(1000);
    KynQBXMLHelper& made = LoadedHelper(3);
    made.SetVisualizationStyle(KynQBXMLHelper::kStyleArc);
    auto& arc = *static_cast<BrickVisualizationArc*>(made.GetVisualization());
    arc.Start(NiPoint3::ZERO, NiPoint3(0.0f, 0.0f, 20.0f), NiQuaternion::IDENTITY, NiQuaternion::IDENTITY,
              1.0f, kOwner);
    // Brick 0 launches from (5, 0, 0) after 0.25 s for 0.2 s; brick 1 is spawned without a record; brick 2
    // joins with a record that keeps it visible and launches after 1 s.
    arc.SpawnArcBrick(0, NiPoint3(5.0f, 0.0f, 0.0f), 0.25f, 0.2f);
    EXPECT_EQ(made.GetSpawnOrigin(), NiPoint3(5.0f, 0.0f, 0.0f));
    // Spawned through the helper and not through the arc, so brick 1 has no arc record and falls
    // back on a default one when the arc first runs.
    made.SpawnOne(1, false, NiPoint3::ZERO, 0.0f, true, false);
    made.SpawnOne(2, false, NiPoint3::ZERO, 0.0f, true, false);
    arc.AddBrickInfo(Brick(2), NiPoint3(0.0f, 0.0f, -5.0f), NiQuaternion::IDENTITY, 1.0f, 1.0f, true);
    // The helper has three bricks, so index 7 names none. The call must neither spawn an object
    // nor fail.
    arc.SpawnArcBrick(7, NiPoint3(9.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    EXPECT_EQ(made.GetSpawnOrigin(), NiPoint3(9.0f, 0.0f, 0.0f)) << "past the end: only the origin moves";
    EXPECT_EQ(made.CountSpawnedBricks(), 3);

    Frame(arc);
    EXPECT_TRUE(ProbeOf(Brick(0)).heard.empty()) << "nothing before the state is running";
    // Brick 0 was spawned at 1 s, so it launches at 1.25 s and arrives at 1.45 s. The frames at
    // 1.2, 1.3, 1.4 and 1.5 s therefore hide it, launch it, move it and land it, and the one at
    // 1.6 s stays silent. Brick 2 launches at 2 s, after the last frame.
    arc.SetVisualizationState(BrickVisualization::kStateRunning);
    const struct
    {
        std::vector<std::string> brick0;
        std::vector<std::string> brick1;
        std::vector<std::string> brick2;
    } frames[] = {
        // 1.2 s: brick 0 waits hidden; brick 1's default record launches and lands in the one frame.
        {{"hide 0.1"},
         {"show 0.1", kLaunchSound, "effect create 504", "effect create 505", "position", "rotation",
          kLandingSound, "effect create 506", "motion 5"},
         {}},
        // 1.3 s: launched.
        {{"show 0.1", kLaunchSound, "effect create 504", "effect create 505", "position", "rotation"},
         {},
         {}},
        // 1.4 s and 1.5 s: on its way, then landed.
        {{"position", "rotation"}, {}, {}},
        {{"position", "rotation", kLandingSound, "effect create 506", "motion 5"}, {}, {}},
        {{}, {}, {}},
    };
    for (size_t f = 0; f < std::size(frames); ++f)
    {
        for (KYNOBJID id : {Brick(0), Brick(1), Brick(2)})
        {
            // The logs are emptied before each step, so an entry counts for the frame that caused
            // it and a repeated sound or effect would show up.
            ProbeOf(id).heard.clear();
        }
        Frame(arc);
        EXPECT_EQ(ProbeOf(Brick(0)).heard, frames[f].brick0) << "frame " << f;
        EXPECT_EQ(ProbeOf(Brick(1)).heard, frames[f].brick1) << "frame " << f;
        EXPECT_EQ(ProbeOf(Brick(2)).heard, frames[f].brick2) << "frame " << f << ": kept visible";
    }
    // The target (0, 0, 20) plus the brick's own offset (1, 1, 0) in the model.
    EXPECT_EQ(ProbeOf(Brick(1)).position, NiPoint3(1.0f, 1.0f, 20.0f)) << "at its place";
    const NiPoint3 landed = ProbeOf(Brick(0)).position;
    EXPECT_NEAR(landed.x, 0.0f, 1e-5f);
    EXPECT_NEAR(landed.z, 20.0f, 1e-5f);
    EXPECT_NEAR(landed.y, 0.0f, 1e-4f) << "the arc is over at the end";
}

TEST_F(BrickVisualizationTest, AnArcBrickAlreadyOutFliesAgainFromTheNewOrigin)
{
    clock.SetMs(1000);
    auto& arc = Visualization<BrickVisualizationArc>(2, KynQBXMLHelper::kStyleArc);
    const KYNOBJID object = Brick(1);
    ASSERT_NE(object, 0u);
    arc.SpawnArcBrick(1, NiPoint3(0.0f, 0.0f, 7.0f), 0.5f, 2.0f);
    EXPECT_EQ(Brick(1), object) << "no second object";
    // The record is found by object id, which is why the brick has to keep its object when it is
    // sent off again.
    const BrickVisualizationArc::ArcRecord* record = arc.FindArcRecord(object);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->startPosition, NiPoint3(0.0f, 0.0f, 7.0f));
    // Launch is the clock's 1 s plus the delay of 0.5 s; arrival adds the flight time of 2 s to
    // the launch, not to the clock.
    EXPECT_FLOAT_EQ(record->launchTime, 1.5f);
    EXPECT_FLOAT_EQ(record->arrivalTime, 3.5f);
}

TEST_F(BrickVisualizationTest, FadeUpReleasesOneBrickOnTheSecondFrame)
{
    clock.SetMs(1000);
    auto& fade = Visualization<BrickVisualizationFadeUp>(1, KynQBXMLHelper::kStyleFadeUp, 1.0f);
    fade.SetVisualizationState(BrickVisualization::kStateRunning);
    // This frame, at 1.1 s, only stamps the start, so no time has passed yet; the brick goes in
    // the next one, at 1.2 s.
    Frame(fade);
    EXPECT_EQ(fade.GetReleasedCount(), 0) << "0 / 0 releases nothing";
    Frame(fade);
    EXPECT_EQ(fade.GetReleasedCount(), 1);
    EXPECT_EQ(ProbeOf(Brick(0)).Count(kLaunchSound), 1u);
    // The per-brick time is twice the duration: the brick lands 2 s after its launch.
    for (int i = 0; i < 18; ++i)
    {
        Frame(fade);
    }
    EXPECT_EQ(fade.GetLandedCount(), 0) << "1.8 s after the launch";
    // Three more frames reach 2.1 s after the launch. Stopping at exactly 2.0 s would leave the
    // result to float rounding.
    for (int i = 0; i < 3; ++i)
    {
        Frame(fade);
    }
    EXPECT_EQ(fade.GetLandedCount(), 1);
    EXPECT_EQ(ProbeOf(Brick(0)).Count("motion 5"), 1u);
    EXPECT_EQ(ProbeOf(Brick(0)).position, NiPoint3(10.0f, 0.0f, 0.0f));
}

TEST_F(BrickVisualizationTest, FewerBricksHopWhileThePlayerIsFarAway)
{
    const struct
    {
        float distance;
        // The counts are consistent with a share that falls by a hundredth per unit beyond 30: at
        // 31 units 0.99 of 10 bricks is cut to 9, at 100 units 0.3 gives 3, and at 120 units 0.1
        // gives 1. At 400 units one brick still hops.
        uint32_t hopping;
    } cases[] = {{29.0f, 10}, {31.0f, 9}, {100.0f, 3}, {120.0f, 1}, {400.0f, 1}};
    for (const auto& c : cases)
    {
        // Each case starts from the same clock time with a newly loaded helper, so no hop of an
        // earlier case can be counted.
        clock.SetMs(100000);
        auto& fade = Visualization<BrickVisualizationFadeUp>(10, KynQBXMLHelper::kStyleFadeUp);
        PlacePlayer(NiPoint3(c.distance, 0.0f, 0.0f));
        fade.SetVisualizationState(BrickVisualization::kStateIdle);
        Frame(fade);
        uint32_t hopped = 0;
        for (uint32_t i = 0; i < 10; ++i)
        {
            // A fade record exists once a brick has been asked to hop. The next check also fixes
            // which bricks these are: the first ones in the list.
            const bool asked = fade.FindFadeRecord(Brick(i)) != nullptr;
            EXPECT_EQ(asked, i < c.hopping) << c.distance << " units, brick " << i;
            hopped += asked ? 1 : 0;
        }
        EXPECT_EQ(hopped, c.hopping) << c.distance;
    }
}

TEST_F(BrickVisualizationTest, FadingFromRestNotifiesOnceEveryBrickHasLanded)
{
    clock.SetMs(1000);
    auto& fade = Visualization<BrickVisualizationFadeUp>(4, KynQBXMLHelper::kStyleFadeUp, 1.0f);
    // The bricks start from where they stand and not from the focus object, so the loop below
    // gives each its own starting place.
    fade.SetFadeFromFocus(false);
    fade.SetLandingCollisionGroup(12);
    for (uint32_t i = 0; i < 4; ++i)
    {
        ProbeOf(Brick(i)).position = NiPoint3(-3.0f, 0.0f, static_cast<float>(i));
    }
    fade.SetVisualizationState(BrickVisualization::kStateRunning);
    // -1 means that the bricks have not all landed yet; afterwards it holds the frame in which the
    // last one did.
    int landedFrame = -1;
    for (int f = 0; f < 20; ++f)
    {
        const int before = fadeUpCompletions;
        Frame(fade);
        const bool notified = fadeUpCompletions > before;
        // The frame in which the last brick lands must itself stay without a notification. From
        // the next frame on, each one has to notify, so the completion is repeated and not sent a
        // single time.
        if (landedFrame == -1)
        {
            EXPECT_FALSE(notified) << "frame " << f << ": a brick is unreleased or still fading";
            if (fade.GetLandedCount() == 4)
            {
                landedFrame = f;
            }
            continue;
        }
        EXPECT_TRUE(notified) << "frame " << f << ", the last brick landed in frame " << landedFrame;
    }
    ASSERT_NE(landedFrame, -1);
    // Landing by frame 17 leaves at least two frames in which the notification was really checked.
    EXPECT_LT(landedFrame, 18);
    // The collision group and the motion change are applied on landing and must not be repeated in
    // the frames that follow.
    EXPECT_EQ(ProbeOf(Brick(3)).Count("group 12"), 1u);
    EXPECT_EQ(ProbeOf(Brick(3)).Count("motion 5"), 1u);
}

TEST_F(BrickVisualizationTest, SwirlSpiralsInAndEndsByItself)
{
    clock.SetMs(1000);
    physicsAnswers.SetFlatGround(-100.0f);
    physicsAnswers.SetGravity(NiPoint3(0.0f, -9.8f, 0.0f));
    auto& swirl = Visualization<BrickVisualizationSwirl>(2, KynQBXMLHelper::kStyleSwirl, 20.0f,
                                                         NiPoint3(0.0f, 0.0f, 0.0f));
    // Brick 0 starts 4 units from the centre, brick 1 one unit: it never comes closer than 1.
    ProbeOf(Brick(0)).position = NiPoint3(4.0f, 0.0f, 0.0f);
    ProbeOf(Brick(1)).position = NiPoint3(0.0f, 0.0f, -1.0f);
    swirl.SetVisualizationState(BrickVisualization::kStateRunning);
    // A step of zero length lets the swirl take each brick's radius and angle from its current
    // position before any time has passed.
    Frame(swirl, 0.0f);
    ASSERT_NE(swirl.FindSwirlRecord(0), nullptr);
    EXPECT_FLOAT_EQ(swirl.FindSwirlRecord(0)->radius, 4.0f);
    // The angle runs from the z axis towards x, so (4, 0, 0) gives half of pi. For (0, 0, -1) both
    // pi and -pi describe the same direction, hence the absolute value below.
    EXPECT_NEAR(swirl.FindSwirlRecord(0)->angle, 1.5707963f, 1e-5f);
    EXPECT_NEAR(std::fabs(swirl.FindSwirlRecord(1)->angle), 3.1415926f, 1e-5f);

    // Phase 0.5: k = 0.25, three quarters of the start distance.
    clock.AdvanceMs(10000);
    // Half of the 20 s have passed. Brick 0 is drawn in to 4 * 0.75 = 3 units, while brick 1,
    // which the same factor would put at 0.75, is held at the limit of 1.
    swirl.DoBrickVisualization(0.1f);
    EXPECT_NEAR(DistanceXZ(ProbeOf(Brick(0)).position, NiPoint3::ZERO), 3.0f, 1e-4f);
    EXPECT_NEAR(DistanceXZ(ProbeOf(Brick(1)).position, NiPoint3::ZERO), 1.0f, 1e-4f);
    EXPECT_EQ(ProbeOf(Brick(0)).velocity, NiPoint3::ZERO);
    EXPECT_TRUE(swirl.RebuildEffectPlayed());

    // Past phase 1 every brick object goes at once.
    const KYNOBJID first = Brick(0);
    // Together with the first 10 s this is 2 ms beyond the duration, so the phase is clearly past
    // 1 and does not sit on the boundary.
    clock.AdvanceMs(10002);
    swirl.DoBrickVisualization(0.1f);
    EXPECT_EQ(swirl.GetState(), BrickVisualization::kStateStopped);
    EXPECT_FALSE(Exists(first));
    EXPECT_EQ(helper->CountSpawnedBricks(), 0);
    EXPECT_FALSE(swirl.RebuildEffectPlayed());
}

TEST_F(BrickVisualizationTest, SwirlCarriesTheBricksToTheTargetInItsSecondPhase)
{
    clock.SetMs(1000);
    physicsAnswers.SetFlatGround(0.0f);
    physicsAnswers.SetGravity(NiPoint3(0.0f, -9.8f, 0.0f));
    auto& swirl = Visualization<BrickVisualizationSwirl>(2, KynQBXMLHelper::kStyleSwirl, 10.0f,
                                                         NiPoint3(0.0f, 0.0f, 20.0f));
    // Brick 0 flies high and falls under gravity; brick 1 is down on the ground and is thrown up again.
    ProbeOf(Brick(0)).position = NiPoint3(1.0f, 10.0f, 0.0f);
    ProbeOf(Brick(1)).position = NiPoint3(-1.0f, 1.0f, 0.0f);
    swirl.SetVisualizationState(BrickVisualization::kStateRunning);
    Frame(swirl, 0.0f);
    // The velocities are set after the first step, so they are the input of the next one and not
    // something it has already replaced.
    ProbeOf(Brick(0)).velocity = NiPoint3(0.0f, 3.0f, 0.0f);
    ProbeOf(Brick(1)).velocity = NiPoint3(0.0f, 0.0f, 0.0f);
    clock.AdvanceMs(2000); // phase 0.2
    swirl.DoBrickVisualization(0.1f);
    // The way to the target, 20 units, is covered in 0.167 of the 10 s duration, which gives about
    // 11.98 units per second.
    const float across = 20.0f / (0.167f * 10.0f);
    const NiPoint3 high = ProbeOf(Brick(0)).velocity;
    EXPECT_NEAR(high.x, 0.0f, 1e-4f);
    EXPECT_NEAR(high.z, across, 1e-3f);
    // Gravity acts over the step length passed in, 9.8 * 0.1 = 0.98, and not over the 2 s by which
    // the clock moved.
    EXPECT_NEAR(high.y, 3.0f - 0.98f, 1e-4f);
    const NiPoint3 low = ProbeOf(Brick(1)).velocity;
    EXPECT_NEAR(low.z, across, 1e-3f);
    // The upward throw is checked as a range, since the test does not determine its exact
    // strength.
    EXPECT_GE(low.y, 10.0f);
    EXPECT_LT(low.y, 20.0f);
}

TEST_F(BrickVisualizationTest, BricksLeaveAtOnceOrAfterTheirDelay)
{
    auto& arc = Visualization<BrickVisualizationArc>(3, KynQBXMLHelper::kStyleArc);
    arc.SetVisualizationState(BrickVisualization::kStateRunning);
    const KYNOBJID first = Brick(0), second = Brick(1), third = Brick(2);
    AdvanceTimers(0.0f);

    arc.RemoveBrickFromVisualization(first, 0.1f);
    // The limit is inclusive: 0.1 s still removes the brick within the call, while the 0.11 s used
    // next goes through a timer.
    EXPECT_EQ(helper->GetBrickCount(), 2u) << "0.1 s is at once";
    EXPECT_EQ(deletePosts, std::vector<KYNOBJID>{first});

    arc.RemoveBrickFromVisualization(second, 0.11f);
    // At 0.1 s the timer is not yet due; the further 0.02 s carry it past 0.11 s.
    AdvanceTimers(0.1f);
    EXPECT_EQ(helper->GetBrickCount(), 2u);
    AdvanceTimers(0.02f);
    EXPECT_EQ(helper->GetBrickCount(), 1u);
    EXPECT_EQ(deletePosts.back(), second);

    arc.RemoveBrickFromVisualization(third, 0.0f);
    EXPECT_EQ(helper->GetBrickCount(), 0u);
    EXPECT_EQ(arc.GetState(), BrickVisualization::kStateStopped) << "the last brick stops it";
}

TEST_F(BrickVisualizationTest, ARemovalDueAfterTheVisualisationWentDoesNothing)
{
    auto& fade = Visualization<BrickVisualizationFadeUp>(2, KynQBXMLHelper::kStyleFadeUp);
    AdvanceTimers(0.0f);
    fade.RemoveBrickFromVisualization(Brick(0), 0.5f);
    // Changing the style replaces the visualisation while the removal is still pending, so fade
    // must not be used from here on. The timer finds its weak pointer expired, and both bricks
    // stay in the helper's list.
    helper->SetVisualizationStyle(KynQBXMLHelper::kStyleSwirl);
    AdvanceTimers(1.0f);
    EXPECT_EQ(helper->GetBrickCount(), 2u);
}
} // namespace
