#include "EffectTestTree.h"
#include "EffectWorld.h"

#include "kynrender/EffectCheapDropShadow.h"
#include "kynrender/EffectColorGlow.h"
#include "kynrender/EffectFade.h"
#include "kynrender/EffectProceduralServices.h"
#include "kynrender/EffectTextureProjection.h"
#include "kynrender/ShaderCommon.h"
#include "kynrender/ShaderObjectData.h"

#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/ProceduralShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using A = EffectAttributes;
constexpr KYNOBJID kPlayer = 42;

// Lightness of the glow after each frame of frameTime, frames counted from the effect's start.
std::vector<float> GlowAt(EffectColorGlow& glow, NiGeometry& geometry, float frameTime, int frames)
{
    std::vector<float> seen;
    for (int i = 0; i < frames; ++i)
    {
        glow.Run(frameTime);
        glow.PreProcess();
        seen.push_back(FloatOf(geometry, A::kGlowLightness));
    }
    return seen;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4f) << "frame " << i + 1;
}
} // namespace

class ColorGlowTest : public ::testing::Test
{
protected:
    EffectWorld world;
    EffectTree tree;
};

// effectTime 1 and delay 0.5: rest, rise to the peak at 1.5 s, fall to rest at 2.5 s, then again.
TEST_F(ColorGlowTest, PulsesRiseAndFallAfterTheirDelay)
{
    EffectColorGlow glow(tree.root, 1.0f, 0.5f, NiColorA(0, 1, 0, 1), 0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(glow.switchesShader);
    EXPECT_EQ(glow.GetShaderID(), 27);
    EXPECT_EQ(glow.blinksLeft, 0);
    ExpectNear(GlowAt(glow, *tree.deep, 0.5f, 9), {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.5f, 1.0f, 0.5f});
    EXPECT_EQ(ColorOf(*tree.top, A::kGlowColor), NiColorA(0, 1, 0, 1));
    glow.Shutdown();
    EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kGlowLightness), 0.0f);
}

// Two blinks of 0.6 s (0.1 s up, 0.3 s held, 0.2 s down), then pulses; out of range and back the blinks
// start again.
TEST_F(ColorGlowTest, BlinksTwiceThenPulsesAndBlinksAgainAfterLeavingRange)
{
    world.localPlayer = kPlayer;
    world.positions[kPlayer] = NiPoint3(5, 0, 0);
    EffectColorGlow glow(tree.root, 1.0f, 0.0f, NiColorA(1, 1, 1, 1), 0.0f, 1.0f, 10.0f, 0.6f);
    EXPECT_EQ(glow.blinksLeft, 2);
    // Frame lengths that land at 0.05, 0.25, 0.45 and 0.55 s into a blink and then just past its end.
    const std::vector<float> frames = {0.05f, 0.2f, 0.2f, 0.1f, 0.06f};
    const std::vector<float> blink = {0.5f, 1.0f, 0.75f, 0.25f, 0.0f};
    for (int left : {1, 0})
    {
        SCOPED_TRACE(left);
        std::vector<float> seen;
        for (float frame : frames)
            seen.push_back(GlowAt(glow, *tree.top, frame, 1).front());
        ExpectNear(seen, blink);
        EXPECT_EQ(glow.blinksLeft, left);
    }
    // Then it pulses.
    ExpectNear(GlowAt(glow, *tree.top, 0.25f, 2), {0.25f, 0.5f});

    // 12 units away is out of a range of 10: no glow, and the blinks are armed again.
    world.positions[kPlayer] = NiPoint3(12, 0, 0);
    ExpectNear(GlowAt(glow, *tree.top, 0.25f, 3), {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(glow.elapsed, 0.0f);
    EXPECT_EQ(glow.blinksLeft, 2);
    world.positions[kPlayer] = NiPoint3(0, 9, 0);
    ExpectNear(GlowAt(glow, *tree.top, 0.05f, 2), {0.5f, 1.0f});
}

TEST_F(ColorGlowTest, WithoutAPlayerTheRangeIsIgnoredAndAPulseOfNoLengthRests)
{
    {
        EffectColorGlow glow(tree.root, 1.0f, 0.0f, NiColorA(), 0.0f, 1.0f, 10.0f, 0.0f);
        ExpectNear(GlowAt(glow, *tree.top, 0.5f, 1), {0.5f});
    }
    EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kGlowLightness), 0.0f) << "destruction leaves no glow";
    for (float time : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(time);
        EffectColorGlow glow(tree.root, time, 0.0f, NiColorA(), 0.2f, 1.0f, 0.0f, 0.0f);
        ExpectNear(GlowAt(glow, *tree.top, 0.3f, 3), {0.2f, 0.2f, 0.2f});
    }
}

class DropShadowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object->SetTranslate(3, 10, 4);
        object->Update(0.0f);
        object->SetRenderRecord(new ShaderObjectData);
    }
    EffectWorld world;
    NiNodePtr object = new NiNode;
};

TEST_F(DropShadowTest, TheSquareSitsOnTheGroundFoundWithinTheRayAndCarriesTheFade)
{
    EffectCheapDropShadow shadow(object, 0.0f);
    EXPECT_FLOAT_EQ(shadow.rayLength, 20.0f);
    shadow.PreProcess();
    ASSERT_TRUE(shadow.initialised);
    ASSERT_EQ(world.rays.size(), 1u);
    EXPECT_EQ(world.rays[0].from, NiPoint3(3, 11, 4));
    EXPECT_EQ(world.rays[0].to, NiPoint3(3, -10, 4));
    EXPECT_EQ(world.rays[0].collisionInfo, 0x04100543u);
    // The square is handed to the pipe in its pass, with the shadow texture asked for.
    auto added = world.render.Posted<RenderAddObjectMsg>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->shaderType, 74);
    EXPECT_EQ(added[0]->node, shadow.strip->GetNode());
    ASSERT_EQ(world.textureRequests.size(), 1u);
    EXPECT_EQ(world.textureRequests[0].fileName, "textures/mannik/dropshadow.dds");
    EXPECT_EQ(shadow.strip->GetNode()->GetTranslate(), NiPoint3(3, 0.05f, 4));
    EXPECT_EQ(shadow.strip->GetNode()->GetScale(), 7.5f);
    EXPECT_FALSE(shadow.strip->IsHidden());

    // An object at alpha 0.5 gives its shadow that alpha.
    NiTriStrips* square = shadow.strip->GetStrip();
    square->AddExtraData(new NiFloatExtraData(1.0f, A::kFadeAlpha));
    ShaderObjectData::Get(object)->m_fFade = 0.5f;
    shadow.PreProcess();
    EXPECT_FLOAT_EQ(FloatOf(*square, A::kFadeAlpha), 0.5f);

    // Over a gap deeper than the ray the shadow goes; a hidden object casts none; back over the ground it
    // comes again.
    world.floorHeight = -10.5f;
    shadow.PreProcess();
    EXPECT_TRUE(shadow.strip->IsHidden());
    world.floorHeight = 0.0f;
    object->SetAppCulled(true);
    shadow.PreProcess();
    EXPECT_TRUE(shadow.strip->IsHidden());
    EXPECT_EQ(world.rays.size(), 3u) << "a hidden object casts no ray";
    object->SetAppCulled(false);
    shadow.PreProcess();
    EXPECT_FALSE(shadow.strip->IsHidden());
    EXPECT_EQ(world.render.Posted<RenderAddObjectMsg>().size(), 1u) << "shown and hidden, not re-added";

    world.CompleteNextTexture();
    EXPECT_EQ(EffectProceduralServices::Get().GetPendingTextureCount(), 0u);
}

TEST_F(DropShadowTest, ALongerRayReachesDeeperAndTheSquareLeavesThePipeWithTheEffect)
{
    world.floorHeight = -25.0f;
    {
        EffectCheapDropShadow shadow(object, 40.0f);
        shadow.PreProcess();
        EXPECT_EQ(world.rays.back().to, NiPoint3(3, -30, 4));
        EXPECT_FALSE(shadow.strip->IsHidden());
        EXPECT_EQ(shadow.strip->GetNode()->GetTranslate(), NiPoint3(3, -24.95f, 4));
    }
    EXPECT_EQ(world.render.Posted<RenderRemoveObjectMsg>().size(), 1u);
    // The strip that asked is gone; its texture arriving later reaches nothing.
    EXPECT_TRUE(world.CompleteNextTexture());
}

// The shadow keeps the square's fade attribute from frame to frame: it follows an attribute put on later,
// one taken off and replaced, one taken off for good, a clearing of all, and the square of a rebuilt strip; a
// fade that is no number is never written.
TEST_F(DropShadowTest, TheFadeReachesTheAttributeTheSquareHoldsNowThroughReplacementsAndRebuilds)
{
    EffectCheapDropShadow shadow(object, 0.0f);
    ShaderObjectData* record = ShaderObjectData::Get(object);
    shadow.PreProcess();
    NiTriStrips* square = shadow.strip->GetStrip();
    EXPECT_EQ(square->GetExtraData(A::kFadeAlpha), nullptr) << "a missing attribute is not made";

    square->AddExtraData(new NiFloatExtraData(1.0f, A::kFadeAlpha));
    record->m_fFade = 0.4f;
    shadow.PreProcess();
    EXPECT_FLOAT_EQ(FloatOf(*square, A::kFadeAlpha), 0.4f);

    record->m_fFade = std::numeric_limits<float>::quiet_NaN();
    shadow.PreProcess();
    EXPECT_FLOAT_EQ(FloatOf(*square, A::kFadeAlpha), 0.4f);

    square->RemoveExtraData(A::kFadeAlpha);
    square->AddExtraData(new NiFloatExtraData(1.0f, A::kFadeAlpha));
    record->m_fFade = 0.3f;
    shadow.PreProcess();
    EXPECT_FLOAT_EQ(FloatOf(*square, A::kFadeAlpha), 0.3f) << "the replacement";

    // An attribute taken off with nothing in its place is no longer written; one put on after every extra
    // datum was cleared is.
    NiFloatExtraDataPtr taken = NiDynamicCast<NiFloatExtraData>(square->GetExtraData(A::kFadeAlpha));
    square->RemoveExtraData(A::kFadeAlpha);
    record->m_fFade = 0.7f;
    shadow.PreProcess();
    EXPECT_FLOAT_EQ(taken->GetValue(), 0.3f) << "the attribute taken off";
    square->AddExtraData(taken);
    square->RemoveAllExtraData();
    shadow.PreProcess();
    square->AddExtraData(new NiFloatExtraData(1.0f, A::kFadeAlpha));
    record->m_fFade = 0.6f;
    shadow.PreProcess();
    EXPECT_FLOAT_EQ(FloatOf(*square, A::kFadeAlpha), 0.6f) << "put on after a clearing";
    EXPECT_FLOAT_EQ(taken->GetValue(), 0.3f) << "the cleared attribute";

    shadow.strip->Shutdown();
    ASSERT_TRUE(shadow.strip->Build(0, EffectCheapDropShadow::kSide, NiPoint3::ZERO, NiPoint3::UNIT_Y,
                                    EffectCheapDropShadow::kTexture, NiColorA(1, 1, 1, 1)));
    NiTriStrips* rebuilt = shadow.strip->GetStrip();
    ASSERT_NE(rebuilt, nullptr);
    rebuilt->AddExtraData(new NiFloatExtraData(1.0f, A::kFadeAlpha));
    record->m_fFade = 0.2f;
    shadow.PreProcess();
    EXPECT_FLOAT_EQ(FloatOf(*rebuilt, A::kFadeAlpha), 0.2f) << "the rebuilt strip's square";
    EXPECT_EQ(shadow.strip->GetNode()->GetWorldTranslate(), NiPoint3(3, 0.05f, 4))
        << "the rebuilt strip is placed again";
    while (world.CompleteNextTexture())
    {
    }
}

// The fade goes straight to the square's own attribute only while the square is the strip node's one child;
// with the square taken off (its slot left empty), another child in its slot, a second child beside it or the
// square moved under another node, the fade reaches whatever carries the attribute under the strip node now,
// as a walk by name finds it.
TEST_F(DropShadowTest, TheFadeFollowsWhatTheStripNodeHoldsAsItsChildrenChange)
{
    EffectCheapDropShadow shadow(object, 0.0f);
    ShaderObjectData* record = ShaderObjectData::Get(object);
    shadow.PreProcess();
    NiNode* node = shadow.strip->GetNode();
    NiTriStripsPtr square = shadow.strip->GetStrip();
    square->AddExtraData(new NiFloatExtraData(1.0f, A::kFadeAlpha));
    NiTriStripsPtr beside = ProceduralShapes::BuildSquareStrip(1.0f, NiPoint3::ZERO, NiPoint3::UNIT_Y,
                                                               NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    beside->AddExtraData(new NiFloatExtraData(1.0f, A::kFadeAlpha));
    struct Step
    {
        const char* name;
        std::function<void()> change;
        float fade;
        float squareFade;
        float besideFade;
    };
    NiNodePtr elsewhere = new NiNode;
    const Step steps[] = {
        {"the one square", [] {}, 0.9f, 0.9f, 1.0f},
        {"the square taken off, its slot left empty", [&] { node->DetachChild(square); }, 0.8f, 0.9f, 1.0f},
        {"another child in the empty slot", [&] { node->AttachChild(beside, true); }, 0.7f, 0.9f, 0.7f},
        {"the square back in the slot",
         [&]
         {
             node->DetachChild(beside);
             node->AttachChild(square, true);
         },
         0.6f, 0.6f, 0.7f},
        {"a second child beside it", [&] { node->AttachChild(beside); }, 0.5f, 0.5f, 0.5f},
        {"the square moved under another node", [&] { elsewhere->AttachChild(square); }, 0.4f, 0.5f, 0.4f},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change();
        record->m_fFade = step.fade;
        shadow.PreProcess();
        EXPECT_FLOAT_EQ(FloatOf(*square, A::kFadeAlpha), step.squareFade);
        EXPECT_FLOAT_EQ(FloatOf(*beside, A::kFadeAlpha), step.besideFade);
    }
    while (world.CompleteNextTexture())
    {
    }
}

// The square is placed anew whenever the object, the ground under it or the square's parent changes, and
// stays put, in the world too, while nothing does.
TEST_F(DropShadowTest, TheSquareFollowsTheObjectTheGroundAndItsParent)
{
    EffectCheapDropShadow shadow(object, 0.0f);
    NiNode* square = shadow.strip->GetNode();
    NiNodePtr parent = new NiNode;
    parent->SetTranslate(0, 1, 0);
    parent->Update(0.0f);
    struct Step
    {
        const char* name;
        NiPoint3 objectAt;
        float floorHeight;
        bool parented;
        NiPoint3 worldAt;
    };
    const Step steps[] = {
        {"first frame", {3, 10, 4}, 0.0f, false, {3, 0.05f, 4}},
        {"still", {3, 10, 4}, 0.0f, false, {3, 0.05f, 4}},
        {"object moved", {5, 10, 4}, 0.0f, false, {5, 0.05f, 4}},
        {"ground raised", {5, 10, 4}, 2.0f, false, {5, 2.05f, 4}},
        {"hung under a parent", {5, 10, 4}, 2.0f, true, {5, 3.05f, 4}},
        {"taken down again", {5, 10, 4}, 2.0f, false, {5, 2.05f, 4}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        object->SetTranslate(step.objectAt);
        object->Update(0.0f);
        world.floorHeight = step.floorHeight;
        shadow.strip->SetParent(step.parented ? parent.data() : nullptr);
        shadow.PreProcess();
        const NiPoint3 kCenter = square->GetWorldBound().GetCenter();
        EXPECT_NEAR((square->GetWorldTranslate() - step.worldAt).Length(), 0.0f, 1e-5f);
        EXPECT_NEAR((kCenter - step.worldAt).Length(), 0.0f, 1e-5f) << "the bound moves with it";
    }
    while (world.CompleteNextTexture())
    {
    }
}

// While the physics vouches that nothing a ray could meet changed since the ray down was answered, and the
// object stands where it stood, the shadow does not ask again and keeps its place; any change in the physics,
// in place edits, or a move of the object makes it ask, and the square follows the new answer.
TEST_F(DropShadowTest, TheGroundIsAskedForAgainOnlyOnceThePhysicsOrTheObjectChanged)
{
    world.vouchesForMemos = true;
    EffectCheapDropShadow shadow(object, 0.0f);
    NiNode* square = shadow.strip->GetNode();
    struct Step
    {
        const char* name;
        std::function<void(EffectWorld&, NiNode&)> change;
        bool asks;
        float groundAt;
        bool shown;
    };
    const Step steps[] = {
        {"first frame", [](EffectWorld&, NiNode&) {}, true, 0.0f, true},
        {"still", [](EffectWorld&, NiNode&) {}, false, 0.0f, true},
        {"the ground raised unseen by the physics", [](EffectWorld& w, NiNode&) { w.floorHeight = 2.0f; },
         false, 0.0f, true},
        {"a change in the physics", [](EffectWorld&, NiNode&) { hkpRayEpoch::note(); }, true, 2.0f, true},
        {"the ground gone, edited in place",
         [](EffectWorld& w, NiNode&)
         {
             w.floorHeight.reset();
             hkpQueryEdits::note();
         },
         true, 2.0f, false},
        {"still without ground", [](EffectWorld&, NiNode&) {}, false, 2.0f, false},
        {"the ground back, unseen", [](EffectWorld& w, NiNode&) { w.floorHeight = 1.0f; }, false, 2.0f,
         false},
        {"the object moved",
         [](EffectWorld&, NiNode& o)
         {
             o.SetTranslate(5, 10, 4);
             o.Update(0.0f);
         },
         true, 1.0f, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const size_t asked = world.rays.size();
        step.change(world, *object);
        shadow.PreProcess();
        EXPECT_EQ(world.rays.size() > asked, step.asks);
        EXPECT_EQ(!shadow.strip->IsHidden(), step.shown);
        if (step.shown)
        {
            EXPECT_EQ(square->GetWorldTranslate().y, step.groundAt + 0.05f);
            EXPECT_EQ(square->GetWorldTranslate().x, object->GetWorldTranslate().x);
        }
    }
    while (world.CompleteNextTexture())
    {
    }
}

// In a kind's frame the shadow casts no ray once nothing changes, and each change it rests on makes it look
// again: the object moved (itself or under a moving parent), hidden and shown, the ground
// changed in the physics or edited in place, and a fade of the object set by an effect under another root.
TEST_F(DropShadowTest, ARestingShadowInAKindsWalkFollowsEveryChangeItRestsOn)
{
    world.vouchesForMemos = true;
    auto fadeKind = std::make_unique<ShaderCommon>();
    auto kind = std::make_unique<ShaderCommon>();
    // The root's display node stays shown: a hidden display node keeps every effect of the root from its
    // work.
    NiNodePtr display = new NiNode;
    SubmittedRoot& fadeEntry = fadeKind->AddRoot(0, display, object);
    SubmittedRoot& entry = kind->AddRoot(0, display, object);
    auto made = std::make_unique<EffectCheapDropShadow>(object, 0.0f);
    EffectCheapDropShadow* shadow = made.get();
    kind->AddEffect(entry, std::move(made));
    NiNodePtr parent = new NiNode;
    auto frame = [&]
    {
        fadeKind->UpdateFrame(0.1f);
        kind->UpdateFrame(0.1f);
    };
    // The floor moved (or gone) as the physics tells it: by a change it counts, or by an edit in place.
    auto ground = [&](std::optional<float> fHeight, bool bInPlace)
    {
        world.floorHeight = fHeight;
        bInPlace ? hkpQueryEdits::note() : hkpRayEpoch::note();
    };
    auto fadeTo = [&](float fAlpha)
    { fadeKind->AddEffect(fadeEntry, std::make_unique<EffectFade>(object, fAlpha, fAlpha, 0.0f, 0.0f)); };
    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool asks;
        bool shown;
        NiPoint3 at;
        float fade;
    };
    const Step steps[] = {
        {"first frame", [] {}, true, true, {3, 0.05f, 4}, 1.0f},
        {"still", [] {}, false, true, {3, 0.05f, 4}, 1.0f},
        {"the object moved",
         [&]
         {
             object->SetTranslate(5, 10, 4);
             object->Update(0.0f);
         },
         true,
         true,
         {5, 0.05f, 4},
         1.0f},
        {"the ground raised, a change in the physics",
         [&] { ground(2.0f, false); },
         true,
         true,
         {5, 2.05f, 4},
         1.0f},
        {"the ground gone, edited in place",
         [&] { ground(std::nullopt, true); },
         true,
         false,
         {5, 2.05f, 4},
         1.0f},
        {"the ground back, a change in the physics",
         [&] { ground(1.0f, false); },
         true,
         true,
         {5, 1.05f, 4},
         1.0f},
        {"the object hidden", [&] { object->SetAppCulled(true); }, false, false, {5, 1.05f, 4}, 1.0f},
        {"the object shown", [&] { object->SetAppCulled(false); }, false, true, {5, 1.05f, 4}, 1.0f},
        {"hung under a parent that moves",
         [&]
         {
             parent->AttachChild(object);
             parent->SetTranslate(2, 0, 0);
             parent->Update(0.0f);
         },
         true,
         true,
         {7, 1.05f, 4},
         1.0f},
        {"faded by an effect under another root", [&] { fadeTo(0.5f); }, false, true, {7, 1.05f, 4}, 0.5f},
        {"whole again", [&] { fadeTo(1.0f); }, false, true, {7, 1.05f, 4}, 1.0f},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const size_t asked = world.rays.size();
        step.change();
        frame();
        EXPECT_EQ(world.rays.size() > asked, step.asks);
        EXPECT_EQ(!shadow->strip->IsHidden(), step.shown);
        if (step.shown)
        {
            EXPECT_EQ(shadow->strip->GetNode()->GetWorldTranslate(), step.at);
        }
        NiTriStrips* square = shadow->strip->GetStrip();
        if (square->GetExtraData(A::kFadeAlpha) == nullptr)
        {
            square->AddExtraData(new NiFloatExtraData(1.0f, A::kFadeAlpha));
        }
        EXPECT_FLOAT_EQ(FloatOf(*square, A::kFadeAlpha), step.fade);
        // Nothing changes over the next frames: no ray, and the shadow rests (while its fade is whole).
        frame();
        frame();
        EXPECT_EQ(shadow->Rests(), step.fade == 1.0f);
    }
    EXPECT_EQ(world.rays.size(), 6u);
    while (world.CompleteNextTexture())
    {
    }
    kind.reset();
    fadeKind.reset();
}

// A shadow at rest (its ray memo holds, nothing moved) still runs in every frame of a kind's walk: its time
// goes on.
TEST_F(DropShadowTest, AShadowAtRestStillRunsInEveryFrameOfAKindsWalk)
{
    world.vouchesForMemos = true;
    auto kind = std::make_unique<ShaderCommon>();
    NiNodePtr display = new NiNode;
    SubmittedRoot& entry = kind->AddRoot(0, display, object);
    auto made = std::make_unique<EffectCheapDropShadow>(object, 0.0f);
    EffectCheapDropShadow* shadow = made.get();
    kind->AddEffect(entry, std::move(made));
    for (int frame = 0; frame < 5; ++frame)
        kind->UpdateFrame(0.1f);
    EXPECT_TRUE(shadow->Rests());
    EXPECT_NEAR(shadow->elapsed, 0.5f, 1e-5f);
    while (world.CompleteNextTexture())
    {
    }
    kind.reset();
}

class TextureProjectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object->SetTranslate(10, 0, 0);
        NiMatrix3 turn;
        turn.MakeYRotation(1.0f);
        object->SetRotate(turn);
        object->Update(0.0f);
        offset.MakeIdentity();
        offset.m_Translate = NiPoint3(0, 5, 0);
        frustum = NiFrustum(-1, 1, 1, -1, 1, 100, true);
    }
    EffectWorld world;
    NiNodePtr object = new NiNode;
    NiTransform offset;
    NiFrustum frustum;
};

TEST_F(TextureProjectionTest, TheProjectorIsMadeOnTheFirstFrameFollowsByItsFlagsAndGoesAtShutdown)
{
    struct Case
    {
        bool position;
        bool rotation;
        NiPoint3 at;
    };
    for (const Case& c :
         {Case{true, true, {10, 5, 0}}, Case{false, false, {0, 5, 0}}, Case{true, false, {10, 5, 0}}})
    {
        SCOPED_TRACE(testing::Message() << c.position << c.rotation);
        world.projectorsAdded.clear();
        world.projectorUpdates.clear();
        world.render.posted.clear();
        {
            EffectTextureProjection projection(object, offset, frustum, nullptr, u"textures/fx/ring.dds",
                                               c.position, c.rotation, false);
            projection.PreProcess();
            ASSERT_EQ(world.projectorsAdded.size(), 1u);
            EXPECT_EQ(world.projectorsAdded[0].textureName, u"textures/fx/ring.dds");
            EXPECT_FALSE(world.projectorsAdded[0].terrainOnly);
            EXPECT_EQ(world.projectorsAdded[0].frustum, frustum);
            EXPECT_TRUE(world.projectorUpdates.empty()) << "nothing else in the first frame";
            const int32_t handle = projection.projectorHandle;
            // Wherever the object goes.
            object->SetTranslate(-20, 3, 0);
            object->Update(0.0f);
            projection.PreProcess();
            ASSERT_EQ(world.projectorUpdates.size(), 1u);
            const RenderUpdateProjectorMsg& update = world.projectorUpdates[0];
            EXPECT_EQ(update.handle, handle);
            const NiPoint3 expected = c.position ? NiPoint3(-20, 8, 0) : c.at;
            EXPECT_EQ(update.camera->GetTranslate(), expected);
            EXPECT_EQ(update.camera->GetRotate() == object->GetWorldRotate(), c.rotation);
            object->SetTranslate(10, 0, 0);
            object->Update(0.0f);
        }
        auto removed = world.render.Posted<RenderRemoveProjectorMsg>();
        ASSERT_EQ(removed.size(), 1u);
        EXPECT_FLOAT_EQ(world.render.posted[0].first, 0.01f);
        EXPECT_EQ(world.projectorsAdded.size(), 1u);
    }
    // A projection of a texture property hands that very property over, its settings with it.
    {
        world.projectorsAdded.clear();
        NiTexturingPropertyPtr property =
            new NiTexturingProperty(NiSourceTexture::Create(new NiPixelData(1, 1)));
        property->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
        EffectTextureProjection textured(object, offset, frustum, property, u"", true, true, false);
        textured.PreProcess();
        ASSERT_EQ(world.projectorsAdded.size(), 1u);
        EXPECT_EQ(world.projectorsAdded[0].texture, property);
    }
    // A projection that never ran made no projector and removes none.
    world.render.posted.clear();
    {
        EffectTextureProjection idle(object, offset, frustum, nullptr, u"x.dds", true, true, true);
    }
    EXPECT_TRUE(world.render.posted.empty());
}
