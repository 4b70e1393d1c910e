/*
 * Checks the behaviour that control schemes have in common, with scheme D as the usual example. A
 * test fills the fixture's fake rows and settings first and builds a scheme with Make afterwards,
 * because construction reads the tuning and registers the input sinks. It then presses actions or
 * calls the scheme directly. The outcome is read from mTuning, from the message structs a scheme
 * fills in, or from the messages counted at the fake player and input interface.
 */
#include "ControlSchemeTestKit.h"

#include "kyngame/KYNControlFlight.h"
#include "kyngame/KYNControlSchemeA.h"
#include "kyngame/KYNControlSchemeAMouseCast.h"
#include "kyngame/KYNControlSchemeD.h"
#include "kyngame/KYNControlSchemeDriving.h"
#include "kyngame/KYNControlSchemeFPS.h"
#include "kyngame/KYNControlSchemeGamepad.h"
#include "kyngame/KYNControlSchemeTaming.h"

#include "gamemessages/ForceMovement.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/VehicleGetMovementInputValues.h"
#include "kyninput/InputMsg6018.h"
#include "kyninput/InputMsg6032.h"
#include "kyninput/InputMsg6033.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kynutil/GFxValue.h"

#include <typeindex>

using namespace ControlAction;

// Class and list name are two separate lookups by number: 1 and 3 both build scheme D but are
// listed as SCHEME_D and SCHEME_E, while 8 has a class of its own and an empty list name. The
// cases 42 and -1 lie outside the named numbers on either side and must still give a scheme, not
// null.
TEST_F(ControlSchemeTest, EachNumberMakesItsSchemeAndAnyOtherNumberSchemeD)
{
    struct Case
    {
        int32_t number;
        // A type_info cannot be copied into a table, so type_index wraps it and supplies the
        // comparison.
        std::type_index scheme;
        const char* listName;
    };
    const Case cases[] = {
        {0, typeid(KYNControlSchemeA), "SCHEME_A"},
        {1, typeid(KYNControlSchemeD), "SCHEME_D"},
        {2, typeid(KYNControlSchemeGamepad), "SCHEME_GAMEPAD"},
        {3, typeid(KYNControlSchemeD), "SCHEME_E"},
        {4, typeid(KYNControlSchemeFPS), "SCHEME_FPS"},
        {5, typeid(KYNControlSchemeDriving), "SCHEME_DRIVING"},
        {6, typeid(KYNControlFlight), "SCHEME_FLYING"},
        {7, typeid(KYNControlSchemeTaming), "SCHEME_TAMING_MINIGAME"},
        {8, typeid(KYNControlSchemeAMouseCast), ""},
        // The free camera keeps the scheme it starts from; a scheme made for its number is D.
        {9, typeid(KYNControlSchemeD), ""},
        {42, typeid(KYNControlSchemeD), ""},
        {-1, typeid(KYNControlSchemeD), ""},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<KYNControlScheme> made = KYNControlScheme::Create(c.number, &player, &services);
        ASSERT_NE(made, nullptr);
        // typeid yields the dynamic type only when it is given the polymorphic object itself;
        // applied to the pointer it would name the unique_ptr. The named reference also keeps a
        // call with possible side effects out of the typeid operand.
        const KYNControlScheme& built = *made;
        EXPECT_EQ(std::type_index(typeid(built)), c.scheme) << c.number;
        EXPECT_STREQ(KYNControlScheme::GetSchemeListName(c.number), c.listName) << c.number;
        // Construction activates: the scheme and its poll handler are sinks of the input interface.
        EXPECT_TRUE(made->IsRegistered()) << c.number;
        EXPECT_TRUE(made->GetPollHandler().IsActive()) << c.number;
    }
}

// Tuning is gathered from several places: speeds and trigger sensitivity from the ControlSchemes
// row, the jet pack time from WorldConfig, and the camera and jump values from the settings.
TEST_F(ControlSchemeTest, TuningComesFromTheRowOfTheSchemeNumberAndTheConfiguration)
{
    services.scheme = 3;
    // Row 3 is the one filled because services.scheme is 3; the class built here plays no part in
    // choosing the row.
    rows[3][u"ControlSchemes"][u"walk_forward_speed"].SetFloat(0.6f);
    rows[3][u"ControlSchemes"][u"gamepad_trigger_sensitivity"].SetFloat(2.0f);
    worldConfig[u"WorldConfig"][u"flight_fuel_ratio"].SetFloat(12.5f);
    settingsFloat[u"GAMEPAD_FREECAM_ROTATION_SPEED"] = 180.0f;
    settingsFloat[u"CAMERA_FOCAL_PT_NEW"] = 1.75f;
    settingsBool[u"VARIABLE_JUMP_HEIGHT"] = true;
    KYNControlSchemeD& d = Make<KYNControlSchemeD>();
    EXPECT_FLOAT_EQ(d.mTuning.walkForward, 0.6f);
    EXPECT_FLOAT_EQ(d.mTuning.gamepadTrigger, 2.0f);
    // Columns the row lacks keep their defaults.
    EXPECT_FLOAT_EQ(d.mTuning.walkBackward, 0.25f);
    EXPECT_FLOAT_EQ(d.mTuning.runStrafeForward, 0.7071f);
    EXPECT_FLOAT_EQ(d.GetJetPackTime(), 12.5f);
    // Read in degrees per second, kept in radians per second.
    EXPECT_FLOAT_EQ(d.mTuning.freecamRotationSpeed, 3.1415927f);
    EXPECT_FLOAT_EQ(d.mTuning.cameraFocalPointHeight, 1.75f);
    EXPECT_TRUE(d.mTuning.variableJumpHeight);
}

// The scheme number is 5 but only row 1 exists. Scheme D is also the class made for number 1, so a
// lookup that went by class, or fell back to another row, would show up as 0.9 in walkForward.
TEST_F(ControlSchemeTest, AMissingRowKeepsEveryDefault)
{
    services.scheme = 5;
    rows[1][u"ControlSchemes"][u"walk_forward_speed"].SetFloat(0.9f);
    KYNControlSchemeD& d = Make<KYNControlSchemeD>();
    const KYNControlSchemeTuning defaults;
    EXPECT_FLOAT_EQ(d.mTuning.walkForward, defaults.walkForward);
    // The literals pin the default values themselves; a comparison with a default-constructed
    // tuning would still pass if a default were changed by accident.
    EXPECT_FLOAT_EQ(d.mTuning.keyboardZoom, 5000.0f);
    EXPECT_FLOAT_EQ(d.mTuning.freecamMouseModifier, 0.007f);
    EXPECT_FLOAT_EQ(d.mTuning.freecamDamping, 0.98f);
    EXPECT_TRUE(d.mTuning.freecamAutoLevel);
    // Nothing in the configuration either: MOUSESCALAR is 0 and the focal point height 0.
    EXPECT_FLOAT_EQ(d.mTuning.rotationScalar, 0.0f);
    EXPECT_FLOAT_EQ(d.mTuning.cameraFocalPointHeight, 0.0f);
}

// The stored damping lies between 0 and 0.999, both ends included: 1.5 comes down to 0.999, -1
// goes up to 0, and 0.999 is kept as it is. A new scheme is made for each case because the setting
// is read during construction.
TEST_F(ControlSchemeTest, DampingIsClampedIntoItsRange)
{
    const std::pair<float, float> cases[] = {{1.5f, 0.999f}, {-1.0f, 0.0f}, {0.5f, 0.5f}, {0.999f, 0.999f}};
    for (const auto& [configured, stored] : cases)
    {
        settingsFloat[u"GAMEPAD_FREECAM_DAMPING"] = configured;
        KYNControlSchemeD& d = Make<KYNControlSchemeD>();
        EXPECT_FLOAT_EQ(d.mTuning.freecamDamping, stored) << configured;
    }
}

TEST_F(ControlSchemeTest, AReloadAsksWithTheCurrentValuesAndMouseScalarAlwaysWithZero)
{
    settingsFloat[u"MOUSESCALAR"] = 0.25f;
    settingsFloat[u"GAMEPAD_FREECAM_MOVEMENT_SPEED"] = 70.0f;
    settingsFloat[u"GAMEPAD_FREECAM_ROTATION_SPEED"] = 45.0f;
    // Capturing has to start before Make, or the request sent during construction would be lost
    // and only the reload's would be counted.
    Capture<GetCfgDataMsg>(config);
    KYNControlSchemeD& d = Make<KYNControlSchemeD>();
    EXPECT_FLOAT_EQ(d.mTuning.rotationScalar, 0.25f);
    // With the settings emptied, nothing overrides the defaults sent along with the second
    // request. The tuning afterwards therefore shows what was sent: the movement speed stays 70,
    // while the mouse scalar drops from 0.25 to 0.
    settingsFloat.clear();
    d.LoadDataFromTemplate(true);
    const auto asked = Sent<GetCfgDataMsg>(config);
    ASSERT_EQ(asked.size(), 2u);
    // The recorded copy holds the request as it was sent, not its answer: the movement speed reads
    // 50 here although 70 was configured.
    EXPECT_FLOAT_EQ(asked[0].cfgData.GetFloat(u"MOUSESCALAR"), 0.0f);
    EXPECT_FLOAT_EQ(asked[0].cfgData.GetFloat(u"GAMEPAD_FREECAM_MOVEMENT_SPEED"), 50.0f);
    EXPECT_FLOAT_EQ(asked[0].cfgData.GetFloat(u"GAMEPAD_FREECAM_ROTATION_SPEED"), 90.0f);
    EXPECT_FLOAT_EQ(asked[0].cfgData.GetFloat(u"GAMEPAD_FREECAM_DAMPING"), 0.98f);
    EXPECT_TRUE(asked[0].cfgData.GetBool(u"GAMEPAD_FREECAM_AUTO_LEVEL"));
    // The second load's defaults are the values the first one stored (the rotation speed in degrees again).
    EXPECT_FLOAT_EQ(asked[1].cfgData.GetFloat(u"MOUSESCALAR"), 0.0f);
    EXPECT_FLOAT_EQ(asked[1].cfgData.GetFloat(u"GAMEPAD_FREECAM_MOVEMENT_SPEED"), 70.0f);
    // The 45 degrees were converted to radians for storage and back for this request, so a small
    // rounding error is allowed.
    EXPECT_NEAR(asked[1].cfgData.GetFloat(u"GAMEPAD_FREECAM_ROTATION_SPEED"), 45.0f, 1e-4f);
    EXPECT_FLOAT_EQ(d.mTuning.freecamMoveSpeed, 70.0f);
    EXPECT_FLOAT_EQ(d.mTuning.rotationScalar, 0.0f);
}

TEST_F(ControlSchemeTest, OutputsMapOntoTheMovementAndVehicleInputValues)
{
    KYNControlSchemeD& d = Make<KYNControlSchemeD>();
    // The four numbers differ from one another, so two swapped fields would be noticed: 0.25 is
    // the strafe, -0.5 the forward velocity, 0.125 the yaw delta and 0.0625 the absolute one.
    d.mOutputs = {0.25f, -0.5f, 0.125f, 0.0625f, true, true, true, false};
    GetMovementInputValues values;
    // The pitch is set beforehand to prove that filling leaves it alone; a struct wiped by the
    // scheme would lose the 3.
    values.fDeltaRotationPitch = 3.0f;
    d.FillMovementInputValues(values);
    EXPECT_FLOAT_EQ(values.fDeltaVelocityLeft, 0.25f);
    EXPECT_FLOAT_EQ(values.fDeltaVelocityForward, -0.5f);
    EXPECT_FLOAT_EQ(values.fDeltaRotationYaw, 0.125f);
    EXPECT_FLOAT_EQ(values.fDeltaRotationYawAbs, 0.0625f);
    EXPECT_TRUE(values.bUseSmoothedRotation);
    EXPECT_TRUE(values.bJump);
    EXPECT_TRUE(values.bJetPack);
    EXPECT_FALSE(values.bHover);
    // Rolling is "the last roll has not ended"; the pitch is not the scheme's.
    EXPECT_FALSE(values.bRolling);
    EXPECT_FLOAT_EQ(values.fDeltaRotationPitch, 3.0f);
    // No timer update follows, so this half-second roll is still running when the same struct is
    // filled again.
    d.SendRoll(0.0f, 1.0f, 0.0f, 0.5f);
    d.FillMovementInputValues(values);
    EXPECT_TRUE(values.bRolling);

    KYNControlSchemeDriving& driving = Make<KYNControlSchemeDriving>();
    driving.mOutputs.strafeVelocity = -1.0f;
    driving.mOutputs.forwardVelocity = 1.0f;
    // Strafe and forward velocity become the X and Y input states, but the vehicle's flags follow
    // the pressed actions. Boost and reset are pressed and read true; powerslide is not, and reads
    // false.
    Press(DRIVING_VEHICLE_BOOST);
    Press(DRIVING_VEHICLE_RESET);
    VehicleGetMovementInputValues vehicle;
    driving.FillVehicleMovementInputValues(vehicle);
    EXPECT_FLOAT_EQ(vehicle.fInputStateX, -1.0f);
    EXPECT_FLOAT_EQ(vehicle.fInputStateY, 1.0f);
    EXPECT_TRUE(vehicle.bBoost);
    EXPECT_FALSE(vehicle.bPowerslide);
    EXPECT_TRUE(vehicle.bReset);
}

// A roll is sent to the player as one ForceMovement, and a further SendRoll is dropped, not
// queued, while it is in progress. The caller must advance UpdateRollTimer, or no later roll would
// ever get through.
TEST_F(ControlSchemeTest, ASecondRollDuringARollIsIgnoredUntilItsTimeHasRun)
{
    KYNControlSchemeD& d = Make<KYNControlSchemeD>();
    std::vector<std::array<float, 4>> rolls;
    player.Answer<ForceMovement>(
        [&rolls](ForceMovement& roll) {
            rolls.push_back({roll.fRotationYaw, roll.fVelocityForward, roll.fVelocityLeft, roll.fDuration});
        });
    d.SendRoll(0.25f, 1.5f, -0.5f, 0.5f);
    ASSERT_EQ(rolls.size(), 1u);
    EXPECT_EQ(rolls[0], (std::array<float, 4>{0.25f, 1.5f, -0.5f, 0.5f}));
    EXPECT_TRUE(d.IsRollInProgress());
    d.SendRoll(0.0f, 1.0f, 0.0f, 0.5f);
    // After 0.3 + 0.3 = 0.6 seconds the 0.5 second roll still blocks the next one. It is the
    // following update that ends it, so the end comes one step after the duration has been passed.
    d.UpdateRollTimer(0.3f);
    d.UpdateRollTimer(0.3f);
    d.SendRoll(0.0f, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(player.Count(ForceMovement::kID), 1u);
    d.UpdateRollTimer(0.3f);
    EXPECT_FALSE(d.IsRollInProgress());
    EXPECT_TRUE(d.IsRollFinished());
    d.SendRoll(0.0f, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(player.Count(ForceMovement::kID), 2u);
}

// The accepted codes are 223 to 225. 222 and 226 test the values directly outside that range, 0
// and 255 the limits of the byte.
TEST_F(ControlSchemeTest, OnlyTheThreeMouseButtonsRegister)
{
    KYNControlSchemeD& d = Make<KYNControlSchemeD>();
    for (uint8_t button : {222, 226, 0, 255})
    {
        d.RegisterMouseButton(button);
        // The cast makes the failure message print a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(d.GetPollHandler().FindButton(button), nullptr) << int(button);
    }
    for (uint8_t button : {223, 224, 225})
    {
        EXPECT_NE(d.GetPollHandler().FindButton(button), nullptr) << int(button);
    }
}

// A stamp counts as recent while the time since it is strictly less than the allowance, and only
// for a slot whose tracking was on when it was stamped.
TEST_F(ControlSchemeTest, RecentActionsAreTrackedPerSlot)
{
    KYNControlSchemeD& d = Make<KYNControlSchemeD>();
    d.SetRecentActionTrackingAll({true, true, false, true, true});
    d.StampRecentAction(KYNControlScheme::RECENT_AWAY_FROM_CAMERA);
    d.StampRecentAction(KYNControlScheme::RECENT_LEFT);
    // Advancing the clock alone is not enough: the timer has to be updated before the scheme can
    // see the new time.
    clock.AdvanceSeconds(0.5);
    timer.UpdateTime();
    struct Case
    {
        int32_t slot;
        float seconds;
        bool recent;
    };
    // Half a second has passed since the stamp, so an allowance of 1 accepts it and 0.25 does not.
    // Zero and negative allowances accept nothing, and slot 7, beyond the five tracked ones,
    // answers false.
    const Case cases[] = {
        {KYNControlScheme::RECENT_AWAY_FROM_CAMERA, 1.0f, true},
        {KYNControlScheme::RECENT_AWAY_FROM_CAMERA, 0.25f, false},
        {KYNControlScheme::RECENT_AWAY_FROM_CAMERA, -1.0f, false},
        {KYNControlScheme::RECENT_AWAY_FROM_CAMERA, 0.0f, false},
        // Untracked: the stamp was not taken.
        {KYNControlScheme::RECENT_LEFT, 1.0f, false},
        // Tracked but never stamped.
        {KYNControlScheme::RECENT_JUMP, 1.0f, false},
        {7, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(d.WasActionRecent(c.slot, c.seconds), c.recent) << c.slot << " " << c.seconds;
    }
    // Asked in the frame of the press: no elapsed time is less than an allowance of 0.
    d.StampRecentAction(KYNControlScheme::RECENT_JUMP);
    EXPECT_FALSE(d.WasActionRecent(KYNControlScheme::RECENT_JUMP, 0.0f));
    EXPECT_TRUE(d.WasActionRecent(KYNControlScheme::RECENT_JUMP, 0.001f));
    // Stopping the tracking forgets the stamp.
    d.SetRecentActionTracking(KYNControlScheme::RECENT_AWAY_FROM_CAMERA, false);
    d.SetRecentActionTracking(KYNControlScheme::RECENT_AWAY_FROM_CAMERA, true);
    EXPECT_FALSE(d.WasActionRecent(KYNControlScheme::RECENT_AWAY_FROM_CAMERA, 1.0f));
}

// The object report needs both the modifier and a function key; with the modifier alone a left
// click still goes to the target. F3 sets ignoreGroup30 and F2 leaves it 0, and the middle button
// also skips the server info request. The right button causes neither a click nor a report.
TEST_F(ControlSchemeTest, MouseButtonsClickTheTargetOrAskForTheObjectReport)
{
    struct Case
    {
        const char* what;
        bool ort;
        uint8_t functionKey;
        uint8_t button;
        size_t clicks;
        size_t reports;
        uint8_t ignoreGroup30;
        uint8_t skipServerInfo;
    };
    const Case cases[] = {
        {"left click", false, 0, ControlKey::MouseLeft, 1, 0, 0, 0},
        {"left with F3", true, ControlKey::F3, ControlKey::MouseLeft, 0, 1, 1, 0},
        {"left with F2", true, ControlKey::F2, ControlKey::MouseLeft, 0, 1, 0, 0},
        {"left with the modifier alone", true, 0, ControlKey::MouseLeft, 1, 0, 0, 0},
        {"middle with F3", true, ControlKey::F3, ControlKey::MouseMiddle, 0, 1, 1, 1},
        {"middle", false, 0, ControlKey::MouseMiddle, 0, 0, 0, 0},
        {"right with F3", true, ControlKey::F3, ControlKey::MouseRight, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        captured.clear();
        Capture<InputMsg6033>(input);
        KYNControlSchemeD& d = Make<KYNControlSchemeD>();
        // Modifier and function key go down before the mouse button, because the choice between
        // click and report is made when ButtonPressed runs.
        if (c.ort)
        {
            Press(ORT_MODIFIER);
        }
        if (c.functionKey != 0)
        {
            PressKey(c.functionKey);
        }
        d.UpdateRollTimer(0.0f);
        d.ButtonPressed(c.button, true);
        EXPECT_EQ(input.Count(InputMsg6032::kID), c.clicks) << c.what;
        const auto reports = Sent<InputMsg6033>(input);
        ASSERT_EQ(reports.size(), c.reports) << c.what;
        if (!reports.empty())
        {
            EXPECT_EQ(reports[0].ignoreGroup30, c.ignoreGroup30) << c.what;
            EXPECT_EQ(reports[0].skipServerInfoRequest, c.skipServerInfo) << c.what;
        }
        // Count works on the messages received so far, so the log is emptied to let the next case
        // start from zero.
        input.received.clear();
        input.onMessage = nullptr;
    }
}

TEST_F(ControlSchemeTest, ReleasedActionsGoToTheSkillBarOnlyWithAComponent)
{
    Make<KYNControlSchemeD>().VirtualActionReleased(SKILL2, false);
    EXPECT_EQ(services.selections, std::vector<uint8_t>{SKILL2});
    // This scheme is built without Make in order to pass null for the services. The release must
    // then be survived without a selection, which leaves the count at the 1 from before.
    auto alone = std::make_unique<KYNControlSchemeD>(&player, nullptr);
    alone->VirtualActionReleased(SKILL3, false);
    EXPECT_EQ(services.selections.size(), 1u);
}

// The scheme and its poll handler are two separate sinks, so switching off or on sends two
// messages. A pressed action must not stay pressed across the change, since its release would no
// longer reach the scheme.
TEST_F(ControlSchemeTest, DeactivationReleasesEveryStateAndUnregistersBothSinks)
{
    KYNControlSchemeD& d = Make<KYNControlSchemeD>();
    // Drops the registrations sent during construction, so that the two counted at the end come
    // from the reactivation alone.
    input.received.clear();
    Press(FORWARD_DIR);
    d.SetActive(false);
    EXPECT_FALSE(InputPollHandler::IsPressed(d.GetPollHandler().FindAction(FORWARD_DIR)));
    EXPECT_FALSE(d.IsRegistered());
    EXPECT_FALSE(d.GetPollHandler().IsActive());
    EXPECT_EQ(input.Count(UnregisterInputListenerMsg::kID), 2u);
    d.SetActive(true);
    EXPECT_EQ(input.Count(InputMsg6018::kID), 2u);
}

// Members are found by their exact label, so renaming one breaks this test. The ASSERT checks stop
// the test before a missing branch is dereferenced.
TEST_F(ControlSchemeTest, TheReportHoldsTheBaseTreeWithItsLabels)
{
    KYNControlSchemeD& d = Make<KYNControlSchemeD>();
    GFxValue report;
    report.SetObject();
    EXPECT_TRUE(d.AppendReportInfo(report));
    const GFxValue* base = report.FindMember("Control Scheme Base");
    ASSERT_NE(base, nullptr);
    const GFxValue* speeds = base->FindMember("Movement Speed Info");
    ASSERT_NE(speeds, nullptr);
    EXPECT_DOUBLE_EQ(speeds->FindMember("Run Forward")->GetNumber(), 1.0);
    // The speed is a float widened to double, and 0.4166 has no exact float value, hence the
    // tolerance; the 1.0 above is exact.
    EXPECT_NEAR(speeds->FindMember("Walk Strafe")->GetNumber(), 0.4166, 1e-6);
    const GFxValue* free = base->FindMember("Input to Free Camera Info");
    ASSERT_NE(free, nullptr);
    const GFxValue* pad = free->FindMember("Gamepad Specific Info");
    ASSERT_NE(pad, nullptr);
    // The object ID is reported as text, so having no locked object reads as the string "0".
    EXPECT_STREQ(pad->FindMember("Object Freecam is locked on to")->GetString(), "0");
    EXPECT_TRUE(pad->FindMember("Freecam Auto Level")->GetBool());
    EXPECT_NE(base->FindMember("Has inverted pitch controls"), nullptr);
    EXPECT_NE(base->FindMember("Input Sensitivity Info")->FindMember("Gamepad Trigger"), nullptr);
    // Scheme D adds nothing of its own; scheme A adds its section.
    EXPECT_EQ(report.FindMember("Control Scheme"), nullptr);
    GFxValue aReport;
    aReport.SetObject();
    Make<KYNControlSchemeA>().AppendReportInfo(aReport);
    ASSERT_NE(aReport.FindMember("Control Scheme"), nullptr);
    EXPECT_STREQ(aReport.FindMember("Control Scheme")->FindMember("Scheme Name")->GetString(), "Scheme A");
}
