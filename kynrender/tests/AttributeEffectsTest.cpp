/*
 * Checks two effects that write attributes onto the geometry of a node tree: a timed stretch and a
 * pulsing glow. Most tests drive an effect frame by frame, with Run taking the frame's time and
 * PreProcess following it, then read the attribute back from the tree or look at fields such as
 * elapsed and phaseTime. The last test goes through the factory instead and traces message values
 * to constructor arguments.
 */
#include "EffectTestTree.h"

#include "kynrender/GlowPulseEffect.h"
#include "kynrender/NonUniformScaleEffect.h"
#include "kynrender/RenderEffectFactory.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiFloatsExtraData.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTriShape.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
// A missing attribute, or one without exactly three floats, comes back as -1 on each axis. No
// expected scale is negative, so such a geometry fails the comparison.
std::array<float, 3> ScaleOf(NiGeometry& geometry)
{
    auto* entry = NiDynamicCast<NiFloatsExtraData>(geometry.GetExtraData(NonUniformScaleEffect::kAttribute));
    if (entry == nullptr || entry->GetArraySize() != 3)
        return {-1, -1, -1};
    return {entry->GetValue(0), entry->GetValue(1), entry->GetValue(2)};
}

float LightnessOf(NiGeometry& geometry)
{
    return FloatOf(geometry, GlowPulseEffect::kLightnessAttribute);
}
} // namespace

TEST(NonUniformScaleEffectTest, FollowsTheTimelineOfEachShape)
{
    // The effects fade in over fadeIn seconds, hold for 2 s and fade out over 1 s, with the target
    // (2, 1, 1). Type 0 at 0.5 s of a 1 s fade-in gives (1, 0.5, 0.5), so the fade starts from
    // zero, not from the neutral scale. Type 1 reaches that half after 0.25 s and type 2 after
    // 0.125 s, while type 7 shows the full target at both times tested.
    struct Case
    {
        uint32_t type;
        float fadeIn;
        float t;
        std::array<float, 3> expected;
        bool active;
    };
    const std::vector<Case> cases = {
        {0, 1.0f, 0.5f, {1.0f, 0.5f, 0.5f}, true},
        {0, 1.0f, 2.0f, {2.0f, 1.0f, 1.0f}, true},
        {0, 1.0f, 3.5f, {1.0f, 0.5f, 0.5f}, true},
        {0, 1.0f, 4.0f, {1.0f, 1.0f, 1.0f}, false},
        {1, 1.0f, 0.25f, {1.0f, 0.5f, 0.5f}, true},
        {2, 1.0f, 0.125f, {1.0f, 0.5f, 0.5f}, true},
        {7, 1.0f, 0.5f, {2.0f, 1.0f, 1.0f}, true},
        {7, 1.0f, 3.5f, {2.0f, 1.0f, 1.0f}, true},
        // An empty fade-in is over at once rather than giving 0 / 0 at t = 0.
        {0, 0.0f, 0.0f, {2.0f, 1.0f, 1.0f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " fade-in " << c.fadeIn << " at " << c.t);
        EffectTree tree;
        NonUniformScaleEffect effect(tree.root, c.type, c.fadeIn, 2.0f, 1.0f, 2.0f, 1.0f, 1.0f);
        RunTo(effect, c.t);
        for (NiGeometry* geometry : {static_cast<NiGeometry*>(tree.top), static_cast<NiGeometry*>(tree.deep)})
        {
            const std::array<float, 3> scale = ScaleOf(*geometry);
            for (size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(scale[i], c.expected[i], 1e-3f) << geometry->GetName() << " axis " << i;
        }
        EXPECT_EQ(effect.IsActive(), c.active);
    }
}

TEST(NonUniformScaleEffectTest, FrameTimesAdvanceAtMostASecondAndTheEndLeavesTheNeutralScale)
{
    EffectTree tree;
    {
        NonUniformScaleEffect effect(tree.root, 0, 1.0f, 2.0f, 1.0f, 2.0f, 1.0f, 1.0f);
        effect.Run(0.5f);
        effect.PreProcess();
        effect.Run(0.0f);
        effect.PreProcess();
        EXPECT_FLOAT_EQ(effect.elapsed, 0.5f);
        EXPECT_FLOAT_EQ(ScaleOf(*tree.top)[0], 1.0f);
        // A frame of 3.5 s counts as 1 s, so elapsed goes from 0.5 to 1.5 and the effect is in its
        // hold. Unclamped, it would reach 4 s, the end of the timeline.
        effect.Run(3.5f);
        EXPECT_FLOAT_EQ(effect.elapsed, 1.5f);
        effect.PreProcess();
        EXPECT_FLOAT_EQ(ScaleOf(*tree.top)[0], 2.0f);
        // A value another writer left is overwritten.
        effect.currentScale = {};
    }
    // Removed before its end: the destructor leaves the neutral scale.
    EXPECT_EQ(ScaleOf(*tree.deep), (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
}

TEST(GlowPulseEffectTest, PulsesRampFromTheFirstToTheLastDurations)
{
    EffectTree tree;
    // The first pulse is 1 s on and 1 s off, the last 0.5 s each. The count 2.9 is cut to 2, so
    // the length falls from 2 s to 1 s in two steps of 0.5 s.
    GlowPulseEffect effect(tree.root, 1.0f, 1.0f, 0.5f, 0.5f, 2.9f, 0.8f, NiColorA(1, 0.5f, 0, 1));
    EXPECT_EQ(effect.rampPulses, 2u);
    EXPECT_TRUE(effect.switchesShader);
    EXPECT_EQ(effect.GetShaderID(), 27);
    // Frames of 1/8 s; the first does not advance the pulse. A pulse restarts where its phase starts anew.
    std::vector<float> restarts;
    float peak = 0.0f;
    float peakAt = -1.0f;
    for (int frame = 1; frame <= 48; ++frame)
    {
        // 1/8 is exact in binary, so the summed times are exact too and the restarts can be
        // compared for equality.
        effect.Run(0.125f);
        const float before = effect.phaseTime;
        effect.PreProcess();
        if (effect.phaseTime < before)
            restarts.push_back(effect.elapsed);
        if (restarts.empty() && LightnessOf(*tree.deep) > peak)
        {
            // The lightness read back belongs to the phase before PreProcess advanced it, hence
            // before and not phaseTime.
            peak = LightnessOf(*tree.deep);
            peakAt = before;
        }
    }
    // The pulses last 2 s, 1.5 s, and from then on 1 s.
    EXPECT_EQ(restarts, (std::vector<float>{2.25f, 3.75f, 4.75f, 5.75f}));
    // The glow peaks at its middle with the peak lightness, in the colour given.
    EXPECT_FLOAT_EQ(peak, 0.8f);
    EXPECT_FLOAT_EQ(peakAt, 0.5f);
    auto* colour = NiDynamicCast<NiColorExtraData>(tree.top->GetExtraData(GlowPulseEffect::kColorAttribute));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetValue(), NiColorA(1, 0.5f, 0, 1));
    EXPECT_TRUE(effect.IsActive());
}

TEST(GlowPulseEffectTest, LightnessAlongOnePulse)
{
    EffectTree tree;
    // Lightness is the peak times a half sine wave over the on time: phase 0.25 of 1 s gives 2 x
    // sin(45 degrees), about 1.414. Phase 1.5 lies in the off time and gives 0.
    GlowPulseEffect effect(tree.root, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 2.0f, NiColorA());
    const std::vector<std::pair<float, float>> points = {{0.0f, 0.0f},
                                                         {0.25f, 2.0f * std::sqrt(0.5f)},
                                                         {0.5f, 2.0f},
                                                         {0.75f, 2.0f * std::sqrt(0.5f)},
                                                         {1.5f, 0.0f}};
    for (const auto& [phase, lightness] : points)
    {
        effect.phaseTime = phase;
        EXPECT_NEAR(effect.CurrentLightness(), lightness, 1e-5f) << "phase " << phase;
    }
    // Without an on time the result must be 0, not the NaN that 0 / 0 would give.
    effect.onTime = 0.0f;
    effect.phaseTime = 0.0f;
    EXPECT_EQ(effect.CurrentLightness(), 0.0f);
}

TEST(GlowPulseEffectTest, ARampBelowZeroOrNotANumberKeepsTheFirstDurations)
{
    // Converting a negative, NaN or too large float to an unsigned integer is undefined in C++, so
    // such counts need a check before any cast.
    for (float pulses : {-1.0f, std::nanf(""), 0.0f})
    {
        EffectTree tree;
        GlowPulseEffect effect(tree.root, 1.0f, 1.0f, 0.5f, 0.5f, pulses, 1.0f, NiColorA());
        EXPECT_EQ(effect.rampPulses, 0u) << pulses;
        // 40 frames make 5 s, enough for two full pulses of 2 s, so a ramp applied at a restart
        // would show.
        for (int frame = 0; frame < 40; ++frame)
        {
            effect.Run(0.125f);
            effect.PreProcess();
        }
        EXPECT_EQ(effect.onTime, 1.0f);
        EXPECT_EQ(effect.offTime, 1.0f);
    }
    EffectTree tree;
    GlowPulseEffect huge(tree.root, 1.0f, 1.0f, 0.5f, 0.5f, 1e20f, 1.0f, NiColorA());
    EXPECT_EQ(huge.rampPulses, 4294967295u);
}

TEST(GlowPulseEffectTest, RemovalLeavesTheGlowDark)
{
    EffectTree tree;
    {
        GlowPulseEffect effect(tree.root, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, NiColorA(1, 1, 1, 1));
        // The first frame does not advance the phase and the lightness lags by one frame, so the
        // glow is still 0 after two frames and first rises in the third.
        for (int frame = 0; frame < 4; ++frame)
        {
            effect.Run(0.125f);
            effect.PreProcess();
        }
        EXPECT_GT(LightnessOf(*tree.top), 0.0f);
        effect.Shutdown();
        EXPECT_EQ(LightnessOf(*tree.top), 0.0f);
        // Applied after Shutdown, so the zeros checked below have to come from the destructor.
        effect.ApplyGlow(tree.root, 0.5f);
    }
    EXPECT_EQ(LightnessOf(*tree.top), 0.0f);
    EXPECT_EQ(LightnessOf(*tree.deep), 0.0f);
}

// The message's fields reach the constructors in the order their meanings need: every field a value of its
// own.
TEST(AttributeEffectFactoryTest, EachMessageFieldFeedsItsOwnArgument)
{
    RenderEffectFactory factory;
    RenderEffectContext context;
    RenderNodeEffectMsg glow;
    // For the glow, fadeStart and delta_darken carry the first on and off times, fadeEnd and
    // delta_lighten the last ones, and effectTime a pulse count, here cut from 5.7 to 5.
    glow.node = new NiNode;
    glow.fadeStart = 1.0f;
    glow.delta_darken = 2.0f;
    glow.fadeEnd = 3.0f;
    glow.delta_lighten = 4.0f;
    glow.effectTime = 5.7f;
    glow.alpha = 6.0f;
    glow.color = NiColorA(0.1f, 0.2f, 0.3f, 0.4f);
    std::unique_ptr<RenderEffect> made = factory.Create(RENDER_EFFECT_GLOW_PULSE, glow, context);
    // Borrowed from made: the second Create below replaces that effect, so pulse must not be used
    // after it.
    auto* pulse = dynamic_cast<GlowPulseEffect*>(made.get());
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->firstOnTime, 1.0f);
    EXPECT_EQ(pulse->firstOffTime, 2.0f);
    EXPECT_EQ(pulse->lastOnTime, 3.0f);
    EXPECT_EQ(pulse->lastOffTime, 4.0f);
    EXPECT_EQ(pulse->rampPulses, 5u);
    EXPECT_EQ(pulse->peakLightness, 6.0f);
    EXPECT_EQ(pulse->glowColor, NiColorA(0.1f, 0.2f, 0.3f, 0.4f));

    RenderNodeEffectMsg scale;
    scale.node = new NiNode;
    // The scale effect's values travel in args by key, the type as an unsigned integer and the
    // rest as floats.
    scale.args.SetUInt32(u"timelineType", 2u);
    const std::pair<const char16_t*, float> floats[] = {{u"fadeInTime", 1.5f},  {u"sustainTime", 2.5f},
                                                        {u"fadeOutTime", 3.5f}, {u"scaleX", 4.5f},
                                                        {u"scaleY", 5.5f},      {u"scaleZ", 6.5f}};
    for (const auto& [key, value] : floats)
        scale.args.SetFloat(key, value);
    made = factory.Create(RENDER_EFFECT_NON_UNIFORM_SCALE, scale, context);
    auto* stretch = dynamic_cast<NonUniformScaleEffect*>(made.get());
    ASSERT_NE(stretch, nullptr);
    EXPECT_EQ(stretch->timelineType, 2u);
    EXPECT_EQ(stretch->fadeInTime, 1.5f);
    EXPECT_EQ(stretch->sustainTime, 2.5f);
    EXPECT_EQ(stretch->fadeOutTime, 3.5f);
    EXPECT_EQ(stretch->targetScale, (std::array<float, 3>{4.5f, 5.5f, 6.5f}));
}
