/*
 * Checks the values that shading effects write onto geometry as named extra data, and when the
 * effects end. EffectAttributes::Set is the base: it goes from a root down to the geometries and
 * writes a list of values to each. The effects are then judged by the attributes found on the
 * tree's top and deep geometries. A frame is Run with a time step followed by PreProcess, and
 * IsActive is read after that; RunTo takes an effect to a given time. What remains after an effect
 * is destroyed or shut down is part of the behaviour tested.
 */
#include "EffectTestTree.h"

#include "kynrender/EffectAlpha.h"
#include "kynrender/EffectAttributes.h"
#include "kynrender/EffectFadeUp.h"
#include "kynrender/EffectGrayscale.h"
#include "kynrender/EffectShadowTerrain.h"
#include "kynrender/ShaderCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using A = EffectAttributes;
using V = EffectAttributes::Value;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(EffectAttributesTest, APassReachesEveryGeometryAndCreatesOnlyWhatItMay)
{
    EffectTree tree;
    // Only the top geometry has this attribute beforehand, so the value marked Skip has one place
    // to change and one to leave alone. The other values carry no such mark and are created where
    // missing.
    tree.top->AddExtraData(new NiFloatExtraData(0.5f, A::kFadeAlpha));
    A::Set(tree.root, {V::Float(A::kFadeAlpha, 0.25f, A::Missing::Skip), V::Float(A::kFadeUpHeight, 2.0f),
                       V::Color(A::kGlowColor, NiColorA(1, 0, 0, 1)), V::Bool(A::kShadowTerrainOn, true)});
    EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kFadeAlpha), 0.25f);
    EXPECT_EQ(tree.deep->GetExtraData(A::kFadeAlpha), nullptr) << "only set where it already is";
    for (NiGeometry* geometry : {static_cast<NiGeometry*>(tree.top), static_cast<NiGeometry*>(tree.deep)})
    {
        EXPECT_FLOAT_EQ(FloatOf(*geometry, A::kFadeUpHeight), 2.0f) << geometry->GetName();
        EXPECT_EQ(ColorOf(*geometry, A::kGlowColor), NiColorA(1, 0, 0, 1)) << geometry->GetName();
        EXPECT_TRUE(BoolOf(*geometry, A::kShadowTerrainOn)) << geometry->GetName();
    }
    EXPECT_EQ(tree.root->GetExtraDataSize(), 0u) << "the node itself is not a geometry";

    // A value that is not a number never reaches a geometry, and does not overwrite what is there.
    A::Set(tree.root, {V::Float(A::kFadeUpHeight, kNaN), V::Float(A::kGlowLightness, kInf),
                       V::Color(A::kGlowColor, NiColorA(kNaN, 0, 0, 1))});
    EXPECT_FLOAT_EQ(FloatOf(*tree.deep, A::kFadeUpHeight), 2.0f);
    // Infinity is refused just as NaN is: the attribute was missing before and is not even
    // created.
    EXPECT_EQ(tree.deep->GetExtraData(A::kGlowLightness), nullptr);
    EXPECT_EQ(ColorOf(*tree.deep, A::kGlowColor), NiColorA(1, 0, 0, 1));

    NiColorA read;
    // The root holds no extra data itself, so the colour is found on a geometry below it.
    EXPECT_TRUE(A::ReadColor(tree.root, A::kGlowColor, read));
    EXPECT_FALSE(A::ReadColor(tree.root, A::kItemColor, read));
    // A null root must be accepted and do nothing.
    A::Set(nullptr, {V::Float(A::kFadeUpHeight, 1.0f)});
}

// The render properties are refreshed only by a pass that changed something: an effect writing the value an
// attribute already holds each frame (a drop shadow copying a steady fade) costs no refresh.
TEST(EffectAttributesTest, OnlyAPassThatChangesAValueRefreshesTheProperties)
{
    EffectTree tree;
    A::Set(tree.root, {V::Float(A::kFadeAlpha, 0.5f), V::Color(A::kGlowColor, NiColorA(1, 0, 0, 1)),
                       V::Bool(A::kShadowTerrainOn, true)});
    // The cases share one tree and run in order, each building on the values left before it. The
    // cases that repeat a value therefore come before those that change it.
    struct Case
    {
        const char* what;
        std::function<void()> pass;
        bool refreshed;
    };
    const NiNodePtr root = tree.root;
    // The grayscale value skipped in the third case is still missing in the last, where creating
    // it counts as a change even though the value is 0.
    const Case cases[] = {
        {"the same float", [&] { A::Set(root, {V::Float(A::kFadeAlpha, 0.5f, A::Missing::Skip)}); }, false},
        {"the same colour and boolean",
         [&] {
             A::Set(root,
                    {V::Color(A::kGlowColor, NiColorA(1, 0, 0, 1)), V::Bool(A::kShadowTerrainOn, true)});
         },
         false},
        {"a missing attribute skipped",
         [&] { A::Set(root, {V::Float(A::kGrayScaleLerp, 1.0f, A::Missing::Skip)}); }, false},
        {"another float", [&] { A::Set(root, {V::Float(A::kFadeAlpha, 0.25f, A::Missing::Skip)}); }, true},
        {"another colour", [&] { A::Set(root, {V::Color(A::kGlowColor, NiColorA(0, 1, 0, 1))}); }, true},
        {"another boolean", [&] { A::Set(root, {V::Bool(A::kShadowTerrainOn, false)}); }, true},
        {"a missing attribute made with its value",
         [&] { A::Set(root, {V::Float(A::kGrayScaleLerp, 0.0f)}); }, true},
    };
    for (const Case& c : cases)
    {
        // A refresh shows as a different property state object, so the address from before the
        // pass is compared with the one after it.
        const NiPropertyState* before = tree.deep->GetPropertyState();
        c.pass();
        EXPECT_EQ(tree.deep->GetPropertyState() != before, c.refreshed) << c.what;
    }
    EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kFadeAlpha), 0.25f);
}

// The alpha effect holds its alpha for as long as it lives, and gives the object its full alpha back when it
// goes; an object it hid stays hidden.
TEST(ShadingEffectsTest, AnAlphaIsHeldUntilRemovedAndThenFull)
{
    // An alpha of 0.005 is low enough to hide the whole object, while 0.3 only fades it.
    struct Case
    {
        float alpha;
        bool hidden;
    };
    for (const Case& c : {Case{0.3f, false}, Case{0.005f, true}})
    {
        SCOPED_TRACE(c.alpha);
        EffectTree tree;
        tree.top->AddExtraData(new NiFloatExtraData(1.0f, A::kFadeAlpha));
        {
            // The inner block limits the effect's life, so the checks after it see what its
            // destructor leaves behind.
            EffectAlpha effect(tree.root, c.alpha);
            EXPECT_EQ(effect.GetType(), RENDER_EFFECT_ALPHA);
            EXPECT_EQ(effect.GetShaderID(), -1);
            EXPECT_FALSE(effect.switchesShader);
            // Thirty frames of 0.5 make 15 seconds, enough to show that time alone does not end
            // this effect.
            for (int frame = 0; frame < 30; ++frame)
            {
                effect.Run(0.5f);
                effect.PreProcess();
                ASSERT_TRUE(effect.IsActive()) << "frame " << frame;
            }
            EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kFadeAlpha), c.alpha);
            EXPECT_EQ(tree.root->GetAppCulled(), c.hidden);
        }
        EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kFadeAlpha), 1.0f);
        EXPECT_EQ(tree.root->GetAppCulled(), c.hidden);
    }
}

TEST(ShadingEffectsTest, GrayscaleBlendsClampsAndEndsOnlyBackAtColour)
{
    // The time t counts from the start of the effect, not from the step before.
    struct Step
    {
        float t;
        float lerp;
        bool active;
    };
    struct Case
    {
        const char* what;
        float duration, start, end;
        std::vector<Step> steps;
    };
    // Reaching gray does not end the effect: it is still active at 4 s, after a duration of 1 s.
    // With an end of 2, time 0.25 gives 0.5, and time 0.75 would give 1.5 but is held at 1. With a
    // duration of 1e-39, 0.5 divided by it is about 5e38, beyond what a float holds, so the end
    // value is taken at once. NaN input writes 0, yet the effect stays active.
    const Case cases[] = {
        {"to gray over 1 s", 1.0f, 0.0f, 1.0f, {{0.5f, 0.5f, true}, {1.0f, 1.0f, true}, {4.0f, 1.0f, true}}},
        {"back to colour over 1 s", 1.0f, 1.0f, 0.0f, {{0.5f, 0.5f, true}, {1.0f, 0.0f, false}}},
        {"beyond gray is clamped", 1.0f, 0.0f, 2.0f, {{0.25f, 0.5f, true}, {0.75f, 1.0f, true}}},
        {"no duration is the end at once", 0.0f, 1.0f, 0.0f, {{0.0f, 0.0f, false}}},
        {"a negative duration too", -2.0f, 0.0f, 0.8f, {{0.0f, 0.8f, true}}},
        {"a duration too short to divide by", 1e-39f, 0.0f, 1.0f, {{0.5f, 1.0f, true}}},
        {"no number ends in colour", kNaN, kNaN, kNaN, {{0.5f, 0.0f, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EffectTree tree;
        EffectGrayscale effect(tree.root, c.duration, c.start, c.end, 0.7f);
        EXPECT_TRUE(effect.switchesShader);
        EXPECT_EQ(effect.GetShaderID(), 28);
        for (const Step& step : c.steps)
        {
            RunTo(effect, step.t);
            EXPECT_NEAR(FloatOf(*tree.deep, A::kGrayScaleLerp), step.lerp, 1e-5f) << "at " << step.t;
            // The lightness is not blended: it keeps the 0.7 given to the constructor at each
            // step.
            EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kGrayScaleLightness), 0.7f);
            EXPECT_EQ(effect.IsActive(), step.active) << "at " << step.t;
        }
    }
}

// The reveal climbs each unit in its first tenth and holds the rest of it; it ends at the top.
TEST(ShadingEffectsTest, FadeUpClimbsUnitByUnitAndEndsAtTheTop)
{
    EffectTree tree(0.0f, 3.0f);
    EffectFadeUp effect(tree.root, 3.0f);
    EXPECT_EQ(effect.GetShaderID(), 50);
    EXPECT_TRUE(effect.switchesShader);
    // The height of 3 units divided by 3 seconds.
    EXPECT_FLOAT_EQ(effect.rate, 1.0f);
    struct Step
    {
        float t;
        float height;
        bool active;
    };
    // At one unit per second each climb takes 0.1 s. Time 0.05 is half of the first climb, so 0.5;
    // time 1.05 is half of the second, so 1.5. The third climb is finished at 2.1, and the effect
    // ends there without waiting for the full 3 seconds.
    for (const Step& step :
         {Step{0.05f, 0.5f, true}, Step{0.1f, 1.0f, true}, Step{1.0f, 1.0f, true}, Step{1.05f, 1.5f, true},
          Step{1.1f, 2.0f, true}, Step{2.0f, 2.0f, true}, Step{2.1f, 3.0f, false}})
    {
        RunTo(effect, step.t);
        EXPECT_NEAR(FloatOf(*tree.deep, A::kFadeUpHeight), step.height, 1e-4f) << "at " << step.t;
        EXPECT_EQ(effect.IsActive(), step.active) << "at " << step.t;
    }
    effect.Shutdown();
    // Shutdown sets the height back to 0 although the reveal had reached the top.
    EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kFadeUpHeight), 0.0f);
}

TEST(ShadingEffectsTest, FadeUpRangeStartsFromZeroAndATimeWithoutLengthRevealsAtOnce)
{
    {
        // Geometry above the ground still reveals from 0.
        EffectTree tree(2.0f, 4.0f);
        EffectFadeUp effect(tree.root, 2.0f);
        EXPECT_FLOAT_EQ(effect.minY, 0.0f);
        EXPECT_FLOAT_EQ(effect.maxY, 4.0f);
        // Four units, from 0 to 4, in 2 seconds. Measured from the geometry's own bottom at 2 it
        // would be 1.
        EXPECT_FLOAT_EQ(effect.rate, 2.0f);
    }
    // Zero, negative, NaN and a length so small that 4 units divided by it overflow a float all
    // take the same path.
    for (float time : {0.0f, -1.0f, kNaN, 1e-39f})
    {
        SCOPED_TRACE(time);
        EffectTree tree(-1.0f, 3.0f);
        EffectFadeUp effect(tree.root, time);
        // A single frame with no time in it is enough to reach the top at 3 and end.
        effect.Run(0.0f);
        effect.PreProcess();
        EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kFadeUpHeight), 3.0f);
        EXPECT_FALSE(effect.IsActive());
    }
}

TEST(ShadingEffectsTest, ShadowTerrainStepsOncePerFrameToItsTarget)
{
    EffectTree tree;
    {
        // The third argument acts as the step per frame and the last as the target.
        EffectShadowTerrain darken(tree.root, 0.25f, 0.25f, 0.4f);
        EXPECT_FALSE(darken.switchesShader);
        // From full light at 1 the steps give 0.75 and 0.5. The next would give 0.25, below the
        // target, so it stops at 0.4.
        for (float expected : {0.75f, 0.5f, 0.4f})
        {
            ASSERT_TRUE(darken.IsActive());
            // The step does not follow the frame time.
            darken.Run(0.9f);
            darken.PreProcess();
            EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kShadowTerrain), expected);
            EXPECT_FLOAT_EQ(FloatOf(*tree.deep, A::kShadowTerrain), expected);
            EXPECT_TRUE(BoolOf(*tree.deep, A::kShadowTerrainOn));
        }
        EXPECT_FALSE(darken.IsActive()) << "ends in the third frame";
    }
    // Takes up the 0.4 that the first effect left on the tree: 0.4 plus 0.3 is 0.7, and one more
    // step reaches 1.
    EffectShadowTerrain lighten(tree.root, 0.25f, 0.3f, 1.0f);
    for (float expected : {0.7f, 1.0f})
    {
        ASSERT_TRUE(lighten.IsActive());
        // A frame time of 0.01 moves the value by a full step, just as 0.9 did above.
        lighten.Run(0.01f);
        lighten.PreProcess();
        EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kShadowTerrain), expected);
    }
    EXPECT_FALSE(lighten.IsActive());
    // The attribute stays on the geometry and only its value turns false.
    EXPECT_TRUE(HasBool(*tree.top, A::kShadowTerrainOn));
    EXPECT_FALSE(BoolOf(*tree.top, A::kShadowTerrainOn)) << "back at full light the shadow is off";
}
