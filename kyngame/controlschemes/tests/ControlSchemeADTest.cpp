/*
 * Checks scheme A, its D variant and the mouse-cast scheme against fake camera, player, input and
 * UI receivers. A test builds a scheme, sets keys and mouse, runs one or more steps with Frame and
 * then compares the outputs, the captured messages and the calls recorded by the fake component.
 * The table-driven tests build a new scheme for each row, but the fixture and its camera state
 * live on through the whole test.
 */
#include "ControlSchemeTestKit.h"

#include "kyngame/KYNControlSchemeA.h"
#include "kyngame/KYNControlSchemeAMouseCast.h"
#include "kyngame/KYNControlSchemeD.h"

#include "gamemessages/ForceMovement.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetPosition.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3038.h"
#include "kyncamera/CameraMsg3043.h"
#include "kyncamera/CameraMsg3045.h"
#include "kyncamera/CameraMsg3046.h"
#include "kyncamera/CameraMsg3064.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6011.h"
#include "kynui/UISendMessage.h"

#include <cmath>
#include <functional>

using namespace ControlAction;

// Supplies the answers a scheme asks for during a step. The handlers read the fixture's members
// when the message arrives, so a test changes zoom, cameraAt or playerForward before the Frame
// that should see it.
class SchemeADTest : public ControlSchemeTest
{
public:
    SchemeADTest()
    {
        camera.Answer<CameraMsg3026>(
            [this](CameraMsg3026& asked)
            {
                asked.zoom = zoom;
                return true;
            });
        camera.Answer<CameraGetTransformMsg>(
            [this](CameraGetTransformMsg& asked)
            {
                asked.transform.m_Translate = cameraAt;
                return true;
            });
        // The active camera keeps its switches as a camera that follows the player does: the schemes set
        // them with 3043-3046 and read them back with 3038 within the same step.
        camera.Answer<CameraMsg3043>(
            [this](CameraMsg3043& set)
            {
                switches.horizontalLock = set.value;
                return true;
            });
        camera.Answer<CameraMsg3045>(
            [this](CameraMsg3045& set)
            {
                switches.rotationLockToPlayer = set.value;
                return true;
            });
        camera.Answer<CameraMsg3046>(
            [this](CameraMsg3046& set)
            {
                switches.verticalLock = set.value;
                return true;
            });
        camera.Answer<CameraMsg3038>(
            [this](CameraMsg3038& asked)
            {
                // A false result with the message untouched stands for a camera that does not know
                // the switches.
                if (!followsPlayer)
                {
                    return false;
                }
                asked.horizontalLock = switches.horizontalLock;
                asked.verticalLock = switches.verticalLock;
                asked.rotationLockToPlayer = switches.rotationLockToPlayer;
                asked.positionLockToPlayer = switches.positionLockToPlayer;
                return true;
            });
        player.Answer<GetPlayerForward>([this](GetPlayerForward& asked) { asked.fwd = playerForward; });
        player.Answer<ForceMovement>(
            [this](ForceMovement& roll) {
                // The order is left velocity, forward velocity, duration, yaw; the roll test reads
                // the entries by these positions.
                rolls.push_back(
                    {roll.fVelocityLeft, roll.fVelocityForward, roll.fDuration, roll.fRotationYaw});
            });
        // A fixed cursor position, so the drag test can recognise the same 40 and 50 when the
        // cursor is put back.
        input.Answer<InputMsg6010>(
            [](InputMsg6010& asked)
            {
                asked.x = 40;
                asked.y = 50;
                return true;
            });
        // Only captured types can be read back with Sent. The snap message is not among them; its
        // test captures it itself.
        Capture<CameraInputDeltaMsg>(camera);
        Capture<CameraMsg3064>(camera);
        Capture<InputMsg6011>(input);
    }

    // A fresh scheme of the kind with nothing recorded yet.
    void Fresh(bool schemeD, bool withComponent = true)
    {
        // Records are emptied before the scheme is built, so anything its constructor causes still
        // counts. The camera switches are not reset and carry over from the scheme before.
        captured.clear();
        services.calls.clear();
        rolls.clear();
        player.received.clear();
        ui.received.clear();
        KYNUserControlServices* component = withComponent ? &services : nullptr;
        if (schemeD)
        {
            Adopt(std::make_unique<KYNControlSchemeD>(&player, component));
        }
        else
        {
            Adopt(std::make_unique<KYNControlSchemeA>(&player, component));
        }
    }
    // The cast is unchecked, so it may be used only while the adopted scheme is A or derives from
    // it.
    KYNControlSchemeA& Scheme() { return static_cast<KYNControlSchemeA&>(*scheme); }

    // The main game camera's switches as built; false for followsPlayer stands for a camera (free, cinematic)
    // that has none.
    CameraMsg3038 switches = []
    {
        CameraMsg3038 built;
        built.positionLockToPlayer = true;
        return built;
    }();
    bool followsPlayer = true;
    // Well above the 1.5 at which first person becomes possible, so tests that leave it alone stay
    // in their scheme.
    float zoom = 10.0f;
    // Behind the avatar, which faces along positive z by default.
    NiPoint3 cameraAt = NiPoint3(0.0f, 5.0f, -10.0f);
    NiPoint3 playerForward = NiPoint3(0.0f, 0.0f, 1.0f);
    std::vector<std::array<float, 4>> rolls;
};

TEST_F(SchemeADTest, AwayAndTowardTogetherCancelAndTheAvatarStands)
{
    // Both kinds are run because the pair cancels in each, although D stamps the two keys
    // differently as recent actions.
    for (bool schemeD : {false, true})
    {
        Fresh(schemeD);
        Press(FORWARD_DIR);
        Press(MOVE_TOWARDS);
        Frame(0.1f);
        EXPECT_FALSE(Scheme().IsMoving()) << schemeD;
        EXPECT_FLOAT_EQ(scheme->mOutputs.forwardVelocity, 0.0f);
        EXPECT_FLOAT_EQ(scheme->mOutputs.strafeVelocity, 0.0f);
        EXPECT_FLOAT_EQ(scheme->mOutputs.yawDelta, 0.0f);
    }
}

TEST_F(SchemeADTest, SpeedFollowsTheKeysWhileACameraUnlockKeyIsHeld)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> keys;
        float forward;
        float strafe;
    };
    // A looked-up speed of 0.7071 times the diagonal factor gives about 0.5 on each axis.
    const float diagonal = 0.7071f * 0.70710677f;
    // Left is positive strafe and right negative. Toward the camera is slower: toward and left
    // comes to about 0.25 on each axis, half of away and left.
    const Case cases[] = {
        {"away and left running", {FORWARD_DIR, MOVE_LEFT}, diagonal, diagonal},
        {"away and right walking",
         {FORWARD_DIR, MOVE_RIGHT, WALK_MODIFIER},
         0.5f * 0.70710677f,
         -0.5f * 0.70710677f},
        {"toward and left running", {MOVE_TOWARDS, MOVE_LEFT}, -0.3536f * 0.70710677f, 0.3536f * 0.70710677f},
        {"left only", {MOVE_LEFT}, 0.0f, 0.75f},
        {"away only", {FORWARD_DIR}, 1.0f, 0.0f},
        {"toward walking", {MOVE_TOWARDS, WALK_MODIFIER}, -0.25f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Fresh(false);
        // The held unlock key keeps the avatar from turning toward its travel, so the motion shows
        // up split into forward and strafe values.
        Press(CAMERA_UNLOCK_VERT);
        for (uint8_t key : c.keys)
        {
            Press(key);
        }
        Frame(0.1f);
        EXPECT_NEAR(scheme->mOutputs.forwardVelocity, c.forward, 1e-6f) << c.what;
        EXPECT_NEAR(scheme->mOutputs.strafeVelocity, c.strafe, 1e-6f) << c.what;
    }
    // Without an unlock key the avatar runs at 1 along its heading, turned toward the travel.
    Fresh(false);
    Press(FORWARD_DIR);
    Press(MOVE_LEFT);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(scheme->mOutputs.forwardVelocity, 1.0f);
    EXPECT_FLOAT_EQ(scheme->mOutputs.strafeVelocity, 0.0f);
    // Forward (0, 0, 1) toward the travel (-1, 0, 1): an eighth of a turn to the side vector's side.
    EXPECT_NEAR(std::fabs(scheme->mOutputs.yawDelta), 3.1415927f / 4.0f, 1e-5f);
}

TEST_F(SchemeADTest, SchemeATurnsTheAvatarOnlyAfterFiveUnitsOfDrag)
{
    // Set before the scheme is built. With this scalar, 3 units of mouse turn the avatar by 3
    // times 0.1, which is 0.3.
    settingsFloat[u"MOUSESCALAR"] = 0.1f;
    Fresh(false);
    // Only flag 28 reads as not set; that is what brings about the single UI message counted
    // further down.
    player.Answer<GetFlag>([](GetFlag& asked) { asked.bFlag = asked.iFlagID != 28; });
    Press(CAMERA_UNLOCK_VERT);
    MouseMoves(3.0f, 0.0f);
    Frame(0.1f);
    // Three units are short of the five needed, so the avatar holds still and the cursor stays
    // visible. The camera already turns: -3 times a modifier of 2 gives -6.
    EXPECT_FALSE(Scheme().IsRotating());
    EXPECT_FLOAT_EQ(scheme->mOutputs.yawDelta, 0.0f);
    EXPECT_TRUE(services.cursorVisible);
    ASSERT_EQ(Sent<CameraInputDeltaMsg>(camera).size(), 1u);
    EXPECT_FLOAT_EQ(Sent<CameraInputDeltaMsg>(camera)[0].yawInput, -6.0f);
    // The cursor position is not asked for until the avatar really starts to turn.
    EXPECT_EQ(input.Count(InputMsg6010::kID), 0u);

    // The mouse values stay in force, so this step adds another 3 units; the total of 6 passes the
    // limit.
    Frame(0.1f);
    EXPECT_TRUE(Scheme().IsRotating());
    EXPECT_FLOAT_EQ(scheme->mOutputs.yawDelta, -0.3f);
    EXPECT_FALSE(services.cursorVisible);
    EXPECT_EQ(input.Count(InputMsg6010::kID), 1u);
    // The player had not yet turned with the right button: the UI hears of it.
    EXPECT_EQ(ui.Count(UISendMessage::kID), 1u);

    Release(CAMERA_UNLOCK_VERT);
    MouseMoves(0.0f, 0.0f);
    Frame(0.1f);
    EXPECT_TRUE(services.cursorVisible);
    const auto restored = Sent<InputMsg6011>(input);
    // Exactly one restore is expected, and the check guards the indexing below.
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].x, 40);
    EXPECT_EQ(restored[0].y, 50);
}

// The step clears the camera's horizontal lock before it asks 3038; the mouse must still turn and pitch a
// camera that follows the player, in every scheme of the family, and leave any other camera alone.
TEST_F(SchemeADTest, TheMouseTurnsAndPitchesAFollowingCameraWhileUnlocked)
{
    struct Case
    {
        const char* scheme;
        // Builds the scheme under test. Fresh can make only A and D, so the mouse-cast row needs a
        // factory of its own.
        std::function<std::unique_ptr<KYNControlScheme>(SchemeADTest&)> make;
        bool followsPlayer;
        size_t deltas;
    };
    auto a = [](SchemeADTest& t) { return std::make_unique<KYNControlSchemeA>(&t.player, &t.services); };
    auto d = [](SchemeADTest& t) { return std::make_unique<KYNControlSchemeD>(&t.player, &t.services); };
    auto mouseCast = [](SchemeADTest& t)
    { return std::make_unique<KYNControlSchemeAMouseCast>(&t.player, &t.services); };
    // The rows for cameras without switches expect no delta at all, since the scheme gets no
    // answer to 3038.
    const Case cases[] = {
        {"A", a, true, 1u},
        {"D", d, true, 1u},
        {"8", mouseCast, true, 1u},
        {"A, camera without switches", a, false, 0u},
        {"D, camera without switches", d, false, 0u},
    };
    for (const Case& c : cases)
    {
        followsPlayer = c.followsPlayer;
        // Fresh is bypassed here, so the captured messages of the row before must be cleared by
        // hand.
        captured.clear();
        Adopt(c.make(*this));
        Press(CAMERA_UNLOCK_VERT);
        MouseMoves(3.0f, 2.0f);
        Frame(0.1f);
        const auto sent = Sent<CameraInputDeltaMsg>(camera);
        ASSERT_EQ(sent.size(), c.deltas) << c.scheme;
        // Rows expecting no delta have no first element to look at.
        if (c.deltas != 0)
        {
            EXPECT_FLOAT_EQ(sent[0].yawInput, -3.0f * scheme->mTuning.mouseXMoveModifier) << c.scheme;
            EXPECT_FLOAT_EQ(sent[0].pitchInput, 2.0f * scheme->mTuning.mouseYMoveModifier) << c.scheme;
        }
        // Without the unlock key the mouse only moves the cursor.
        captured.clear();
        Release(CAMERA_UNLOCK_VERT);
        // The mouse still reports 3 and 2 in this step; only the unlock key is gone.
        Frame(0.1f);
        EXPECT_TRUE(Sent<CameraInputDeltaMsg>(camera).empty()) << c.scheme;
    }
}

TEST_F(SchemeADTest, TheReadyStanceRollsOnceTowardTheMoveKey)
{
    const float angle = 0.5f;
    // A heading half a radian off the z axis, about (0.479, 0, 0.878), so that a mix-up of the two
    // roll velocities would show.
    playerForward = NiPoint3(std::sin(angle), 0.0f, std::cos(angle));
    Fresh(false);
    Press(MOVE_ROLL);
    // The roll key alone only enters the stance; without a direction there is nothing to roll
    // toward.
    Frame(0.1f);
    EXPECT_TRUE(Scheme().IsReadyStance());
    EXPECT_TRUE(rolls.empty());
    EXPECT_FLOAT_EQ(scheme->mOutputs.forwardVelocity, 0.0f);
    Press(FORWARD_DIR);
    Frame(0.1f);
    ASSERT_EQ(rolls.size(), 1u);
    // The roll speed of 1.5 is split by the heading: about 0.719 to the left and 1.316 forward,
    // for half a second.
    EXPECT_NEAR(rolls[0][0], 1.5f * std::sin(angle), 1e-5f);
    EXPECT_NEAR(rolls[0][1], 1.5f * std::cos(angle), 1e-5f);
    EXPECT_FLOAT_EQ(rolls[0][2], 0.5f);
    EXPECT_FLOAT_EQ(rolls[0][3], 0.0f);
    // No velocities in the stance, and no second roll while the first runs.
    EXPECT_FLOAT_EQ(scheme->mOutputs.forwardVelocity, 0.0f);
    Frame(0.5f);
    EXPECT_EQ(rolls.size(), 1u);
    // The keys are still down, so a new roll follows once the first has run out; 1.1 seconds in
    // all have passed by the count below.
    Frame(0.5f);
    Frame(0.1f);
    EXPECT_EQ(rolls.size(), 2u);
}

TEST_F(SchemeADTest, ZoomingOntoTheHeadSwitchesToFirstPerson)
{
    struct Case
    {
        float zoom;
        float distance;
        bool switches;
    };
    // Both conditions must hold. At zoom 1.4 a distance of 1.9 squares to 3.61, below the limit of
    // 3.9, while 2.0 gives 4.0. Zoom 1.5 is already too far, however near the camera is.
    const Case cases[] = {{1.4f, 1.9f, true}, {1.4f, 2.0f, false}, {1.5f, 0.5f, false}};
    settingsFloat[u"CAMERA_FOCAL_PT_NEW"] = 1.0f;
    for (const Case& c : cases)
    {
        Fresh(false);
        zoom = c.zoom;
        // Straight above the focal point, which is raised by 1, so the distance between them is
        // exactly the row's value.
        cameraAt = NiPoint3(0.0f, 1.0f + c.distance, 0.0f);
        Frame(0.1f);
        // The fake component records calls as text; the last one must be the request for scheme 4.
        const bool switched = !services.calls.empty() && services.calls.back() == "setup 4 switch";
        EXPECT_EQ(switched, c.switches) << c.zoom << " " << c.distance;
        // A switch ends the step at once.
        EXPECT_EQ(Sent<CameraMsg3064>(camera).empty(), c.switches);
    }
}

TEST_F(SchemeADTest, FacingTheCameraStopsItFromGliding)
{
    // All three are unit vectors, so -z is the cosine toward the camera. The rows bracket the
    // limit: at -0.96 the glide stops, at -0.9 it goes on.
    const std::pair<NiPoint3, bool> cases[] = {{NiPoint3(0.28f, 0.0f, -0.96f), false},
                                               {NiPoint3(0.4359f, 0.0f, -0.9f), true},
                                               {NiPoint3(0, 0, 1), true}};
    for (const auto& [forward, glides] : cases)
    {
        playerForward = forward;
        Fresh(false);
        Frame(0.1f);
        const auto glide = Sent<CameraMsg3064>(camera);
        ASSERT_FALSE(glide.empty());
        EXPECT_EQ(glide[0].value, glides) << forward.z;
    }
}

TEST_F(SchemeADTest, SchemeDDiffersFromAInTheseRows)
{
    // One scenario, run once for each kind and reduced to a string, so that unlike results fit one
    // table. The flag passed to run is true for D.
    struct Row
    {
        const char* point;
        std::function<std::string(SchemeADTest&, bool)> run;
        std::string a;
        std::string d;
    };
    // Lists each delta as yaw, pitch, zoom, step zoom and the step flag. The format keeps the sign
    // of a negative zero, which is why some expected texts begin with -0.
    auto deltas = [](SchemeADTest& t)
    {
        std::string text;
        for (const auto& delta : t.Sent<CameraInputDeltaMsg>(t.camera))
        {
            char line[96];
            std::snprintf(line, sizeof line, "%g %g %g %g %d;", delta.yawInput, delta.pitchInput,
                          delta.zoomInput, delta.stepZoomInput, delta.useStepZoom ? 1 : 0);
            text += line;
        }
        return text;
    };
    auto calls = [](SchemeADTest& t)
    {
        std::string text;
        for (const std::string& call : t.services.calls)
        {
            text += call + ";";
        }
        return text;
    };
    // The rows share one fixture, so a row that changes the player's heading or the lock must put
    // it back before it returns.
    const Row rows[] = {
        {"without a component",
         [](SchemeADTest& t, bool d)
         {
             // Without a component A ends its step before the glide message, while D carries on
             // and sends it.
             t.Fresh(d, false);
             t.Frame(0.1f);
             return std::to_string(!t.Sent<CameraMsg3064>(t.camera).empty());
         },
         "0", "1"},
        {"player forward locked to the camera",
         [](SchemeADTest& t, bool d)
         {
             // The avatar faces sideways to the camera, so running away from it would normally
             // need a turn. With the lock on, D leaves the yaw at 0 and A still turns.
             t.playerForward = NiPoint3(1.0f, 0.0f, 0.0f);
             t.services.forwardLocked = true;
             t.Fresh(d);
             t.Press(FORWARD_DIR);
             t.Frame(0.1f);
             t.services.forwardLocked = false;
             t.playerForward = NiPoint3(0.0f, 0.0f, 1.0f);
             return std::to_string(t.scheme->mOutputs.yawDelta != 0.0f);
         },
         "1", "0"},
        {"mouse turning of the avatar",
         [](SchemeADTest& t, bool d)
         {
             t.Fresh(d);
             t.Press(CAMERA_UNLOCK_VERT);
             // Under A's five-unit limit, so only D, which has no such wait, is turning after one
             // step.
             t.MouseMoves(3.0f, 0.0f);
             t.Frame(0.1f);
             return std::to_string(t.Scheme().IsRotating());
         },
         "0", "1"},
        {"recent-action stamps",
         [](SchemeADTest& t, bool d)
         {
             t.Fresh(d);
             t.scheme->SetRecentActionTrackingAll({true, true, true, true, true});
             t.Press(FORWARD_DIR);
             // Away and toward are down together: A stamps only slot 0 of that pair, D stamps
             // slots 0 and 1. Slot 3 is stamped in both.
             t.Press(MOVE_TOWARDS);
             t.Press(MOVE_RIGHT);
             t.Frame(0.1f);
             std::string stamped;
             for (int32_t slot = 0; slot < 4; ++slot)
             {
                 stamped += t.scheme->WasActionRecent(slot, 1.0f) ? "1" : "0";
             }
             return stamped;
         },
         "1001", "1101"},
        {"keyboard rotation of the avatar",
         [](SchemeADTest& t, bool d)
         {
             t.Fresh(d);
             t.Press(ROTATE_LEFT);
             t.Frame(0.1f);
             return std::to_string(t.scheme->mOutputs.yawDeltaAbs);
         },
         std::to_string(0.1f), std::to_string(0.0f)},
        {"moving toward the camera with a rotate key",
         [](SchemeADTest& t, bool d)
         {
             t.Fresh(d);
             t.Press(MOVE_TOWARDS);
             // A takes the rotate key into the direction and turns by three quarters of pi, a
             // diagonal; D ignores it and makes the half turn.
             t.Press(ROTATE_LEFT);
             t.Frame(0.1f);
             char angle[32];
             std::snprintf(angle, sizeof angle, "%.4f", t.scheme->mOutputs.yawDelta);
             return std::string(angle);
         },
         "2.3562", "3.1416"},
        {"camera yaw by keys",
         [deltas](SchemeADTest& t, bool d)
         {
             t.Fresh(d);
             t.Press(CAMERA_ROTATE_LEFT);
             t.Frame(0.1f);
             return deltas(t);
         },
         "", "100 0 0 0 0;"},
        {"zoom cycle and the fourth value",
         [deltas](SchemeADTest& t, bool d)
         {
             t.Fresh(d);
             // The first step shows the cycle key alone: A sends a step zoom of 0.5 with the flag
             // set, D sends nothing. The wheel step then gives -2 in both, and A still carries the
             // 0.5 with the flag off.
             t.Press(CAMERA_ZOOM_CYCLE);
             t.Frame(0.1f);
             t.Release(CAMERA_ZOOM_CYCLE);
             t.MouseMoves(0.0f, 0.0f, 1.0f);
             t.Frame(0.1f);
             return deltas(t);
         },
         "-0 0 0 0.5 1;-0 0 -2 0.5 0;", "-0 0 -2 0 0;"},
        {"carrying a property piece",
         [calls](SchemeADTest& t, bool d)
         {
             t.Fresh(d);
             t.scheme->VirtualActionPressed(PROPERTY_CARRY_PLACE, false);
             t.scheme->VirtualActionReleased(PROPERTY_CARRY_PLACE, false);
             return calls(t);
         },
         "cast 0;skill released;", ""},
        {"action release",
         [calls](SchemeADTest& t, bool d)
         {
             t.Fresh(d);
             // The same four releases go to both kinds; D passes on the skill and faction ones and
             // drops the two interactions.
             for (uint8_t action : {CAST_SKILL_MOUSE, INTERACT, INTERACT_WITH_PLAYER, FACTION_SKILL_KEY})
             {
                 t.scheme->VirtualActionReleased(action, true);
             }
             return calls(t);
         },
         "skill released;interact released 1 0;interact released 1 1;faction released;",
         "skill released;faction released;"},
        {"releasing every action",
         [calls](SchemeADTest& t, bool d)
         {
             t.Fresh(d);
             t.Press(CAMERA_UNLOCK);
             t.Frame(0.1f);
             t.scheme->ReleaseAllActions();
             return calls(t);
         },
         "skill released;interact released 1 0;faction released;", ""},
    };
    // Running both kinds on the same row shows that the difference comes from the scheme and not
    // from the setup.
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.run(*this, false), row.a) << "scheme A: " << row.point;
        EXPECT_EQ(row.run(*this, true), row.d) << "scheme D: " << row.point;
    }
}

TEST_F(SchemeADTest, SkillInteractAndFactionKeysGoToTheComponent)
{
    struct Case
    {
        int32_t scheme;
        uint8_t action;
        bool pressed;
        bool fromMouse;
        const char* call;
        // Expected effect on auto-run, which the loop switches on before each action.
        bool clearsAutoRun;
    };
    // Scheme 0 is A and 8 the mouse-cast variant. They part at plain CAST_SKILL, sent as 0 by one
    // and 1 by the other, and at the faction key, where A passes fromMouse on and 8 sends 0.
    const Case cases[] = {
        {0, CAST_SKILL, true, false, "cast 0", true},
        {0, CAST_SKILL_MOUSE, true, false, "cast 1", true},
        {0, INTERACT, true, true, "interact 1 0", true},
        {0, INTERACT_WITH_PLAYER, true, false, "interact 0 1", true},
        {0, FACTION_SKILL_KEY, true, true, "faction 1", true},
        {0, JUMP, true, false, "", false},
        {8, CAST_SKILL, true, false, "cast 1", true},
        {8, CAST_SKILL_MOUSE, true, false, "cast 1", true},
        {8, PROPERTY_CARRY_PLACE, true, false, "cast 1", true},
        {8, INTERACT, true, true, "interact 1 0", true},
        {8, FACTION_SKILL_KEY, true, true, "faction 0", true},
        {8, INTERACT_WITH_PLAYER, true, false, "interact 0 1", true},
        {8, CAST_SKILL, false, false, "skill released", false},
        {8, INTERACT, false, true, "interact released 1 0", true},
        {8, INTERACT_WITH_PLAYER, false, true, "interact released 1 1", false},
        {8, FACTION_SKILL_KEY, false, false, "faction released", false},
    };
    for (const Case& c : cases)
    {
        services.calls.clear();
        services.selections.clear();
        Adopt(KYNControlScheme::Create(c.scheme, &player, &services));
        // Must be on beforehand, or its clearing could not be seen.
        scheme->ToggleAutoRun();
        if (c.pressed)
        {
            scheme->VirtualActionPressed(c.action, c.fromMouse);
        }
        else
        {
            scheme->VirtualActionReleased(c.action, c.fromMouse);
        }
        const std::string call = services.calls.empty() ? "" : services.calls.back();
        EXPECT_EQ(call, c.call) << c.scheme << " " << int(c.action);
        // At most one call, so an action handled by the mouse-cast scheme must not reach the base
        // class's handling too.
        EXPECT_LE(services.calls.size(), 1u);
        EXPECT_EQ(!scheme->IsAutoRun(), c.clearsAutoRun) << c.scheme << " " << int(c.action);
        // Scheme 8 sends its own releases only; the others still reach the skill bar.
        const bool own = c.scheme == 8 && !c.pressed && c.action != INTERACT_WITH_PLAYER;
        if (!c.pressed)
        {
            EXPECT_EQ(services.selections.empty(), own) << int(c.action);
        }
    }
    // Without a component scheme 8 does nothing at all.
    auto alone = std::make_unique<KYNControlSchemeAMouseCast>(&player, nullptr);
    // With a component this release would go on to the base class. The last row above left
    // selections empty, so the check starts from a clean list.
    alone->VirtualActionReleased(SKILL1, false);
    EXPECT_TRUE(services.selections.empty());
}

TEST_F(SchemeADTest, CameraKeysZoomPitchAndSnap)
{
    Capture<CameraMsg3080>(camera);
    Fresh(false);
    Press(CAMERA_ZOOM_IN);
    Press(CAMERA_PITCH_UP);
    Press(CAMERA_SNAP);
    // Changed after the scheme is built: the snap uses the heading of the step in which the key is
    // down.
    playerForward = NiPoint3(0.6f, 0.0f, 0.8f);
    Frame(0.1f);
    const auto delta = Sent<CameraInputDeltaMsg>(camera);
    ASSERT_EQ(delta.size(), 1u);
    EXPECT_FLOAT_EQ(delta[0].zoomInput, -500.0f);
    EXPECT_FLOAT_EQ(delta[0].pitchInput, -20.0f);
    EXPECT_EQ(delta[0].cameraIndex, BaseCameraMessage::kActiveCamera);
    ASSERT_EQ(Sent<CameraMsg3080>(camera).size(), 1u);
    EXPECT_EQ(Sent<CameraMsg3080>(camera)[0].direction, NiPoint3(0.6f, 0.0f, 0.8f));
    // The zoom keys are one-shot outside the free camera.
    captured.clear();
    Frame(0.1f);
    // The pitch key is still held, so a delta is sent again and the first element exists; only its
    // zoom has gone.
    EXPECT_FLOAT_EQ(Sent<CameraInputDeltaMsg>(camera)[0].zoomInput, 0.0f);
}
