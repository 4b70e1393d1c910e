/*
 * Checks how shader kinds advance their animation and what they write to the shader library. The
 * tests take a kind from the fixture's manager by number, step it with UpdateFrame and read the
 * global constants back by name. Several kinds write the same constant, g_vTexMove for one, so a
 * value must be checked before another kind overwrites it. The last two tests also cover the
 * choice of render pass and the placing of the sky dome.
 */
#include "RenderTestNeighbours.h"

#include "kynrender/BRIKThreeLightsShader.h"
#include "kynrender/BrickWaterShader.h"
#include "kynrender/LakeShader.h"
#include "kynrender/LavaShader.h"
#include "kynrender/OceanDistortDirectionalShader.h"
#include "kynrender/OceanDistortShader.h"
#include "kynrender/OceanShader.h"
#include "kynrender/RiverShader.h"
#include "kynrender/SkydomeShader.h"
#include "kynrender/TVScreenShader.h"

#include "platform/engine/NiAlphaProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using AnimatedSurfaces = ShaderFixture;

namespace
{
// Copies the values out, so a result stays as it was when later frames change the constant. An
// unknown name gives an empty vector, which then fails the size check in ExpectValues.
std::vector<float> Constant(ShaderManager& manager, const char* name)
{
    unsigned int count = 0;
    const float* values = manager.GetLibrary().GetGlobalConstant(name, count);
    return values ? std::vector<float>(values, values + count) : std::vector<float>{};
}

void ExpectValues(const std::vector<float>& got, const std::vector<float>& want, const std::string& what)
{
    // The sizes must match before the loop indexes both vectors. A failed ASSERT leaves just this
    // helper, and the calling test carries on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4f) << what << "[" << i << "]";
}
} // namespace

TEST_F(AnimatedSurfaces, WaterTimesWrapAndTheMotionComesFromTheOldTime)
{
    // A cast to a reference throws when the kind under this number has another class, so a wrong
    // number fails the test at once.
    auto& ocean = dynamic_cast<OceanShader&>(*manager->GetKind(4));
    auto& river = dynamic_cast<RiverShader&>(*manager->GetKind(22));
    // One step of 1.0 adds 0.1 to the water time, which takes it just past 200.
    ocean.waterTime = river.waterTime = 199.95f;
    ocean.UpdateFrame(1.0f);
    river.UpdateFrame(1.0f);
    // 200.05: 1.6 t = 320.08, 2 t = 400.1 (fractions over ten).
    for (const char* name : {"g_vOceanTexMove", "g_vTexMove"})
    {
        const std::vector<float> move = Constant(*manager, name);
        ASSERT_EQ(move.size(), 2u) << name;
        // The fraction of 320.08 is 0.08, and a tenth of it is 0.008. The tolerance is wider than
        // in ExpectValues because floats of this size keep fewer digits after the point.
        EXPECT_NEAR(move[0], 0.008f, 2e-3f) << name;
        EXPECT_NEAR(move[1], 0.01f, 2e-3f) << name;
        for (float m : move)
        {
            EXPECT_GE(m, 0.0f);
            EXPECT_LT(m, 0.1f);
        }
    }
    // The time restarts at exactly 0 and does not carry the 0.05 left over, while the motion above
    // still used 200.05.
    EXPECT_EQ(ocean.waterTime, 0.0f);
    ExpectValues(Constant(*manager, "g_fWaterTime"), {0.0f}, "river time after the restart");
    // Two more units bring the time to 0.2, so the motions are 0.32 / 10 and 0.4 / 10.
    river.UpdateFrame(2.0f);
    ExpectValues(Constant(*manager, "g_fWaterTime"), {0.2f}, "river time");
    ExpectValues(Constant(*manager, "g_vTexMove"), {0.032f, 0.04f}, "river motion");
}

TEST_F(AnimatedSurfaces, BrickWaterLakeAndLavaSteps)
{
    auto& water = dynamic_cast<BrickWaterShader&>(*manager->GetKind(51));
    // The steps go below 0, back by more than two whole turns, slightly forward, forward by more
    // than one turn and back by a tiny amount. Each moves the offset by a twentieth of its value.
    const float steps[] = {-3.0f, -41.0f, 0.5f, 30.0f, -0.01f};
    for (float dt : steps)
    {
        water.UpdateFrame(dt);
        for (float m : Constant(*manager, "g_vTexMove"))
        {
            EXPECT_GE(m, 0.0f) << dt;
            EXPECT_LE(m, 1.0f) << dt;
        }
    }
    // -0.15, -2.05, +0.025, +1.5, -0.0005 from 0: 0.85, 0.8, 0.825, 0.325, 0.3245.
    ExpectValues(Constant(*manager, "g_vTexMove"), {0.3245f, 0.3245f}, "brick water");

    auto& lake = dynamic_cast<LakeShader&>(*manager->GetKind(23));
    lake.UpdateFrame(10.0f);
    lake.UpdateFrame(10.0f);
    // Twenty units at 0.2 each give 4.0, which is left above 1. The lake's own time counts the
    // frame times unscaled.
    ExpectValues(Constant(*manager, "g_vTexMove"), {4.0f, 4.0f}, "lake, without a wrap");
    EXPECT_FLOAT_EQ(lake.lakeTime, 20.0f);

    manager->GetKind(21)->UpdateFrame(1.0f);
    ExpectValues(Constant(*manager, "g_fLavaTime"), {0.1f}, "lava time");
    // With sin(3) near 0.141 the expected pulse is about 1.364.
    ExpectValues(Constant(*manager, "g_fLavaPulseScalar"), {1.25f * std::sin(3.0f) + 1.1875f}, "lava pulse");
    manager->GetKind(9)->UpdateFrame(1.0f);
    ExpectValues(Constant(*manager, "g_flairMotion"), {0.5f * std::sin(1.0f), 0.0f, 0.6f * std::cos(1.0f)},
                 "flair");
}

TEST_F(AnimatedSurfaces, TheDistortionLayersTurnSmoothlyAndLongFramesAreCapped)
{
    auto& ocean = dynamic_cast<OceanDistortShader&>(*manager->GetKind(69));
    // s = 0.1: the timers run from 1 to 0 over ten frames, the directions from -0.8 up to 1.
    ocean.UpdateFrame(0.5f);
    ExpectValues(Constant(*manager, "g_vMotionLayer1"), {0.02f, 0.0f}, "layer 1, first frame");
    ExpectValues(Constant(*manager, "g_vMotionLayer2"), {0.0f, 0.8f - 0.1f / 4.5f}, "layer 2, first frame");
    // Direction and timer fit 1 - 2 * timer: a timer of 0.9 gives -0.8, and 0 gives 1 after the
    // tenth frame.
    EXPECT_NEAR(ocean.layerDirections[0], -0.8f, 1e-5f);
    EXPECT_NEAR(ocean.layerTurnTimers[0], 0.9f, 1e-5f);
    for (int i = 0; i < 9; ++i)
        ocean.UpdateFrame(0.5f);
    // Ten steps of 0.1 leave a little rounding error, hence the tolerance around zero.
    EXPECT_NEAR(ocean.layerTurnTimers[1], 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ocean.layerDirections[1], 1.0f);
    // A 3 s frame counts as s = 0.5.
    const float before = ocean.layerOffsets[0][0];
    ocean.UpdateFrame(3.0f);
    // Frame times are divided by 5, so 3 s would be 0.6 without the cap and would move the layer
    // by 0.12 instead of 0.1.
    EXPECT_NEAR(ocean.layerOffsets[0][0] - before, 0.5f / 5.0f * 1.0f, 1e-5f);

    auto& directional = dynamic_cast<OceanDistortDirectionalShader&>(*manager->GetKind(89));
    directional.layerOffsets[0][0] = 0.9f;
    directional.UpdateFrame(3.0f);
    // The layer moves by 0.25 from 0.9 to 1.15, which wraps to 0.15. The negative part of layer 2
    // below is expected as it is, not wrapped up into 0 to 1.
    ExpectValues(Constant(*manager, "g_vDirectionalMotionLayer1"), {0.15f, 0.0f}, "directional wraps past 1");
    ExpectValues(Constant(*manager, "g_vDirectionalMotionLayer2"), {0.125f, -0.5f / 7.5f}, "directional 2");
}

TEST_F(AnimatedSurfaces, TheTelevisionWritesEverythingOnItsFirstFrameAndSweeps)
{
    auto& tv = dynamic_cast<TVScreenShader&>(*manager->GetKind(17));
    // Fixed draws make the random effects predictable. They are used in order for fuzz, white
    // level, movement and alpha, with 10000 standing for 1: 7500 counts as 0.75. The index wraps,
    // so further draws start again at the first.
    std::vector<int> draws = {7500, 10003, 2500, 6000};
    size_t next = 0;
    tv.randomDraw = [&] { return draws[next++ % draws.size()]; };
    tv.UpdateFrame(0.05f);
    ExpectValues(Constant(*manager, "g_fuzzOffset"), {2.0f * (0.75f - 0.5f)}, "fuzz");
    // 10003 is 7 * 1429, so the expected white level is 0.
    EXPECT_FLOAT_EQ(tv.whiteLevel, 10003 % 7);
    ExpectValues(Constant(*manager, "g_movementOffset"), {(0.25f - 0.5f) / 4.0f}, "movement on");
    ExpectValues(Constant(*manager, "g_alphaMovement"), {0.6f - 0.3f}, "alpha on");
    ExpectValues(Constant(*manager, "g_tvTime"), {0.05f}, "time");
    ExpectValues(Constant(*manager, "g_whiteMovement"), {tv.whiteLevel}, "white");
    // The sweeps run at 8 and 5 units per second, so 0.05 s gives 0.4 and 0.25.
    ExpectValues(Constant(*manager, "g_modelZSweep"), {0.4f, 0.25f}, "sweep");
    EXPECT_TRUE(tv.movementPhase);
    EXPECT_TRUE(tv.alphaPhase);

    // The sweeps jump back when they reach 9 and 10.
    tv.zSweep[0] = 8.0f;
    tv.zSweep[1] = 9.0f;
    // The first sweep gains 1.0, reaches 9 and jumps to -9, while the second gains 0.625. The next
    // frame adds 0.6 and 0.375, which brings the second to 10 and so to -10.
    tv.UpdateFrame(0.125f);
    ExpectValues(Constant(*manager, "g_modelZSweep"), {-9.0f, 9.625f}, "first sweep at 9");
    tv.UpdateFrame(0.075f);
    ExpectValues(Constant(*manager, "g_modelZSweep"), {-8.4f, -10.0f}, "second sweep at 10");
}

TEST_F(AnimatedSurfaces, ADisabledKindWritesNothingAndResumesWhereItStopped)
{
    auto& lava = dynamic_cast<LavaShader&>(*manager->GetKind(21));
    lava.UpdateFrame(1.0f);
    lava.enabled = false;
    // If the disabled frame counted, it would add 0.5 and the last check would find 0.7 instead of
    // 0.2.
    lava.UpdateFrame(5.0f);
    ExpectValues(Constant(*manager, "g_fLavaTime"), {0.1f}, "disabled");
    EXPECT_FLOAT_EQ(lava.lavaTime, 0.1f);
    lava.enabled = true;
    lava.UpdateFrame(1.0f);
    ExpectValues(Constant(*manager, "g_fLavaTime"), {0.2f}, "resumed");
}

TEST_F(AnimatedSurfaces, TheThreeLightsKindWritesFourFloatColoursAndPassesByItsAlphaProperty)
{
    auto& lights = dynamic_cast<BRIKThreeLightsShader&>(*manager->GetKind(49));
    lights.lightColor = NiColor(0.25f, 0.5f, 0.75f);
    lights.lightVec = NiPoint3(1, 0, 0);
    lights.UpdateFrame(0.1f);
    // The light colour has three channels; the fourth value written is a constant 1.
    ExpectValues(Constant(*manager, "g_lightColor"), {0.25f, 0.5f, 0.75f, 1.0f}, "colour");
    // The library holds the second colour as three floats, shared with the scene's second light.
    ExpectValues(Constant(*manager, "g_lightColor2"), {0.0f, 0.0f, 0.0f}, "second colour");
    ExpectValues(Constant(*manager, "g_lightVec"), {1.0f, 0.0f, 0.0f}, "direction");

    NiTriShapePtr piece = MakeSquare("p");
    EXPECT_EQ(lights.GetRenderPass(*piece), ShaderCommon::PASS_OPAQUE);
    NiAlphaProperty* alpha = new NiAlphaProperty;
    piece->AttachProperty(alpha);
    alpha->SetAlphaBlending(true);
    EXPECT_EQ(lights.GetRenderPass(*piece), ShaderCommon::PASS_TRANSLUCENT);
    // Blending is still on here, so this shows that alpha testing takes precedence over it.
    alpha->SetAlphaTesting(true);
    EXPECT_EQ(lights.GetRenderPass(*piece), ShaderCommon::PASS_ALPHA_TEST);
}

TEST_F(AnimatedSurfaces, TheSkyDomeSurroundsTheCameraJustInsideTheFogDistance)
{
    auto& dome = dynamic_cast<SkydomeShader&>(*manager->GetKind(0));
    NiNodePtr world = new NiNode, other = new NiNode;
    world->AttachChild(MakeSquare("sky"));
    Refresh(world);
    // Both nodes are added for kind 0 but under different pass numbers, 1 and 3. Rendering pass 1
    // must therefore move and scale the first node and leave the other at its defaults.
    Add(world, 0, 1);
    Add(other, 0, 3);
    NiCameraPtr camera = MakeCamera();
    camera->SetTranslate(10, 20, 30);
    // The new translation reaches the camera's world transform through this update.
    camera->Update(0.0f);
    EXPECT_FLOAT_EQ(dome.domeRadius, 800.0f);
    dome.UpdateEnv(10.0f, 20.0f, -500.0f, 1, camera);
    dome.RenderPass(1, camera);
    EXPECT_EQ(world->GetTranslate(), NiPoint3(10, 20, 30));
    // The scale follows the distance of 500 given to UpdateEnv as a negative number, and not the
    // default radius of 800.
    EXPECT_FLOAT_EQ(world->GetScale(), 495.0f);
    EXPECT_EQ(other->GetTranslate(), NiPoint3(0, 0, 0));
    EXPECT_FLOAT_EQ(other->GetScale(), 1.0f);
}
