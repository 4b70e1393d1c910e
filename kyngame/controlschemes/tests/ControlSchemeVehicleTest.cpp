/*
 * Tests how the driving and flight control schemes turn key presses and mouse movement into
 * movement outputs, camera messages and skill casts. The fixture puts a fake vehicle in the
 * controlled object's place and answers the scheme's questions from plain fields. The movement and
 * camera tests build a scheme, press keys, run a frame and then read mOutputs or the captured
 * messages. The skill test calls VirtualActionPressed directly and runs no frame, so a cast has to
 * happen within that call.
 */
#include "ControlSchemeTestKit.h"

#include "kyngame/KYNControlFlight.h"
#include "kyngame/KYNControlSchemeDriving.h"

#include "gamemessages/CastSkill.h"
#include "gamemessages/GetSkillCooldownRemaining.h"
#include "gamemessages/GetSkills.h"
#include "gamemessages/VehicleImaginationAdjust.h"
#include "gamemessages/VehicleImaginationGetCurrent.h"
#include "gamemessages/VehicleSkillCostGetCurrent.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3046.h"
#include "kyncamera/CameraMsg3080.h"

using namespace ControlAction;

class VehicleSchemeTest : public ControlSchemeTest
{
public:
    static constexpr KYNOBJID kVehicle = 0x2000000002ULL;

    // The handlers capture this and read the fields when a message arrives, so a test can change
    // skills, cooldown or imagination after construction and the next press sees the new value.
    VehicleSchemeTest()
    {
        world[kVehicle] = &vehicle;
        controlledID = kVehicle;
        vehicle.Answer<GetSkills>(
            [this](GetSkills& asked)
            {
                for (int32_t id : skills)
                {
                    SkillInfo skill;
                    skill.skillID = id;
                    asked.skills.push_back(skill);
                }
            });
        // Only the first skill can be cooling down; other ids get 0. The empty check has to come
        // first, since front() on an empty vector is undefined.
        vehicle.Answer<GetSkillCooldownRemaining>(
            [this](GetSkillCooldownRemaining& asked)
            { asked.outCooldown = !skills.empty() && asked.inSkillID == skills.front() ? cooldown : 0.0f; });
        vehicle.Answer<VehicleSkillCostGetCurrent>([this](VehicleSkillCostGetCurrent& asked)
                                                   { asked.iCost = cost; });
        vehicle.Answer<VehicleImaginationGetCurrent>([this](VehicleImaginationGetCurrent& asked)
                                                     { asked.iImagination = imagination; });
        // The amount is added as sent, so a charge has to arrive negative: with 5 held, -5 leaves
        // 0.
        vehicle.Answer<VehicleImaginationAdjust>([this](VehicleImaginationAdjust& asked)
                                                 { imagination += asked.iAmount; });
        vehicle.Answer<CastSkill>(
            [this](CastSkill& asked)
            { casts.push_back(std::to_string(asked.skillID) + (asked.bUsedMouse ? " mouse" : "")); });
        Capture<CameraInputDeltaMsg>(camera);
    }

    void MakeVehicle(bool flying)
    {
        if (flying)
        {
            Make<KYNControlFlight>();
        }
        else
        {
            Make<KYNControlSchemeDriving>();
        }
    }

    FakeControlledObject vehicle{kVehicle, GetKYNInterfaceTable()};
    std::vector<int32_t> skills{33};
    float cooldown = 0.0f;
    int32_t cost = 5;
    int32_t imagination = 5;
    std::vector<std::string> casts;
};

TEST_F(VehicleSchemeTest, EachPressedKeyAddsItsValueAndAPairGivesZero)
{
    struct Case
    {
        bool flying;
        std::vector<uint8_t> keys;
        float strafe;
        float forward;
        float yaw;
    };
    // In driving, left and right go to strafe and yaw stays 0; in flight they go to yaw and strafe
    // stays 0. Left counts -1 and right +1, so holding both gives 0.
    const Case cases[] = {
        {false, {DRIVING_VEHICLE_LEFT, DRIVING_VEHICLE_RIGHT}, 0.0f, 0.0f, 0.0f},
        {false, {DRIVING_VEHICLE_RIGHT, DRIVING_VEHICLE_ACCELERATE}, 1.0f, 1.0f, 0.0f},
        {false, {DRIVING_VEHICLE_LEFT, DRIVING_VEHICLE_DECELERATE}, -1.0f, -1.0f, 0.0f},
        {false, {DRIVING_VEHICLE_ACCELERATE, DRIVING_VEHICLE_DECELERATE}, 0.0f, 0.0f, 0.0f},
        {true, {MOVE_LEFT, MOVE_RIGHT}, 0.0f, 0.0f, 0.0f},
        {true, {MOVE_RIGHT, FLYING_VEHICLE_THROTTLE_UP}, 0.0f, 1.0f, 1.0f},
        {true, {MOVE_LEFT, FLYING_VEHICLE_THROTTLE_DOWN}, 0.0f, -1.0f, -1.0f},
        // Dive and climb are registered, but no output carries them.
        {true, {FLYING_VEHICLE_DIVE, FLYING_VEHICLE_CLIMB}, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        MakeVehicle(c.flying);
        for (uint8_t key : c.keys)
        {
            Press(key);
        }
        Frame(0.1f);
        // The failure text reads keys[0], so each case needs at least one key.
        EXPECT_FLOAT_EQ(scheme->mOutputs.strafeVelocity, c.strafe) << c.flying << " " << int(c.keys[0]);
        EXPECT_FLOAT_EQ(scheme->mOutputs.forwardVelocity, c.forward) << c.flying << " " << int(c.keys[0]);
        EXPECT_FLOAT_EQ(scheme->mOutputs.yawDelta, c.yaw) << c.flying << " " << int(c.keys[0]);
    }
    // Zero outputs would look the same if the key were unknown, so this lookup shows that it is
    // registered. It relies on the last case being a flying one, because scheme still holds that
    // case's scheme.
    EXPECT_NE(scheme->GetPollHandler().FindAction(FLYING_VEHICLE_DIVE), nullptr);
}

TEST_F(VehicleSchemeTest, MouseLookSendsACameraDeltaEveryFrame)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> keys;
        bool mouseLook;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"walking unlock", {CAMERA_UNLOCK_WALK}, true},
        {"vertical unlock", {CAMERA_UNLOCK_VERT}, true},
        {"plain unlock", {CAMERA_UNLOCK}, false},
        {"both unlocks count as walking", {CAMERA_UNLOCK, CAMERA_UNLOCK_VERT}, true},
    };
    for (bool flying : {false, true})
    {
        for (const Case& c : cases)
        {
            captured.clear();
            MakeVehicle(flying);
            for (uint8_t key : c.keys)
            {
                Press(key);
            }
            Frame(0.1f);
            // Nothing is pressed between the two frames, so a count of 2 rather than 1 shows that
            // the delta goes out per frame and not once per key press.
            Frame(0.1f);
            const bool mouseLook = flying ? static_cast<KYNControlFlight&>(*scheme).IsMouseLook()
                                          : static_cast<KYNControlSchemeDriving&>(*scheme).IsMouseLook();
            EXPECT_EQ(mouseLook, c.mouseLook) << c.what << flying;
            // Even with the mouse at rest.
            EXPECT_EQ(Sent<CameraInputDeltaMsg>(camera).size(), c.mouseLook ? 2u : 0u) << c.what << flying;
        }
    }
    // The mouse turns and pitches the camera; the pitch keys win over the mouse's pitch.
    captured.clear();
    Make<KYNControlSchemeDriving>();
    Press(CAMERA_UNLOCK_WALK);
    MouseMoves(4.0f, 10.0f);
    Frame(0.1f);
    Press(CAMERA_PITCH_DOWN);
    Frame(0.1f);
    const auto deltas = Sent<CameraInputDeltaMsg>(camera);
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_FLOAT_EQ(deltas[0].yawInput, -8.0f);
    EXPECT_FLOAT_EQ(deltas[0].pitchInput, 8.5f);
    EXPECT_FLOAT_EQ(deltas[1].pitchInput, 20.0f);
}

TEST_F(VehicleSchemeTest, CameraKeysZoomAndSnapWithAZeroDirection)
{
    Capture<CameraMsg3080>(camera);
    Make<KYNControlSchemeDriving>();
    Press(CAMERA_ZOOM_OUT);
    Press(CAMERA_SNAP);
    MouseMoves(0.0f, 0.0f, 1.0f);
    Frame(0.1f);
    const auto deltas = Sent<CameraInputDeltaMsg>(camera);
    ASSERT_EQ(deltas.size(), 1u);
    // No unlock key is held, yet a delta goes out. The zoom key and the mouse's third value are
    // added into one message: -2 + 500 = 498.
    EXPECT_FLOAT_EQ(deltas[0].zoomInput, -2.0f + 500.0f);
    ASSERT_EQ(Sent<CameraMsg3080>(camera).size(), 1u);
    EXPECT_EQ(Sent<CameraMsg3080>(camera)[0].direction, NiPoint3(0.0f, 0.0f, 0.0f));
}

TEST_F(VehicleSchemeTest, TheSkillKeyFiresTheVehiclesSkillWhenReadyAndPaidFor)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> skills;
        float cooldown;
        int32_t imagination;
        std::vector<std::string> casts;
        int32_t left;
    };
    // The fixture's cost is 5, so 9 pays and leaves 4, while 4 is too little and stays 4: a
    // refused cast must not charge. With skills 33 and 40, only the first is cast.
    const Case cases[] = {
        {"exactly the cost", {33, 40}, 0.0f, 5, {"33"}, 0},
        {"more than the cost", {33}, 0.0f, 9, {"33"}, 4},
        {"too little", {33}, 0.0f, 4, {}, 4},
        {"cooling down", {33}, 0.5f, 9, {}, 9},
        {"no skills", {}, 0.0f, 9, {}, 9},
    };
    for (const Case& c : cases)
    {
        skills = c.skills;
        cooldown = c.cooldown;
        imagination = c.imagination;
        casts.clear();
        Make<KYNControlSchemeDriving>().VirtualActionPressed(CAST_SKILL, false);
        EXPECT_EQ(casts, c.casts) << c.what;
        EXPECT_EQ(imagination, c.left) << c.what;
    }
    // The mouse key fires too; without a component neither does.
    imagination = 5;
    casts.clear();
    // The last case left the list empty, so it is filled again. The cooldown is still 0 from that
    // case; a cooling-down case placed last would block the cast below.
    skills = {33};
    Make<KYNControlSchemeDriving>().VirtualActionPressed(CAST_SKILL_MOUSE, true);
    // The text has no " mouse" suffix, so bUsedMouse is expected to be false even for the mouse
    // key.
    EXPECT_EQ(casts, std::vector<std::string>{"33"});
    // The second argument is null here. Imagination is set back to the full cost so that a
    // shortage cannot explain the absent cast, and the count stays at the 1 left by the mouse key.
    KYNControlSchemeDriving alone(&player, nullptr);
    imagination = 5;
    alone.VirtualActionPressed(CAST_SKILL, false);
    EXPECT_EQ(casts.size(), 1u);
    // Every question and the cast go to the controlled vehicle through the game-object interface.
    for (const std::string& line : wrapped)
    {
        EXPECT_EQ(line.substr(line.find(" to ")), " to " + std::to_string(kVehicle));
    }
}

TEST_F(VehicleSchemeTest, DrivingShowsTheCursorAndFlyingLeavesItHidden)
{
    Make<KYNControlSchemeDriving>();
    Frame(0.1f);
    EXPECT_TRUE(services.cursorVisible);
    // cursorVisible is still true from the driving half, so the false below shows a real change
    // and not just a starting value.
    Make<KYNControlFlight>();
    Frame(0.1f);
    EXPECT_FALSE(services.cursorVisible);
    // Both jump through the jump key.
    Press(JUMP);
    Frame(0.1f);
    EXPECT_TRUE(scheme->mOutputs.jumping);
}
