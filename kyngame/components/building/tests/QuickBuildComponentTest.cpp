// The quick build: its replica as it arrives on the wire, the state table, the imagination it asks, the
// precondition text, who may use it and who is held still, and the visible side: the pile, the thrown
// bricks, the fade-up, the builder's place, the warnings and the requirements icon.
#include "QuickBuildWorld.h"

#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3027.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelPathWaypoint.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynutil/KynRandom.h"

#include "gamemessages/BricksLoaded.h"
#include "gamemessages/CheckTargetingRequirements.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ChildLoaded.h"
#include "gamemessages/DelayCreateEffect.h"
#include "gamemessages/EnableRebuild.h"
#include "gamemessages/GetBuildActivator.h"
#include "gamemessages/GetPreconditionInfo.h"
#include "gamemessages/GetRebuildState.h"
#include "gamemessages/GetRequirementsForUse.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/MotionEffectComplete.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetPosition.h"
#include "kynlevel/QMControlManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

namespace
{
// Values as the replica carries them: each byte in memory order, its bits from the highest.
const std::string kNoUsers = "0";
// The lowest byte comes first: 5 is 00000101 followed by three zero bytes.
const std::string kI32_0 = "00000000 00000000 00000000 00000000";
const std::string kI32_4 = "00000100 00000000 00000000 00000000";
const std::string kI32_5 = "00000101 00000000 00000000 00000000";
const std::string kI32_6 = "00000110 00000000 00000000 00000000";
const std::string kI32_7 = "00000111 00000000 00000000 00000000";
const std::string kF32_0 = kI32_0;
// 0.25 is 0x3E800000, so its bytes run 00 00 80 3E. The other floats are written the same way.
const std::string kF32_0_25 = "00000000 00000000 10000000 00111110";
const std::string kF32_0_3 = "10011010 10011001 10011001 00111110";
const std::string kF32_1_5 = "00000000 00000000 11000000 00111111";
const std::string kF32_2 = "00000000 00000000 00000000 01000000";
const std::string kF32_3 = "00000000 00000000 01000000 01000000";
const std::string kF32_5_5 = "00000000 00000000 10110000 01000000";
const std::string kZero48 = "00000000 00000000 00000000 00000000 00000000 00000000";
// An object id takes 64 bits: 510 is 0x01FE, sent as FE 01, and the 48 zero bits fill the rest.
const std::string kID_510 = "11111110 00000001 " + kZero48;
const std::string kID_511 = "11111111 00000001 " + kZero48;

// The state block without its construction part: state, warning, activator, elapsed and incomplete time.
std::string Block(const std::string& state, const std::string& warning, const std::string& activator,
                  const std::string& elapsed = kF32_0, const std::string& incomplete = kF32_0)
{
    // The leading 0 says there are no users and the 1 after it that a state block follows. The
    // closing space lets a case append its construction part, or the bit for the effect delay,
    // directly.
    return kNoUsers + " 1 " + state + " " + warning + " " + activator + " " + elapsed + " " + incomplete +
           " ";
}

// The helpers address the object that buildOwner names at the time of the call, so after another
// AddQuickBuild they speak to the newer build.
class QuickBuildComponentTest : public QuickBuildWorld
{
protected:
    // The model's bricks, brick i of design 3002 at (i, i, 0).
    void SetBricks(int count)
    {
        BrickInfoList bricks;
        for (int i = 0; i < count; ++i)
        {
            BrickInfo brick;
            brick.designID = 3002;
            // The height rises with the index, so the first bricks of the list are also the lowest
            // ones; the pile case relies on this.
            brick.position = NiPoint3(static_cast<float>(i), static_cast<float>(i), 0.0f);
            bricks.push_back(brick);
        }
        quickBuild->GetBrickHelper()->SetBrickList(bricks);
    }
    void LoadActivator()
    {
        GameMsgWrapper<ChildLoaded> loaded(buildOwner);
        loaded.msg.templateID = KYNQuickBuildComponent::kActivatorTemplate;
        loaded.msg.childID = kActivator;
        Send(loaded);
    }
    // Gives the activator a configured place. Without one its position stays zero, which the
    // component takes as not yet placed.
    KynNameValue ActivatorAt(const NiPoint3& at)
    {
        KynNameValue config;
        config.SetFloat(u"position.x", at.x);
        config.SetFloat(u"position.y", at.y);
        config.SetFloat(u"position.z", at.z);
        return config;
    }
    bool Usable(KYNOBJID user = kPlayer)
    {
        GameMsgWrapper<CheckUseRequirements> check(buildOwner);
        check.msg.objIDUser = user;
        Send(check);
        // The verdict is read from the message's field; what Send returns is not looked at.
        return check.msg.bCanUse;
    }
    void Enable(bool enable, bool fail = false)
    {
        GameMsgWrapper<EnableRebuild> rebuild(buildOwner);
        rebuild.msg.bEnable = enable;
        rebuild.msg.bFail = fail;
        // The reason is filled in even when bFail is false, so a plain disabling also shows that
        // the reason alone brings up no tooltip.
        rebuild.msg.eFailReason = RebuildFailReason::REASON_OUT_OF_IMAGINATION;
        rebuild.msg.user = kPlayer;
        Send(rebuild);
    }
    const std::string& LastVisibility() const
    {
        // Static, because the method returns a reference and the fallback text must outlive the
        // call.
        static const std::string none = "none";
        const auto& heard = probes.at(buildOwner)->heard;
        // Searches from the newest line backwards and takes the first that begins with show or
        // hide, so other things the probe heard in between do not matter.
        for (auto line = heard.rbegin(); line != heard.rend(); ++line)
        {
            if (line->rfind("show", 0) == 0 || line->rfind("hide", 0) == 0)
            {
                return *line;
            }
        }
        return none;
    }
};

TEST_F(QuickBuildComponentTest, TheReplicaReadsItsConstructionPartOnlyOnConstruction)
{
    struct Case
    {
        const char* what;
        std::string bits;
        bool construction;
        int32_t state;
        bool choice;
        float resetTime;
        bool single;
        int32_t flag;
        NiPoint3 activatorAt;
        float delay;
    };
    // The second case shows that the activator's position is sent on construction even when the
    // optional values before it are absent; the reset time then keeps its 20 seconds. The third
    // has no position, which stays zero, but does carry a delay. The last stops after the bit that
    // denies the block, so state and activator stay 0.
    const Case cases[] = {
        {"construction with the choice and single-build values",
         Block(kI32_5, "0", kID_510, kF32_1_5) + "1 " + kF32_2 + " " + kF32_1_5 + " 1 " + kI32_7 + " 1 " +
             kF32_1_5 + " " + kF32_0 + " " + kF32_3 + " 1 " + kF32_0_3,
         true, 5, true, 2.0f, true, 7, NiPoint3(1.5f, 0.0f, 3.0f), 0.3f},
        {"construction without them",
         Block(kI32_5, "0", kID_510) + "0 0 " + kF32_3 + " " + kF32_0 + " " + kF32_0 + " 0", true, 5, false,
         20.0f, false, 0, NiPoint3(3.0f, 0.0f, 0.0f), 0.0f},
        {"an update has no construction part", Block(kI32_6, "0", kID_510) + "1 " + kF32_0_25, false, 6,
         false, 20.0f, false, 0, NiPoint3::ZERO, 0.25f},
        {"no block", kNoUsers + " 0", true, 0, false, 20.0f, false, 0, NiPoint3::ZERO, 0.0f},
    };
    // A new owner id for each case gives it a fresh build, so nothing read by an earlier case can
    // pass for a value of this one.
    KYNOBJID owner = 520;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AddQuickBuild(KynNameValue(), 1, owner++);
        Replica(c.bits, c.construction);
        EXPECT_EQ(quickBuild->GetRebuildState(), c.state);
        // State 0 marks the case without a block here, the one case in which no activator arrives.
        EXPECT_EQ(quickBuild->GetActivator(), c.state == 0 ? 0u : kActivator);
        EXPECT_EQ(quickBuild->IsChoiceBuild(), c.choice);
        EXPECT_FLOAT_EQ(quickBuild->GetSettings().mResetTime, c.resetTime);
        EXPECT_EQ(quickBuild->GetSettings().mSingleBuild, c.single);
        EXPECT_EQ(quickBuild->GetSettings().mSingleBuildPlayerFlag, c.flag);
        EXPECT_EQ(quickBuild->GetSettings().mActivatorPosition, c.activatorAt);
        EXPECT_FLOAT_EQ(quickBuild->GetEffectDelay(), c.delay);
    }
}

TEST_F(QuickBuildComponentTest, AResumedBuildIsNoStateChangeUnlessItsActivatorChanged)
{
    KYNOBJID owner = 520;
    for (const bool newActivator : {false, true})
    {
        SCOPED_TRACE(newActivator ? "another activator" : "the same activator");
        AddQuickBuild(KynNameValue(), 1, owner++);
        // The build is first left incomplete with activator 510, the state from which the next
        // replica resumes it.
        Replica(Block(kI32_6, "0", kID_510) + "0", false);
        const MotionProbeComponent& body = *probes.at(buildOwner);
        // Show and hide lines are compared with this count because the probe has already heard
        // some from the first replica.
        const size_t visibilities = body.Count("show") + body.Count("hide");
        // Going from 6 back to 5 with 510 again adds no visibility line; with 511 it is treated as
        // a real change of state and adds one.
        Replica(Block(kI32_5, "0", newActivator ? kID_511 : kID_510) + "0", false);
        EXPECT_EQ(quickBuild->GetRebuildState(), 5);
        EXPECT_EQ(body.Count("show") + body.Count("hide"), visibilities + (newActivator ? 1u : 0u));
        EXPECT_EQ(Count("activator icon 0"), 1u) << "the resumption takes the icon off the old activator";
        // The trace is shared by both rounds, so without clearing it the second round would count
        // the first one's icon line too.
        trace.clear();
    }
}

TEST_F(QuickBuildComponentTest, EachStateLeavesTheModelShownOrHiddenAndTheIncompleteStateAlone)
{
    struct Case
    {
        std::string state;
        const char* visibility;
        // Null means that this state is not checked for a physics line.
        const char* physics;
    };
    // The fade-up is forced (no share of thrown bricks is configured) and the delay is 0: shown at once.
    const Case cases[] = {
        {"00000010 00000000 00000000 00000000", "show 0", "build physics 1"},
        {"00000100 00000000 00000000 00000000", "hide 0", nullptr},
        {kI32_5, "show 0", nullptr},
        {kI32_6, "show 0", nullptr},
        {kI32_0, "hide 0", "build physics 0"},
        {"00000001 00000000 00000000 00000000", "hide 0", nullptr},
    };
    // One build runs through the six states in the order of the table, so each row starts from
    // what the row before it left.
    AddQuickBuild();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        trace.clear();
        Replica(Block(c.state, "0", kID_510) + "0", false);
        // This reads the probe's whole history, which clearing the trace does not touch. For the
        // incomplete state the expected "show 0" can therefore be the line left by state 5.
        EXPECT_EQ(LastVisibility(), c.visibility);
        GameMsgWrapper<GetRebuildState> state(buildOwner);
        Send(state);
        GameMsgWrapper<CheckTargetingRequirements> targeting(buildOwner);
        Send(targeting);
        // Compared with the state the component itself reports, so that targeting is allowed in
        // the completed state and refused in the other five.
        EXPECT_EQ(targeting.msg.bAllowTargeting, state.msg.iState == KYNQuickBuildComponent::kStateCompleted)
            << state.msg.iState;
        GameMsgWrapper<GetBuildActivator> activator(buildOwner);
        Send(activator);
        EXPECT_EQ(activator.msg.activatorID, 510u);
        if (c.physics != nullptr)
        {
            EXPECT_EQ(Count(c.physics), 1u) << ::testing::PrintToString(trace);
        }
    }
    // Counted over the whole sequence: the six states together play this sound one time.
    EXPECT_EQ(probes.at(kOwner)->Count("sound {26c8d188-c4b2-4e9e-b0cb-a2d72804103f}"), 1u);
}

TEST_F(QuickBuildComponentTest, TheImaginationCostComesFromTheRowAndShrinksWhileIncomplete)
{
    KynNameValue configuredReset;
    configuredReset.SetFloat(u"rebuild_reset_time", 12.0f);
    struct Case
    {
        int32_t row;
        const KynNameValue* config;
        int32_t cost;
        float resetTime;
        float duration;
    };
    const KynNameValue none;
    // Row 2 brings a reset time of 7, but a configured 12 wins over it while cost and duration
    // still come from the row.
    const Case cases[] = {
        {2, &none, 1, 7.0f, 4.5f},
        {2, &configuredReset, 1, 12.0f, 4.5f},
        {3, &none, 10, 20.0f, 4.0f},
    };
    KYNOBJID owner = 520;
    for (const Case& c : cases)
    {
        AddQuickBuild(*c.config, c.row, owner++);
        EXPECT_EQ(quickBuild->GetImaginationCost(), c.cost) << c.row;
        EXPECT_FLOAT_EQ(quickBuild->GetSettings().mResetTime, c.resetTime) << c.row;
        EXPECT_FLOAT_EQ(quickBuild->GetSettings().mBuildDuration, c.duration) << c.row;
    }
    // The loop leaves the build of row 3 as the current one. Its cost of 10 and duration of 4
    // seconds are what the sums below use, so that row has to stay last.
    EXPECT_EQ(quickBuild->GetActivityID(), 12);
    // Three of four seconds built: floor(10 x 0.25) = 2.
    Replica(Block(kI32_6, "0", kID_510, kF32_3) + "0", false);
    EXPECT_EQ(quickBuild->GetRequiredImagination(), 2);
    // An elapsed time that is no number leaves the full cost instead of an integer out of nothing.
    const std::string notANumber = "00000000 00000000 11000000 01111111";
    // The bytes 00 00 C0 7F make 0x7FC00000, a quiet NaN. Converting such a value to an integer is
    // undefined in C++, so it has to be caught before the cost is rounded.
    Replica(Block(kI32_6, "0", kID_510, notANumber) + "0", false);
    EXPECT_EQ(quickBuild->GetRequiredImagination(), 10);
}

TEST_F(QuickBuildComponentTest, ThePreconditionTextNeedsOneIdOfEveryGroup)
{
    KynNameValue objectConfig;
    // A comma separates groups that must each pass, and a bar separates alternatives within a
    // group: "5|6,7" asks for 5 or 6, and for 7 as well.
    objectConfig.SetWString(u"CheckPrecondition", u"5|6,7");
    // The object is put together by hand because the precondition text belongs to the object's own
    // configuration and not to the one AddQuickBuild passes on.
    auto object = Make(530, 0, -1, objectConfig);
    auto body = std::make_unique<MotionProbeComponent>();
    // The probe is noted before the move, since the object owns it afterwards and the start below
    // still needs the pointer.
    probes[530] = body.get();
    object->AddComponent(std::move(body));
    object->StartComponent(probes[530]);
    objects[530] = Enter(std::move(object));
    AddQuickBuild(KynNameValue(), 1, 530);
    // Enough for the cost, so that the preconditions alone decide the cases below.
    imagination = 5;
    struct Case
    {
        std::set<int32_t> passing;
        bool usable;
        const char* tooltip;
    };
    // With only 7 passing, the group 5|6 fails and the tooltip names 6, the last alternative
    // tried. With only 5 passing, the first group is satisfied and 7 is named.
    const Case cases[] = {
        {{5, 7}, true, nullptr},
        {{6, 7}, true, nullptr},
        {{5}, false, "ui ToggleTooltip 'needs 7' 5000"},
        {{7}, false, "ui ToggleTooltip 'needs 6' 5000"},
    };
    for (const Case& c : cases)
    {
        passing = c.passing;
        trace.clear();
        EXPECT_EQ(Usable(), c.usable) << ::testing::PrintToString(trace);
        if (c.tooltip != nullptr)
        {
            EXPECT_EQ(Count(c.tooltip), 1u) << ::testing::PrintToString(trace);
        }
    }
    passing = {5, 7};
    trace.clear();
    Usable();
    // With 5 passing there is no reason to ask for 6, so the player must not hear that question.
    EXPECT_EQ(Count("player precondition 6"), 0u) << "a group stops at its first id that passes";
}

TEST_F(QuickBuildComponentTest, ABuildInUseRefusesWithoutATooltipAndImaginationIsChecked)
{
    AddQuickBuild();
    imagination = 0;
    EXPECT_FALSE(Usable());
    // The text takes no value here, so it is shown as the locale has it.
    EXPECT_EQ(Count("ui ToggleTooltip '%s%n: you need %d more imagination.' 5000"), 1u)
        << ::testing::PrintToString(trace);
    // The build costs 1, so 3 is enough. The mission check that follows can then not be confused
    // with a lack of imagination.
    imagination = 3;
    EXPECT_TRUE(Usable());
    // A mission of the build whose tasks the player has not done (here: none to do) keeps him from it.
    missionID = 99;
    trace.clear();
    EXPECT_FALSE(Usable());
    EXPECT_EQ(Count("ui ToggleTooltip 'QB_TOOLTIP_DONT_HAVE_REQUIRED_BRICKS' 5000"), 1u)
        << ::testing::PrintToString(trace);
    // The mission is taken away again, so the refusal below can come only from the build being in
    // use.
    missionID = 0;
    quickBuild->AddUser(601);
    trace.clear();
    EXPECT_FALSE(Usable());
    // A refusal for use leaves no line at all, not even a precondition question, so the user check
    // comes ahead of the others.
    EXPECT_TRUE(trace.empty()) << ::testing::PrintToString(trace);
}

// A build that takes no imagination is open to a player who has none.
TEST_F(QuickBuildComponentTest, ABuildThatCostsNothingIsUsableWithoutImagination)
{
    AddQuickBuild(KynNameValue(), 7101);
    // Asserted first: if the row did cost something, the check below would no longer be about a
    // free build.
    ASSERT_EQ(quickBuild->GetImaginationCost(), 0);
    imagination = 0;
    EXPECT_TRUE(Usable());
    EXPECT_EQ(Count("ui ToggleTooltip '%s%n: you need %d more imagination.' 5000"), 0u)
        << ::testing::PrintToString(trace);
}

TEST_F(QuickBuildComponentTest, EnablingTwiceHoldsThePlayerOnceAndRunningOutSaysSo)
{
    AddQuickBuild();
    Enable(true);
    Enable(true);
    // The second enabling finds the build already enabled and must not push another stun, because
    // the single pop on disabling would then leave the player held.
    EXPECT_EQ(Count("player stun push"), 1u);
    EXPECT_TRUE(quickBuild->IsRebuildEnabled());
    EXPECT_EQ(input.Count(6026), 1u) << "the player's target is cleared once";
    // The first disabling reports the failure and shows the tooltip. The second is plain and finds
    // nothing left to release, so there is one pop and one tooltip in total.
    Enable(false, true);
    Enable(false);
    EXPECT_EQ(Count("player stun pop"), 1u);
    EXPECT_EQ(Count("ui ToggleTooltip 'You ran out of imagination.' 3000"), 1u)
        << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("player ResetSecondaryAnimation"), 2u);
}

TEST_F(QuickBuildComponentTest, OnlyTheQuickBuildsOwnTypeIsAnswered)
{
    AddQuickBuild();
    for (const int32_t type : {47, 48, 49, 52})
    {
        // A new message for each type, so that an answer of true for 48 cannot carry over to the
        // types after it.
        GameMsgWrapper<HasComponentType> has(buildOwner);
        has.msg.iComponent = type;
        Send(has);
        EXPECT_EQ(has.msg.bHasComponent, type == 48) << type;
    }
}

TEST_F(QuickBuildComponentTest, TheCreateEffectsWaitForTheBuild)
{
    AddQuickBuild();
    GameMsgWrapper<DelayCreateEffect> delay(buildOwner);
    Send(delay);
    EXPECT_TRUE(delay.msg.bShouldDelay);
}

TEST_F(QuickBuildComponentTest, TheProcessSettingsReadTheWholePercentageAndForceTheFadeUpBelowHalf)
{
    struct Case
    {
        bool configured;
        int32_t percent;
        // The percentage is kept as a whole number, 30.0 and not 0.3; whoever compares it with a
        // random share has to divide by 100.
        float read;
        bool fadeUp;
    };
    // 30 lies below half and forces the fade-up, 60 does not. A missing setting reads as 0 and so
    // forces it as well.
    for (const Case c :
         {Case{true, 30, 30.0f, true}, Case{true, 60, 60.0f, false}, Case{false, 0, 0.0f, true}})
    {
        // The settings belong to the process and not to one build, so they are reset before each
        // case to have the new value read.
        ResetComponentProcessValues(clock);
        settings.Remove(u"QUICKBUILD_VISUAL_PCT_BRICKS_THROWN");
        if (c.configured)
        {
            settings.SetInt32(u"QUICKBUILD_VISUAL_PCT_BRICKS_THROWN", c.percent);
        }
        // A bare component without an object is enough, since loading the template data is what
        // reads the process settings.
        KYNQuickBuildComponent probe(1, &table, &translator);
        probe.LoadDataFromTemplate(false);
        EXPECT_FLOAT_EQ(KYNQuickBuildComponent::GetProcessSettings().percentBricksThrown, c.read)
            << c.percent;
        EXPECT_EQ(KYNQuickBuildComponent::GetProcessSettings().useFadeUpShader, c.fadeUp) << c.percent;
    }
}

TEST_F(QuickBuildComponentTest, ThePileIsTheLowestFifthAtMostTheMaximumAndNoneWithoutOne)
{
    struct Case
    {
        bool configured;
        int32_t maximum;
        int32_t pile;
        size_t noPileIcons;
    };
    KYNOBJID owner = 520;
    // A fifth of the 100 bricks is 20, which stands when no maximum is configured. A maximum of 10
    // cuts it to 10, and a maximum of 0 leaves no pile, in which case the activator gets icon 68
    // instead.
    for (const Case c : {Case{false, 0, 20, 0}, Case{true, 10, 10, 0}, Case{true, 0, 0, 1}})
    {
        SCOPED_TRACE(c.maximum);
        // The maximum is also a process setting; without the reset the second and third cases
        // could go on with the value read for the first.
        ResetComponentProcessValues(clock);
        settings.Remove(u"QUICKBUILD_MAX_BOUNCING_BRICKS");
        if (c.configured)
        {
            settings.SetInt32(u"QUICKBUILD_MAX_BOUNCING_BRICKS", c.maximum);
        }
        trace.clear();
        AddQuickBuild(ActivatorAt(NiPoint3(10.0f, 0.0f, 0.0f)), 1, owner++);
        // The bricks must be in place before the replica arrives, because it is the arrival of
        // state 0 that picks the pile from them.
        SetBricks(100);
        Replica(Block(kI32_0, "0", kID_510) + "0", false);
        EXPECT_EQ(quickBuild->GetBrickHelper()->CountSpawnedBricks(), c.pile);
        EXPECT_EQ(Count("activator icon 68"), c.noPileIcons);
        // Without a pile, the index c.pile - 1 would be -1 and turn into a huge size_t.
        if (c.pile > 0)
        {
            const BrickInfoList& bricks = quickBuild->GetBrickHelper()->GetBrickList();
            // Heights rise with the index, so the pile is exactly the front of the list: its last
            // brick is marked and the one after it is not.
            EXPECT_TRUE(bricks[static_cast<size_t>(c.pile) - 1].spawned);
            EXPECT_FALSE(bricks[static_cast<size_t>(c.pile)].spawned) << "the lowest bricks form the pile";
        }
    }
}

TEST_F(QuickBuildComponentTest, TheThrownBricksAreThoseWhoseDrawIsWithinThePercentage)
{
    // Set before the build is added, since the setting is read while a build loads.
    settings.SetInt32(u"QUICKBUILD_VISUAL_PCT_BRICKS_THROWN", 30);
    AddQuickBuild(ActivatorAt(NiPoint3(10.0f, 0.0f, 0.0f)));
    SetBricks(100);
    // The kit's seed gives these draws; a brick is kept back (marked placed) when its draw exceeds 0.3.
    KynRandom::Get().Seed(kKitRandomSeed);
    std::vector<bool> expected;
    for (int i = 0; i < 100; ++i)
    {
        // Dividing by 2 to the 32nd brings the draw into the range from 0 up to but not including
        // 1, to be compared with 30 percent as 0.3.
        expected.push_back(static_cast<double>(KynRandom::Get().Draw()) / 4294967296.0 > 0.3);
    }
    // Seeded again so that the component sees the same draws. The lists match only if it takes one
    // draw per brick in list order; any other use of the generator in between would shift them.
    KynRandom::Get().Seed(kKitRandomSeed);
    Replica(Block(kI32_5, "0", kID_510) + "0", false);
    std::vector<bool> marked;
    for (const BrickInfo& brick : quickBuild->GetBrickHelper()->GetBrickList())
    {
        // During a build the spawned flag marks a brick that is kept back, not one that is thrown.
        marked.push_back(brick.spawned);
    }
    EXPECT_EQ(marked, expected);
    const auto kept = std::count(marked.begin(), marked.end(), true);
    // Around 70 are expected to stay. If the percentage were used undivided, 30 would exceed any
    // draw and none would be kept; if it were divided twice, 0.003 would keep nearly all.
    EXPECT_GT(kept, 55);
    EXPECT_LT(kept, 85) << "about 70 of 100 are kept back, not 99.7";
}

TEST_F(QuickBuildComponentTest, ShortEffectDelaysFadeUpAtOnceLongerOnesAfterTheirDelayAndALead)
{
    AddQuickBuild();
    // A delay of 0.25 s still counts as short: the effect is posted and the model shown with no
    // timer run. The 0.3 s further down is already a long one.
    Replica(Block(kI32_5, "0", kID_510) + "1 " + kF32_0_25, false);
    EXPECT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 1u);
    EXPECT_EQ(LastVisibility(), "show 0");

    AddQuickBuild(KynNameValue(), 1, 520);
    AdvanceTimers(0.0f);
    Replica(Block(kI32_5, "0", kID_510) + "1 " + kF32_0_3, false);
    EXPECT_EQ(LastVisibility(), "hide 0");
    // Still the one effect of the first build; the second has posted nothing while it waits.
    EXPECT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 1u);
    // The delay of 0.3 s and a lead of 0.75 s make 1.05 s. The steps to 1.0 s and then to 1.1 s
    // enclose that moment.
    AdvanceTimers(1.0f);
    EXPECT_EQ(LastVisibility(), "hide 0");
    AdvanceTimers(0.1f);
    EXPECT_EQ(LastVisibility(), "show 0") << "shown 1.05 s after the state arrived";
    ASSERT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 2u);
    EXPECT_EQ(render.Posted<RenderNodeEffectMsg>()[1]->effectType, 7);
}

TEST_F(QuickBuildComponentTest, TheBuilderStandsFiveOutFromTheActivatorOrShortOfAWall)
{
    physicsAnswers.SetFlatGround(0.0f);
    // The ray of the placement goes through the process's physics.
    GetKYNInterfaceTable().RegisterInterface(&physics);
    struct Case
    {
        NiPoint3 activator;
        // Zero stands for no wall, and the ray then reports no hit.
        float wallAt;
        NiPoint3 placed;
    };
    // With nothing in the way the builder stands 5 further along x: 0 becomes 5 and 10 becomes 15.
    // A wall 2 out stops him at x = 12, and there his height is 1 and not the activator's 2.
    const Case cases[] = {
        {NiPoint3(0.0f, 3.0f, 0.0f), 0.0f, NiPoint3(5.0f, 3.0f, 0.0f)},
        {NiPoint3(10.0f, 0.0f, 0.0f), 0.0f, NiPoint3(15.0f, 0.0f, 0.0f)},
        {NiPoint3(10.0f, 2.0f, 0.0f), 2.0f, NiPoint3(12.0f, 1.0f, 0.0f)},
    };
    KYNOBJID owner = 520;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.placed.x);
        physicsAnswers.ray = [&c](PhysicsRaycastMsg& ray)
        {
            if (c.wallAt == 0.0f)
            {
                return false;
            }
            ray.hitPoint = c.activator + NiPoint3(c.wallAt, 0.0f, 0.0f);
            return true;
        };
        AddQuickBuild(ActivatorAt(c.activator), 1, owner++);
        // The player has to be a user of the build first, as it is the build's user who is moved.
        quickBuild->AddUser(kPlayer);
        quickBuild->TeleportPlayerToActivatorOffset();
        EXPECT_EQ(ProbeOf(kPlayer).position, c.placed);
    }
    // The table is shared by the whole process and would otherwise keep pointing at this fixture's
    // physics. The checks above are EXPECTs, which do not leave the test on failure, so this line
    // is reached.
    GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_PHYSICS);
}

TEST_F(QuickBuildComponentTest, TheBricksWarnFromSixSecondsOfTenIncomplete)
{
    AddQuickBuild(ActivatorAt(NiPoint3(10.0f, 0.0f, 0.0f)));
    SetBricks(20);
    // State 0 lays out the pile, so that there are bricks to warn with once the build becomes
    // incomplete.
    Replica(Block(kI32_0, "0", kID_510) + "0", false);
    // Starts at 5.5 s. Two frames of 0.25 s lead to 5.75 and then to exactly 6.0, since these
    // values have no rounding error in binary; the warning starts at 6 itself and not only beyond
    // it.
    Replica(Block(kI32_6, "0", kID_510, kF32_0, kF32_5_5) + "0", false);
    RunFrame(0.25f);
    EXPECT_FALSE(quickBuild->IsBrickWarningOn());
    RunFrame(0.25f);
    EXPECT_TRUE(quickBuild->IsBrickWarningOn());
    EXPECT_FLOAT_EQ(quickBuild->GetIncompleteTime(), 6.0f);
}

TEST_F(QuickBuildComponentTest, TheModelWarnsForTheResetTimeAtMostFourSeconds)
{
    struct Case
    {
        float resetTime;
        const char* effect;
    };
    KYNOBJID owner = 520;
    // The effect lasts for the reset time but no longer than 4: a reset time of 2 gives 2, one of
    // 30 gives 4.
    for (const Case c : {Case{2.0f, "build attach 10 2"}, Case{30.0f, "build attach 10 4"}})
    {
        KynNameValue config;
        config.SetFloat(u"rebuild_reset_time", c.resetTime);
        AddQuickBuild(config, 1, owner++);
        trace.clear();
        // The warning bit is set in this replica and cleared in the next while the state stays 6,
        // so the bit alone starts and stops the effect.
        Replica(Block(kI32_6, "1", kID_510) + "0", false);
        EXPECT_EQ(Count(c.effect), 1u) << ::testing::PrintToString(trace);
        Replica(Block(kI32_6, "0", kID_510) + "0", false);
        EXPECT_EQ(Count("build detach 10"), 1u);
    }
}

TEST_F(QuickBuildComponentTest, TheRequirementsIconShowsStrictlyInsideItsRadius)
{
    AddQuickBuild();
    // The icon is shown on the activator, so its object has to be loaded before any distance is
    // tried.
    LoadActivator();
    struct Case
    {
        float distance;
        const char* line;
    };
    // The order matters: 45 shows nothing from the outside, 44.9 turns the icon on, and 45 again
    // takes it off, which needs the icon of the step before. The radius itself counts as outside.
    const Case cases[] = {{45.0f, nullptr}, {44.9f, "activator icon 400"}, {45.0f, "activator icon 400 off"}};
    for (const Case& c : cases)
    {
        trace.clear();
        PlacePlayer(NiPoint3(10.0f, 0.0f, c.distance));
        RunFrame(0.1f);
        // The show line is expected in the middle case alone. The strings are compared as text
        // because comparing the char pointers would compare addresses.
        EXPECT_EQ(Count("activator icon 400"),
                  c.line != nullptr && std::string(c.line) == "activator icon 400" ? 1u : 0u)
            << c.distance;
        if (c.line != nullptr)
        {
            EXPECT_EQ(Count(c.line), 1u) << ::testing::PrintToString(trace);
        }
    }
}

TEST_F(QuickBuildComponentTest, TheCompletedBuildSlamsItselfThenItsBuilderUnlessSkipped)
{
    KYNOBJID owner = 520;
    for (const bool skip : {false, true})
    {
        SCOPED_TRACE(skip ? "skip slam" : "slam");
        KynNameValue config;
        config.SetBool(u"quickbuild_skip_slam", skip);
        AddQuickBuild(config, 1, owner++);
        quickBuild->AddUser(kPlayer);
        // The player lives through both rounds, so the slam of the first is still in his record
        // and has to be subtracted in the second.
        const size_t builderSlams = ProbeOf(kPlayer).Count("effect buildslamshake 509");
        Replica(Block("00000010 00000000 00000000 00000000", "0", kID_510) + "0", false);
        EXPECT_EQ(probes.at(buildOwner)->Count("effect slamshake 595"), skip ? 0u : 1u);
        // Another effect ending on the same object must not be taken for the slam, or the builder
        // would be shaken too early.
        MotionEffectComplete other;
        other.effectType = 3;
        EXPECT_FALSE(quickBuild->msgMotionEffectComplete(other));
        MotionEffectComplete done;
        // The end of the build's own slam is what sets off the builder's. When the slam is skipped
        // there is nothing to wait for, so the message is left unhandled.
        EXPECT_EQ(quickBuild->msgMotionEffectComplete(done), !skip);
        EXPECT_EQ(ProbeOf(kPlayer).Count("effect buildslamshake 509"), builderSlams + (skip ? 0u : 1u));
    }
}

TEST_F(QuickBuildComponentTest, ASingleBuildIsDoneOnceForItsBuilderAndThenLosesItsActivator)
{
    KynNameValue config;
    config.SetBool(u"quickbuild_single_build", true);
    config.SetInt32(u"quickbuild_single_build_player_flag", 77);
    AddQuickBuild(config);
    LoadActivator();
    EXPECT_FALSE(quickBuild->IsSingleBuildComplete());
    // The player flag is set for the builder, so the player has to be a user before the completed
    // state arrives.
    quickBuild->AddUser(kPlayer);
    Replica(Block("00000010 00000000 00000000 00000000", "0", kID_510) + "0", false);
    EXPECT_EQ(Count("player flag 77"), 1u) << ::testing::PrintToString(trace);
    EXPECT_TRUE(quickBuild->IsSingleBuildComplete());
    // The replica has just named 510 as the activator, but finishing a single build clears it
    // again and posts one deletion for it.
    EXPECT_EQ(quickBuild->GetActivator(), 0u);
    EXPECT_EQ(std::count(deletePosts.begin(), deletePosts.end(), kActivator), 1);

    // A player whose flag is already set finds it done when it loads.
    flagSet = true;
    // No replica is sent to this build: the player's flag alone makes it complete.
    AddQuickBuild(config, 1, 520);
    EXPECT_TRUE(quickBuild->IsSingleBuildComplete());
}

TEST_F(QuickBuildComponentTest, TheCinematicEndsWithTheLastWaypointsValueOnlyWhenItIsTheBuildsOwn)
{
    LevelPath path;
    path.SetType(3);
    path.AddWaypoints(3, NiPoint3::ZERO);
    // Of the three waypoints only the last is given this value, so a lead-out of 1.75 shows which
    // one was read.
    path.GetWaypoint(2)->SetSpeed(1.75f);
    level.Answer<LevelGetPathByNameMsg>(
        [&path](LevelGetPathByNameMsg& ask)
        {
            ask.path = ask.name == u"qb_cam" ? &path : nullptr;
            return ask.path != nullptr;
        });
    // The camera's answer reads this variable by reference, so changing it below changes which
    // path is reported as playing.
    std::u16string playing = u"qb_cam";
    camera.Answer<CameraMsg3027>(
        [&playing](CameraMsg3027& ask)
        {
            ask.pathName = playing;
            return true;
        });
    std::vector<float> ends;
    camera.Answer<CameraEndCinematicMsg>(
        [&ends](CameraEndCinematicMsg& end)
        {
            EXPECT_EQ(end.cameraIndex, 10);
            ends.push_back(end.leadOut);
            return true;
        });
    KynNameValue config;
    config.SetWString(u"quickbuild_cinematic", u"qb_cam");
    AddQuickBuild(config);
    // The builder is added first, because the camera path is played to the player who builds.
    quickBuild->AddUser(kPlayer);
    Replica(Block(kI32_5, "0", kID_510) + "0", false);
    EXPECT_EQ(Count("player PlayCinematic"), 1u) << "the build's camera path plays while it is built";
    quickBuild->EndCinematic();
    playing = u"another";
    quickBuild->EndCinematic();
    // The second call found another path playing and left it alone, so one ending is recorded and
    // not two.
    EXPECT_EQ(ends, (std::vector<float>{1.75f}));
}

TEST_F(QuickBuildComponentTest, TheRequirementsCountEachTemplateOfTheBrickPreconditionsOnce)
{
    KynNameValue objectConfig;
    objectConfig.SetWString(u"CheckPrecondition", u"5,6");
    auto object = Make(530, 0, -1, objectConfig);
    auto body = std::make_unique<MotionProbeComponent>();
    probes[530] = body.get();
    object->AddComponent(std::move(body));
    object->StartComponent(probes[530]);
    objects[530] = Enter(std::move(object));
    AddQuickBuild(KynNameValue(), 1, 530);
    // Both preconditions fail and are of the brick kind; the player names the bricks each wants.
    preconditionType = 2;
    TestComponent& answers = AddComponent(*objects.at(kPlayer), "info");
    static const GetPreconditionInfo info;
    answers.Listen(info);
    answers.onHandle = [](TestComponent&, GameMessageBase& message)
    {
        auto& asked = static_cast<GetPreconditionInfo&>(message);
        // The first precondition wants 4 each of 3001 and 3002, and its -1 adds nothing. The
        // second names 3002 again with 9, but a template already counted is passed over, so the
        // sum is 4 + 4 = 8 and not 17.
        asked.TargetZimList =
            asked.iPreconditionID == 5 ? std::list<ZIM>{3001, -1, 3002} : std::list<ZIM>{3002};
        asked.iTargetCount = asked.iPreconditionID == 5 ? 4 : 9;
        return true;
    };
    GameMsgWrapper<GetRequirementsForUse> requirements(530);
    Send(requirements);
    // Both preconditions fail, yet the imagination and brick numbers are still filled in for the
    // player to see.
    EXPECT_FALSE(requirements.msg.bCanUse);
    EXPECT_EQ(requirements.msg.imagination, 1);
    EXPECT_EQ(requirements.msg.bricks, 8) << "3001 and 3002 with the first count, 4 each";
}

TEST_F(QuickBuildComponentTest, AnUnplacedActivatorStandsOnTheGroundUnderTheObjectOrWaits)
{
    physicsAnswers.SetFlatGround(-2.0f);
    AddQuickBuild();
    // A zero position means that the object itself has no place yet, so there is no spot under
    // which to look for the ground.
    ProbeOf(kOwner).position = NiPoint3::ZERO;
    EXPECT_FALSE(quickBuild->ValidateActivatorPos(NiPoint3::ZERO)) << "nowhere to stand yet";
    EXPECT_TRUE(quickBuild->ValidateActivatorPos(NiPoint3(4.0f, 3.0f, 5.0f)));
    // The x and z of the object are kept and its height of 3 is replaced by that of the ground,
    // -2.
    EXPECT_EQ(quickBuild->GetSettings().mActivatorPosition, NiPoint3(4.0f, -2.0f, 5.0f));
    // Zero was refused before; it is accepted now because the activator already has a place and
    // the argument is no longer used.
    EXPECT_TRUE(quickBuild->ValidateActivatorPos(NiPoint3::ZERO)) << "a placed activator stays";
}

// A pile with nowhere to stand waits; a move of the object sets it up where the object stands then, not at a
// position the move message names, and not once its bricks are no longer shown.
TEST_F(QuickBuildComponentTest, AWaitingPileStandsWhereTheObjectIsOnceItMoves)
{
    for (const bool active : {true, false})
    {
        SCOPED_TRACE(active);
        physicsAnswers.SetFlatGround(-2.0f);
        AddQuickBuild(KynNameValue(), 1, active ? 530 : 531);
        ProbeOf(buildOwner).position = NiPoint3::ZERO;
        SetBricks(20);
        // State 0 wants a pile, but object and activator are both at zero, so it can only wait.
        Replica(Block(kI32_0, "0", kID_510) + "0", false);
        GameMsgWrapper<BricksLoaded> loaded(buildOwner);
        loaded.msg.pLoader = quickBuild->GetBrickHelper();
        Send(loaded);
        ASSERT_EQ(quickBuild->GetSettings().mActivatorPosition, NiPoint3::ZERO) << "nowhere to stand yet";
        if (!active)
        {
            // State 4 hides the model and ends the wait for the pile, so the move below must no
            // longer place the activator.
            Replica(Block(kI32_4, "0", kID_510) + "0", false);
        }
        ProbeOf(buildOwner).position = NiPoint3(4.0f, 3.0f, 5.0f);
        SetPosition named;
        // Had this position been used, the activator would stand at (9, -2, 9) instead of under
        // the object at (4, -2, 5).
        named.pos = NiPoint3(9.0f, 9.0f, 9.0f);
        quickBuild->msgSetPosition(named);
        EXPECT_EQ(quickBuild->GetSettings().mActivatorPosition,
                  active ? NiPoint3(4.0f, -2.0f, 5.0f) : NiPoint3::ZERO);
    }
}

// The world editor on: the level interface of the process says so.
class QuickBuildEditorTest : public QuickBuildComponentTest
{
protected:
    QuickBuildEditorTest() : editorLevel(KYN_INTERFACE_LEVEL)
    {
        editorLevel.answer = true;
        GetKYNInterfaceTable().RegisterInterface(&editorLevel);
    }
    // The destructor's body runs before the member editorLevel is destroyed, so the process's
    // table never holds a pointer to a dead interface.
    ~QuickBuildEditorTest() override { GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL); }

    RecordingInterface editorLevel;
};

TEST_F(QuickBuildEditorTest, TheEditorGetsThePlaceholderAboveTheObjectAndBothGroupsOfRows)
{
    ProbeOf(kOwner).position = NiPoint3(4.0f, 1.0f, -2.0f);
    // Loads made while the world was set up are left out by comparing with this count.
    const size_t loadsBefore = resourceAnswers.loads.size();
    AddQuickBuild();
    ASSERT_EQ(resourceAnswers.loads.size(), loadsBefore + 1);
    EXPECT_EQ(resourceAnswers.loads.back().templateID, 2207);
    // The placeholder stands 10 above the object: height 1 becomes 11, while x and z stay.
    EXPECT_EQ(resourceAnswers.loads.back().position, NiPoint3(4.0f, 11.0f, -2.0f));
    EXPECT_FALSE(quickBuild->IsMessageRegistered(EnableRebuild::kID)) << "nothing of the game runs here";
    EXPECT_FALSE(quickBuild->IsMessageRegistered(DelayCreateEffect::kID));

    GameMsgWrapper<QMAttributesPush> push(kOwner);
    push.msg.attributes.SetInt32(u"activityID", 31);
    push.msg.attributes.SetFloat(u"rebuild_reset_time", 9.0f);
    Send(push);
    // The pushed values take effect at once, and the pull below has to return them, so an edit
    // survives the round trip.
    EXPECT_EQ(quickBuild->GetActivityID(), 31);
    EXPECT_FLOAT_EQ(quickBuild->GetSettings().mResetTime, 9.0f);

    GameMsgWrapper<QMAttributesPull> pull(kOwner);
    Send(pull);
    EXPECT_TRUE(pull.msg.wantsSpawned);
    EXPECT_EQ(pull.msg.attributes.GetInt32(u"activityID"), 31);
    // The place is written with four decimals and the parts are separated by the character 0x1f.
    // The literal is split after the first separator because a hex escape takes in all hex digits
    // that follow, so the 11 would become part of it; the minus sign after the second ends the
    // escape by itself.
    EXPECT_EQ(pull.msg.attributes.GetWString(u"rebuild_activators"), u"4.0000\x1f"
                                                                     u"11.0000\x1f-2.0000");

    QMControlManager controls;
    GameMsgWrapper<QMControlsPull> rows(kOwner);
    rows.msg.controls = &controls;
    Send(rows);
    EXPECT_TRUE(controls.HasControlGroup(u"Activity"));
    EXPECT_TRUE(controls.HasControlGroup(u"Quickbuild"));
}

// A build is picked to be built only in the game; the editor places it, so it has no pick priority there.
TEST_F(QuickBuildComponentTest, InTheGameTheBuildRunsAndIsPickedAtItsPriority)
{
    AddQuickBuild();
    EXPECT_TRUE(quickBuild->IsActive());
    EXPECT_FLOAT_EQ(quickBuild->GetBaseFloat(), 0.81f);
}

TEST_F(QuickBuildEditorTest, InTheEditorTheBuildNeitherRunsNorIsPicked)
{
    AddQuickBuild();
    EXPECT_FALSE(quickBuild->IsActive());
    EXPECT_FLOAT_EQ(quickBuild->GetBaseFloat(), 0.0f);
}
} // namespace
