// The modular build mode: entering and leaving it, the run states, the grey volume, the flights and the
// check that pushes the player out of a module.
#include "ModularBuildWorld.h"

#include "kyncamera/CameraMsg3082.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynphysics/PhysicsCameraFrustumCollisionMsg.h"

#include "gamemessages/ModuleEquipped.h"
#include "gamemessages/TimerDone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using Build = KYNModularBuildComponent;

class ModularBuildModeTest : public ModularBuildWorld
{
};

void ExpectColour(const GrayBubbleTimeline::Colour& expected, const GrayBubbleTimeline::Colour& actual,
                  const char* what)
{
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i], actual[i], 1e-4f) << what << " [" << i << "]";
    }
}
} // namespace

TEST_F(ModularBuildModeTest, EnteringAndLeavingSendTheirSequences)
{
    settings.SetWString(u"MODULAR_BUILD_HEADGEAR_ITEM_KEY", u"4242");
    firstModuleFlag = false;
    controlScheme = 5;
    Station(62);
    Frame();
    MakeLoadedObjects();
    Frame();
    StartTrace();
    SetBuildMode(true);
    const std::vector<std::string> enter = trace;
    StartTrace();
    SetBuildMode(false);
    const std::vector<std::string> exit = trace;
    tracing = false;
    // Entering: the volume's physics shape, the build's begin, loop sound and mixer, the skill off, the panel
    // (asking for room among the modules), the headgear, the seven notifications, the player placed and his turn kept, positions
    // ignored, the fog, icons and picking off per slot, the listener, the help, the bags, the first-module
    // arrow for a player without flag 54, camera effects held, the control scheme and the equip mode.
    const std::vector<std::string> expectedEnter = {
        "station 948", "load 7242", "ghost0 176", "ghost1 176", "ghost2 176", "physics 9000", "player 966",
        "player 751", "player 765", "ui RemoveSkill", "ui 14126", "player 263", "player 288",
        "ui ToggleModBuildConfirm", "ui ItemEquipped", "notify 961", "notify 962", "notify 963",
        "notify 202", "notify 990", "notify 1020", "notify 209", "player 5", "player 1", "player 1033", "level 7141",
        "level 7139", "ghost0 400", "ghost0 920", "ghost1 400", "ghost1 920", "ghost2 400", "ghost2 920",
        "input 6018", "player 416", "ui ToggleBrikBag", "ui ToggleBackpack", "player 411", "player 412",
        "player 263", "ui DisplayTutorial", "camera 3082", "player 23", "player 22", "player 1141"};
    // Leaving, after the area's physics is off and the slots hear event 10: the end, the worn module, the
    // equip mode and the scheme back, the camera effects cleared, the second slot's idle effect stopped, the
    // panel, the sound and the mixer, the slots out of the build, the fog back, icons and picking on, the
    // listener, the bag closed and the player put back.
    const std::vector<std::string> expectedExit = {
        "station 948", "area 399", "ghost0 176", "ghost1 176", "ghost2 176", "player 967", "player 201",
        "player 1141", "player 22", "camera 3082", "camera 3012", "ghost1 131", "ui ToggleModBuildConfirm",
        "player 752", "player 766", "forget 961", "forget 962", "forget 963", "forget 202", "forget 990",
        "forget 1020", "forget 209", "ghost0 176", "ghost1 176", "ghost2 176", "level 7139", "ghost0 400",
        "ghost0 920", "ghost1 400", "ghost1 920", "ghost2 400", "ghost2 920", "input 6019", "ui ToggleBrikBag",
        "player 5", "player 7", "player 1033"};
    EXPECT_EQ(expectedEnter, enter);
    EXPECT_EQ(expectedExit, exit);
    EXPECT_EQ(std::vector<std::string>{"ItemEquipped{key=\"4242\"}"}, registry.Lines("ItemEquipped"));
    // The player is put back where the server started him, turned as he was.
    EXPECT_EQ(NiPoint3(12.0f, 0.0f, 0.0f), things[kPlayer].position);
    EXPECT_EQ(5, controlScheme);
}

// The fog darkens to the build colour with its start and end and the far record's cut, and comes back as
// it was.
TEST_F(ModularBuildModeTest, TheFogIsTheBuildsWhileTheModeIsOn)
{
    std::vector<LevelSetLightEnvDataMsg> fogs;
    level.Answer<LevelMsg7141>(
        [](LevelMsg7141& saved)
        {
            saved.fogColor = NiColor(0.5f, 0.6f, 0.7f);
            saved.rangeMin.fogNear = 300.0f;
            saved.rangeMin.fogFar = 900.0f;
            saved.rangeMax.postFogSolid = 20.0f;
            return true;
        });
    level.Answer<LevelSetLightEnvDataMsg>(
        [&fogs](LevelSetLightEnvDataMsg& set)
        {
            fogs.push_back(set);
            return true;
        });
    EnterIdleBuild();
    SetBuildMode(false);
    ASSERT_EQ(2u, fogs.size());
    EXPECT_TRUE(fogs[0].hasFogColor && fogs[1].hasFogColor);
    EXPECT_EQ(NiColor(0.004f, 0.055f, 0.094f), fogs[0].fogColor);
    EXPECT_FLOAT_EQ(50.0f, fogs[0].rangeMin.fogNear);
    EXPECT_FLOAT_EQ(100.0f, fogs[0].rangeMin.fogFar);
    EXPECT_FLOAT_EQ(1.0f, fogs[0].rangeMax.postFogSolid);
    EXPECT_EQ(NiColor(0.5f, 0.6f, 0.7f), fogs[1].fogColor);
    EXPECT_FLOAT_EQ(300.0f, fogs[1].rangeMin.fogNear);
    EXPECT_FLOAT_EQ(20.0f, fogs[1].rangeMax.postFogSolid);
}

// A SetBuildMode that repeats the mode changes nothing but, when it is off, clears the dropped modules.
TEST_F(ModularBuildModeTest, ARepeatedModeOnlyCleansUp)
{
    Station(62);
    station->AddDroppedPart(9001, 200, NiPoint3::ZERO, NiQuaternion::IDENTITY, false);
    StartTrace();
    SetBuildMode(false);
    EXPECT_EQ((std::vector<std::string>{"station 948", "post 5011"}), trace);
    EXPECT_TRUE(station->GetDroppedModules().empty());
    SetBuildMode(true);
    StartTrace();
    SetBuildMode(true);
    EXPECT_EQ(std::vector<std::string>{"station 948"}, trace);
}

// Dark for two seconds, the first colour's half at 2.125, the end colour from 7.25 on; on leaving the end
// colour dims to nothing in a second and the volume goes.
TEST_F(ModularBuildModeTest, TheGreyVolumeFadesInAndOut)
{
    EnterIdleBuild();
    const GrayBubbleTimeline::Colour a = GrayBubbleTimeline::kBuildBoundary.first;
    const GrayBubbleTimeline::Colour b = GrayBubbleTimeline::kBuildBoundary.end;
    const struct
    {
        float advance;
        GrayBubbleTimeline::Colour colour;
        const char* what;
    } steps[] = {
        {1.9f, {0.0f, 0.0f, 0.0f, 0.0f}, "1.9 s"},
        {0.225f, {a[0] * 0.5f, a[1] * 0.5f, a[2] * 0.5f, a[3] * 0.5f}, "2.125 s"},
        {5.125f, b, "7.25 s"},
        {3.0f, b, "10.25 s"},
    };
    for (const auto& step : steps)
    {
        Frame(step.advance);
        ExpectColour(step.colour, station->GetGrayBubble().GetColour(), step.what);
    }
    EXPECT_FALSE(station->GetGrayBubble().IsFadingIn());
    ASSERT_NE(nullptr, station->GetBuildAreaVolume());
    EXPECT_TRUE(station->GetBuildAreaVolume()->IsShown());
    SetBuildMode(false);
    Frame(0.5f);
    ExpectColour({b[0] * 0.5f, b[1] * 0.5f, b[2] * 0.5f, b[3] * 0.5f}, station->GetGrayBubble().GetColour(),
                 "half way out");
    Frame(0.6f);
    ExpectColour({0.0f, 0.0f, 0.0f, 0.0f}, station->GetGrayBubble().GetColour(), "out");
    EXPECT_FALSE(station->GetBuildAreaVolume()->IsShown());
}

// The dark volume stands where the station stands, and goes with it when the station is moved or turned.
TEST_F(ModularBuildModeTest, TheVolumeFollowsTheStation)
{
    EnterIdleBuild();
    ASSERT_NE(nullptr, station->GetBuildAreaVolume());
    NiNode* node = station->GetBuildAreaVolume()->GetNode();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(kStationPosition, node->GetTranslate());
    GameMsgWrapper<SetPosition> move(kStation);
    move.msg.pos = NiPoint3(30.0f, 1.0f, -5.0f);
    Send(move);
    EXPECT_EQ(move.msg.pos, node->GetTranslate());
    GameMsgWrapper<SetRotation> turn(kStation);
    turn.msg.w = std::cos(0.25f);
    turn.msg.y = std::sin(0.25f);
    turn.msg.x = turn.msg.z = 0.0f;
    Send(turn);
    NiQuaternion rotation;
    node->GetRotate(rotation);
    const float sign = rotation.m_fW < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(turn.msg.w, sign * rotation.m_fW, 1e-4f);
    EXPECT_NEAR(0.0f, sign * rotation.m_fX, 1e-4f);
    EXPECT_NEAR(turn.msg.y, sign * rotation.m_fY, 1e-4f);
    EXPECT_NEAR(0.0f, sign * rotation.m_fZ, 1e-4f);
}

// The hop lifts the middle of a flight by 3; the turn is the physics interface's, the identity without it.
TEST_F(ModularBuildModeTest, AFlightHopsAndTurns)
{
    Station(62);
    constexpr KYNOBJID kModule = 9001;
    loads.push_back({kModule, kStation, 200, NiPoint3::ZERO, u""});
    MakeLoadedObjects();
    const NiPoint3 start(0.0f, 0.0f, 0.0f);
    const NiPoint3 end(4.0f, 0.0f, 0.0f);
    const NiQuaternion half(0.0f, 0.0f, 1.0f, 0.0f);
    const struct
    {
        float t;
        bool answered;
        NiPoint3 position;
    } cases[] = {
        {0.0f, true, {0.0f, 0.0f, 0.0f}},
        {0.5f, true, {2.0f, 3.0f, 0.0f}},
        {1.0f, false, {4.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        physics.scripted.erase(PhysicsSlerpMsg::kID);
        if (c.answered)
        {
            physics.Answer<PhysicsSlerpMsg>(
                [](PhysicsSlerpMsg& slerp)
                {
                    slerp.result = NiQuaternion(0.0f, 1.0f, 0.0f, 0.0f);
                    return true;
                });
        }
        station->FlyModule(kModule, start, end, NiQuaternion::IDENTITY, half, c.t, true);
        EXPECT_NEAR(c.position.x, things[kModule].position.x, 1e-5f) << c.t;
        EXPECT_NEAR(c.position.y, things[kModule].position.y, 1e-5f) << c.t;
        EXPECT_EQ(c.answered ? NiQuaternion(0.0f, 1.0f, 0.0f, 0.0f) : NiQuaternion::IDENTITY,
                  things[kModule].rotation)
            << c.t;
    }
}

// The pyramid over the player is asked only once a module was equipped; a module inside it pushes the
// player 4 away from it, towards where he stood, and the check ends.
TEST_F(ModularBuildModeTest, TheStuckPushNeedsAReference)
{
    EnterIdleBuild();
    size_t queries = 0;
    std::vector<NiPoint3> pyramid;
    physics.Answer<PhysicsCameraFrustumCollisionMsg>(
        [&](PhysicsCameraFrustumCollisionMsg& query)
        {
            ++queries;
            pyramid.assign(query.points, query.points + 5);
            query.objects->insert(station->GetCurrentModule());
            return true;
        });
    Frame();
    EXPECT_EQ(0u, queries) << "no reference yet";
    // The player equips a module standing at (20, 0, 0), then walks into it at (20, 0, 3).
    things[kPlayer].position = NiPoint3(20.0f, 0.0f, 0.0f);
    ModuleEquipped equipped;
    equipped.iPartCode = 2;
    equipped.bIsEquipped = true;
    station->onModuleEquipped(kPlayer, equipped);
    things[kPlayer].position = NiPoint3(20.0f, 0.0f, 3.0f);
    Frame();
    ASSERT_EQ(1u, queries);
    EXPECT_EQ(NiPoint3(20.0f, 1.7f, 4.7f), pyramid[0]);
    EXPECT_EQ(NiPoint3(20.0f, 4.4f, 3.0f), pyramid[4]);
    const NiPoint3 away = NiPoint3(0.0f, 1.0f, -3.0f) * (4.0f / std::sqrt(10.0f));
    EXPECT_NEAR(20.0f + away.x, things[kPlayer].position.x, 1e-4f);
    EXPECT_NEAR(away.y, things[kPlayer].position.y, 1e-4f);
    EXPECT_NEAR(3.0f + away.z, things[kPlayer].position.z, 1e-4f);
    Frame();
    EXPECT_EQ(1u, queries) << "the reference is spent";
}

// The ghosts must exist before the slots show; a station without slots is idle on its second frame.
TEST_F(ModularBuildModeTest, TheStationWaitsForItsGhosts)
{
    Station(62);
    Frame();
    EXPECT_EQ(&Build::Init2RS, station->GetRunState());
    Frame();
    EXPECT_EQ(&Build::Init2RS, station->GetRunState()) << "no ghost exists yet";
    MakeLoadedObjects();
    Frame();
    EXPECT_EQ(&Build::IdleRS, station->GetRunState());
    Restart();
    Station(61);
    Frame();
    Frame();
    EXPECT_EQ(&Build::IdleRS, station->GetRunState());
}

// The timers clear the busy and idle-effect flags; other names are not the station's.
TEST_F(ModularBuildModeTest, TimersClearTheirFlags)
{
    Station(62);
    const struct
    {
        const char16_t* name;
        bool handled;
    } cases[] = {{u"ModBuildResetFlags", true}, {u"ModBuildIdleFX", true}, {u"Other", false}};
    for (const auto& c : cases)
    {
        TimerDone done;
        done.name = c.name;
        EXPECT_EQ(c.handled, station->msgTimerDone(done)) << std::string(c.name, c.name + 5);
    }
}
