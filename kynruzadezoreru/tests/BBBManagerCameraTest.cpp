/*
 * Checks the camera, lighting and build bounds a BBBManager produces, with recorders in place of
 * the camera and level interfaces. The fixture wires them: its handlers answer what the manager
 * asks (pan scale, target, axes) and its hooks copy the messages it sends into typed vectors. The
 * cases call the manager and then read those vectors, or the bounds it computed. Messages pile up
 * over a case, so a case that compares step by step clears the lists in between.
 */
#include "kynruzadezoreru/BBBManager.h"

#include "kyncamera/CameraMsg3008.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3036.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3069.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/BaseCameraMessage.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7143.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The manager between a recorded camera interface (6), whose pan scale, target and axes a case sets, and a
// recorded level interface (8) that keeps the light messages it hears.
class BuildCameraTest : public ::testing::Test
{
protected:
    // The manager gets the table before the recorders are registered in it, so the cases depend on
    // it looking an interface up when it sends, not when it is built.
    BuildCameraTest() : camera(6, nullptr, &log), level(8, nullptr, &log), manager(new BBBManager(table))
    {
        table.RegisterInterface(&camera);
        table.RegisterInterface(&level);
        camera.onMessage = [this](BaseMessage& message)
        {
            // Runs for each message sent to interface 6, so whatever the manager sends there has
            // to derive from BaseCameraMessage for this cast to hold.
            indices.push_back(static_cast<BaseCameraMessage&>(message).cameraIndex);
            if (message.msgID == CameraMsg3069::kID)
            {
                targets.push_back(static_cast<CameraMsg3069&>(message));
            }
            if (message.msgID == CameraMsg3056::kID)
            {
                poses.push_back(static_cast<CameraMsg3056&>(message));
            }
            if (message.msgID == CameraMsg3008::kID)
            {
                orbits.push_back(static_cast<CameraMsg3008&>(message).value);
            }
        };
        camera.Answer<CameraMsg3026>(
            [this](CameraMsg3026& scale)
            {
                scale.zoom = panScale;
                return true;
            });
        camera.Answer<CameraMsg3036>(
            [this](CameraMsg3036& asked)
            {
                asked.lookAtPoint = target;
                return true;
            });
        camera.Answer<CameraMsg3025>(
            [](CameraMsg3025& axes)
            {
                // Neither axis has length one and both have a height part, so a pan that skipped
                // flattening or normalising would show. Flattened and normalised, forward becomes
                // (0, 0, 1) and right (1, 0, 0).
                axes.forward = NiPoint3(0.0f, 0.5f, 2.0f);
                axes.right = NiPoint3(3.0f, 1.0f, 0.0f);
                return true;
            });
        level.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == LevelSetLightEnvDataMsg::kID)
            {
                lights.push_back(static_cast<LevelSetLightEnvDataMsg&>(message));
            }
            if (message.msgID == LevelMsg7143::kID)
            {
                extras.push_back(static_cast<LevelMsg7143&>(message));
            }
        };
    }

    // Members are built in this order and destroyed in reverse: the recorders take the log's
    // address and the manager takes the table, so both come first.
    InterfaceLog log;
    KYNInterfaceTable table;
    RecordingInterface camera;
    RecordingInterface level;
    BBBManagerPtr manager;
    float panScale = 2.0f;
    NiPoint3 target = NiPoint3(1.0f, 2.0f, 3.0f);
    std::vector<int32_t> indices;
    std::vector<CameraMsg3069> targets;
    std::vector<CameraMsg3056> poses;
    std::vector<float> orbits;
    std::vector<LevelSetLightEnvDataMsg> lights;
    std::vector<LevelMsg7143> extras;
};
} // namespace

TEST_F(BuildCameraTest, EntryMakesTheBuildCameraAndExitGivesTheLastOneBack)
{
    BBBMsg2001 enter;
    enter.position = NiPoint3(5.0f, 6.0f, 7.0f);
    // Kind 1 builds in place, which is why no light message is expected below.
    enter.placementKind = 1;
    manager->Activate(enter);
    EXPECT_EQ(camera.received, (std::vector<uint32_t>{3000, 3074, 3056, 3069, 3008}));
    ASSERT_EQ(poses.size(), 1u);
    EXPECT_EQ(poses[0].position, NiPoint3(0.0f, 12.0f, -12.0f));
    // The axes in their order: forward along +z, right along -x, up along +y.
    EXPECT_EQ(poses[0].forward, NiPoint3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(poses[0].right, NiPoint3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(poses[0].up, NiPoint3(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].point, enter.position);
    EXPECT_FALSE(targets[0].keepPosition);
    EXPECT_TRUE(targets[0].flag2);
    EXPECT_EQ(orbits, (std::vector<float>{0.05f}));
    EXPECT_TRUE(lights.empty());

    camera.received.clear();
    manager->Deactivate(0);
    EXPECT_EQ(camera.received, (std::vector<uint32_t>{3073, 3011}));
    // Only camera.received was cleared, so indices still holds the entry's five messages plus the
    // exit's two: seven, each for the build camera.
    EXPECT_EQ(indices, (std::vector<int32_t>(7, BBBManager::kBuildCamera)));
}

TEST_F(BuildCameraTest, PansAlongTheFlattenedAxesOnlyWhenMovingAcross)
{
    struct Move
    {
        const char* name;
        float x, y, z;
        bool asksAxes;
        NiPoint3 expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The result is the target plus the scale times the move: with scale 2 and target (1, 2, 3),
    // one up gives y = 2 + 1 * 2 = 4, and -1 along forward gives z = 3 - 2 = 1. The target is
    // answered from the fixture's unchanged field, so the rows do not add up.
    const Move moves[] = {
        {"up only", 0.0f, 1.0f, 0.0f, false, NiPoint3(1.0f, 4.0f, 3.0f)},
        {"along the second axis", 2.0f, 0.0f, 0.0f, true, NiPoint3(5.0f, 2.0f, 3.0f)},
        {"along the first axis", 0.0f, 0.0f, -1.0f, true, NiPoint3(1.0f, 2.0f, 1.0f)},
        {"not a number across", nan, 0.0f, 0.0f, true, NiPoint3(nan, 2.0f, 3.0f)},
    };
    for (const Move& move : moves)
    {
        camera.received.clear();
        targets.clear();
        manager->MoveCamera(move.x, move.y, move.z);
        EXPECT_EQ(camera.Count(CameraMsg3025::kID), move.asksAxes ? 1u : 0u) << move.name;
        ASSERT_EQ(targets.size(), 1u) << move.name;
        EXPECT_FALSE(targets[0].keepPosition || targets[0].flag2) << move.name;
        // NaN compares unequal even to itself, so this row checks x alone with isnan and leaves y
        // and z unchecked.
        if (std::isnan(move.expected.x))
        {
            EXPECT_TRUE(std::isnan(targets[0].point.x)) << move.name;
            continue;
        }
        EXPECT_EQ(targets[0].point, move.expected) << move.name;
    }
}

TEST_F(BuildCameraTest, LightsTheBuildSpaceAndFollowsTheSliders)
{
    BBBMsg2001 enter;
    manager->Activate(enter);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_FALSE(lights[0].setAll);
    EXPECT_TRUE(lights[0].hasAmbient);
    EXPECT_FLOAT_EQ(lights[0].ambient.r, 40.0f / 255.0f);
    EXPECT_FALSE(lights[0].hasLightColor);
    EXPECT_TRUE(lights[0].hasSpecular && lights[0].hasUpperHemi && lights[0].hasLightPosition);
    EXPECT_EQ(lights[0].lightPosition, NiPoint3(1984.81f, 710.98f, 357.21f));
    EXPECT_FALSE(lights[0].hasFogColor || lights[0].hasSkyDomeName || lights[0].hasRanges);

    GFxValue sliders;
    sliders.SetObject();
    sliders.GetOrCreateMember("lightValsInt1").SetNumber(255);
    sliders.GetOrCreateMember("lightValsInt2").SetNumber(0);
    sliders.GetOrCreateMember("lightValsInt3").SetNumber(128);
    sliders.GetOrCreateMember("lightVals1XDir").SetNumber(4);
    sliders.GetOrCreateMember("lightVals2YDir").SetNumber(-3);
    // Text in a number's place counts as 0 and is not parsed, so direction2 is expected to stay
    // zero.
    sliders.GetOrCreateMember("lightVals3ZDir").SetStringW(u"9");
    manager->B3AmbientLightChange(sliders);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[1].ambient.r, 1.0f);
    EXPECT_EQ(lights[1].lightPosition, NiPoint3(4.0f, 0.0f, 0.0f));
    // One 7143 message in all: the entry sent none, and the slider change sent one besides its
    // light message.
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_TRUE(extras[0].setDirection1 && extras[0].setDirection2 && extras[0].setColor1 &&
                extras[0].setColor2);
    EXPECT_EQ(extras[0].color1.g, 0.0f);
    EXPECT_FLOAT_EQ(extras[0].color2.b, 128.0f / 255.0f);
    EXPECT_EQ(extras[0].direction1, NiPoint3(0.0f, -3.0f, 0.0f));
    EXPECT_EQ(extras[0].direction2, NiPoint3::ZERO);
}

TEST_F(BuildCameraTest, DefaultBoundsAreTheDefaultAreaAroundTheRoot)
{
    BBBMsg2001 enter;
    manager->Activate(enter);
    const BBBManager::BuildBounds& bounds = manager->GetBuildBounds();
    ASSERT_EQ(bounds.outline.size(), 4u);
    // Half a side is 0.8 * 64 / 2 = 25.6, so these opposite corners lie 51.2 apart on both axes,
    // and the area rises 3 * 0.32 * 84 = 80.64 above the root.
    EXPECT_EQ(bounds.outline[0], NiPoint3(-0.8f * 64.0f / 2.0f, 0.0f, -0.8f * 64.0f / 2.0f));
    EXPECT_EQ(bounds.outline[2], NiPoint3(0.8f * 64.0f / 2.0f, 0.0f, 0.8f * 64.0f / 2.0f));
    EXPECT_EQ(bounds.outline[2].x - bounds.outline[0].x, 51.2f);
    EXPECT_EQ(bounds.bottom, 0.0f);
    EXPECT_EQ(bounds.top, 3.0f * 0.32f * 84.0f);
    // The line above repeats the product so that it can ask for the exact float; the rounded
    // literal needs the tolerance of EXPECT_FLOAT_EQ.
    EXPECT_FLOAT_EQ(bounds.top, 80.64f);
}
