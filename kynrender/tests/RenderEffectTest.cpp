#include "RenderTestNeighbours.h"

#include "kynrender/EffectEmpty.h"
#include "kynrender/EffectFade.h"
#include "kynrender/EffectFixedShader.h"
#include "kynrender/EffectShaderSwitch.h"
#include "kynrender/ShaderObjectData.h"

#include "platform/engine/NiFloatExtraData.h"
#include "platform/physics/hkpQueryEdits.h"
#include "platform/physics/hkpRayEpoch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using RenderEffects = ShaderFixture;

namespace
{
// What a test effect saw, kept beyond its life.
struct EffectLog
{
    int runs = 0;
    int preProcesses = 0;
    int shutdowns = 0;
    int deleted = 0;
};

class TestEffect final : public RenderEffect
{
public:
    TestEffect(NiNode* node, EffectLog& log, int32_t type, int32_t shaderID = -1)
        : RenderEffect(node), m_log(log), m_type(type), m_shaderID(shaderID)
    {
        switchesShader = shaderID >= 0;
    }
    ~TestEffect() override { ++m_log.deleted; }
    void Run(float frameTime) override
    {
        ++m_log.runs;
        RenderEffect::Run(frameTime);
    }
    void PreProcess() override
    {
        ++m_log.preProcesses;
        if (endInPreProcess)
            active = false;
    }
    void Shutdown() override { ++m_log.shutdowns; }
    int32_t GetType() const override { return m_type; }
    int32_t GetShaderID() const override { return m_shaderID; }

    bool endInPreProcess = false;

private:
    EffectLog& m_log;
    int32_t m_type;
    int32_t m_shaderID;
};

constexpr int32_t kBase = 38;
} // namespace

class RenderEffectRoot : public RenderEffects
{
protected:
    void SetUp() override
    {
        RenderEffects::SetUp();
        root->AttachChild(piece);
        Refresh(root);
        Add(root, kBase, 1, display);
    }
    SubmittedRoot& Entry() { return *manager->GetKind(kBase)->FindObject(root); }
    ShaderCommon& Base() { return *manager->GetKind(kBase); }
    int32_t CurrentKind() { return ShaderObjectData::Get(root)->m_iCurrentKind; }
    std::string Technique()
    {
        return piece->GetActiveMaterial() ? piece->GetActiveMaterial()->GetName() : "";
    }

    // Logs outlive the manager, which ends the effects still listed when the test is over.
    EffectLog a, b, hidden;
    NiNodePtr display = new NiNode;
    NiNodePtr root = new NiNode;
    NiTriShapePtr piece = MakeSquare("piece", 5);
};

TEST_F(RenderEffectRoot, ASecondEffectOfATypeReplacesTheFirst)
{
    EffectLog first, second;
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, first, 3));
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, second, 3));
    EXPECT_EQ(first.shutdowns, 1);
    EXPECT_EQ(first.deleted, 1);
    EXPECT_EQ(second.deleted, 0);
    ASSERT_EQ(Entry().effects.size(), 1u);
    EXPECT_TRUE(Base().RemoveEffectsOfType(Entry(), 3));
    EXPECT_FALSE(Base().RemoveEffectsOfType(Entry(), 3));
    EXPECT_EQ(second.deleted, 1);
}

TEST_F(RenderEffectRoot, ASwitchMovesTheTreeAndItsRemovalRestoresIt)
{
    NiNodePtr part = new NiNode;
    NiTriShapePtr partPiece = MakeSquare("part", 6);
    part->AttachChild(partPiece);
    part->SetSeparatelySubmitted(true);
    root->AttachChild(part);
    Add(part, kBase);

    Base().AddEffect(Entry(), std::make_unique<EffectShaderSwitch>(root, 55));
    EXPECT_EQ(CurrentKind(), 55);
    EXPECT_EQ(ShaderObjectData::Get(part)->m_iCurrentKind, 55);
    EXPECT_TRUE(Entry().effectActive);
    EXPECT_NE(manager->GetKind(55)->FindObject(root), nullptr);
    EXPECT_NE(manager->GetKind(55)->FindObject(part), nullptr);
    // Kind 55 draws the same technique with other passes; its own look is on the geometry now.
    EXPECT_EQ(piece->GetProperty(NiProperty::ALPHA),
              manager->GetKind(55)->defaultProperties[NiProperty::ALPHA]);

    EXPECT_TRUE(Base().RemoveEffectsOfType(Entry(), RENDER_EFFECT_SHADER_SWITCH));
    EXPECT_EQ(CurrentKind(), kBase);
    EXPECT_EQ(ShaderObjectData::Get(part)->m_iCurrentKind, kBase);
    EXPECT_FALSE(Entry().effectActive);
    EXPECT_EQ(manager->GetKind(55)->FindObject(root), nullptr);
    EXPECT_EQ(manager->GetKind(55)->FindObject(part), nullptr);
    EXPECT_EQ(Technique(), "Technique_Basic_Lighting_VertColor");

    // A fixed-shader effect routes to kind 29; its base kind answers 29 too.
    EffectFixedShader fixed(root);
    EXPECT_EQ(fixed.GetShaderID(), 29);
    EXPECT_EQ(fixed.GetType(), 15);
    EXPECT_TRUE(fixed.switchesShader);
}

TEST_F(RenderEffectRoot, TheLaterOfTwoSwitchesWinsAndTheEarlierReturnsAfterIt)
{
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, a, 4, 55));
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, b, 7, 56));
    EXPECT_EQ(CurrentKind(), 56);
    EXPECT_EQ(manager->GetKind(55)->FindObject(root), nullptr);
    Base().RemoveEffectsOfType(Entry(), 7);
    EXPECT_EQ(CurrentKind(), 55);
    EXPECT_EQ(manager->GetKind(56)->FindObject(root), nullptr);
}

// After any removal the switches left run again in list order, an empty effect (no kind) standing for the
// base: a switch it had put aside returns once it goes, and the node is in one kind only.
TEST_F(RenderEffectRoot, TheSwitchesLeftRunAgainInListOrderAfterARemoval)
{
    constexpr int32_t kNoKind = 200;
    EffectLog empty, plain;
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, a, 4, 55));
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, empty, 5, kNoKind));
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, plain, 3));
    EXPECT_EQ(CurrentKind(), kBase);
    // A removal of an effect that switches nothing keeps the order's outcome: the empty one is last.
    Base().RemoveEffectsOfType(Entry(), 3);
    EXPECT_EQ(CurrentKind(), kBase);
    EXPECT_EQ(manager->GetKind(55)->FindObject(root), nullptr);
    Base().RemoveEffectsOfType(Entry(), 5);
    EXPECT_EQ(CurrentKind(), 55);
    EXPECT_NE(manager->GetKind(55)->FindObject(root), nullptr);
    // Two switches: the later one holds the node, and the earlier kind does not hold it too.
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, b, 7, 56));
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, plain, 3));
    Base().RemoveEffectsOfType(Entry(), 3);
    EXPECT_EQ(CurrentKind(), 56);
    EXPECT_EQ(manager->GetKind(55)->FindObject(root), nullptr);
}

TEST_F(RenderEffects, AGlowOnKind31DrawsWithKind48)
{
    EXPECT_EQ(SubstituteShaderID(31, 27), 48);
    EXPECT_EQ(SubstituteShaderID(30, 27), 27);
    EXPECT_EQ(SubstituteShaderID(31, 28), 28);

    NiNodePtr root = new NiNode;
    Add(root, 31);
    // The effect's log outlives the entry, whose end shuts the effect down.
    EffectLog log;
    // The brick kinds hold no roots yet, so the effect list is driven on an entry of its own.
    SubmittedRoot entry(nullptr, root);
    manager->GetKind(31)->AddEffect(entry, std::make_unique<TestEffect>(root, log, 4, 27));
    EXPECT_EQ(ShaderObjectData::Get(root)->m_iCurrentKind, 48);
}

TEST_F(RenderEffectRoot, InactiveEffectsGoAtTheNextFrameAndHiddenRootsSkipPreProcess)
{
    EffectLog log;
    auto effect = std::make_unique<TestEffect>(root, log, 4, 55);
    TestEffect* raw = effect.get();
    raw->endInPreProcess = true;
    Base().AddEffect(Entry(), std::move(effect));
    manager->Update(3.5f);
    // A stalled frame counts one second.
    EXPECT_FLOAT_EQ(raw->elapsed, 1.0f);
    EXPECT_EQ(log.preProcesses, 1);
    EXPECT_FALSE(raw->IsActive());
    ASSERT_EQ(Entry().effects.size(), 1u);
    EXPECT_TRUE(Base().hasVisibleRoots);

    manager->Update(0.1f);
    EXPECT_TRUE(Entry().effects.empty());
    EXPECT_EQ(log.deleted, 1);
    EXPECT_EQ(CurrentKind(), kBase);

    // While the display node is hidden the effects run but are not applied.
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, hidden, 2));
    display->SetAppCulled(true);
    manager->Update(0.1f);
    EXPECT_EQ(hidden.runs, 1);
    EXPECT_EQ(hidden.preProcesses, 0);
    EXPECT_FALSE(Base().hasVisibleRoots);
}

// A frame's walk over more roots than it reads ahead: every effect runs once, the effects of a shown root are
// applied and those of a hidden one not, and the kind has visible roots exactly when any root is shown, also
// when the only one shown has no effects, stands last, or first.
TEST_F(RenderEffects, AWalkOverManyRootsRunsEveryEffectAndFindsTheShownRootsWhereverTheyStand)
{
    constexpr int kRoots = 40;
    struct Object
    {
        NiNodePtr root = new NiNode;
        NiNodePtr display = new NiNode;
        EffectLog log;
        bool withEffect = false;
    };
    // The effects write into the logs when they end: the manager's entries are cleared before the logs go.
    std::vector<std::unique_ptr<Object>> objects;
    for (int i = 0; i < kRoots; ++i)
    {
        objects.push_back(std::make_unique<Object>());
        Object& o = *objects.back();
        ASSERT_TRUE(Add(o.root, kBase, 1, o.display));
        o.withEffect = i % 3 == 1;
        if (o.withEffect)
        {
            ShaderCommon& kind = *manager->GetKind(kBase);
            kind.AddEffect(*kind.FindObject(o.root), std::make_unique<TestEffect>(o.root, o.log, 2));
        }
    }
    struct Case
    {
        const char* name;
        std::function<bool(int)> shown;
        bool anyShown;
    };
    const Case cases[] = {
        {"all hidden", [](int) { return false; }, false},
        {"only the last, without effects", [](int i) { return i == kRoots - 1; }, true},
        {"only the first, without effects", [](int i) { return i == 0; }, true},
        {"only one with effects, late", [](int i) { return i == 31; }, true},
        {"every other", [](int i) { return i % 2 == 0; }, true},
        {"all shown", [](int) { return true; }, true},
    };
    int frames = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int> applied;
        for (int i = 0; i < kRoots; ++i)
        {
            objects[i]->display->SetAppCulled(!c.shown(i));
            applied.push_back(objects[i]->log.preProcesses);
        }
        manager->Update(0.1f);
        ++frames;
        EXPECT_EQ(manager->GetKind(kBase)->hasVisibleRoots, c.anyShown);
        for (int i = 0; i < kRoots; ++i)
        {
            const Object& o = *objects[i];
            if (!o.withEffect)
            {
                continue;
            }
            EXPECT_EQ(o.log.runs, frames) << i;
            EXPECT_EQ(o.log.preProcesses - applied[i], c.shown(i) ? 1 : 0) << i;
        }
    }
    manager->ClearAllObjects();
}

TEST_F(RenderEffectRoot, AHiddenRootWithAKindChangeIsNotCulled)
{
    NiCameraPtr camera = MakeCamera();
    display->SetAppCulled(true);
    DrawKind(kBase, {1}, {1}, camera);
    EXPECT_EQ(recorder->GetDraws().size(), 1u);
    Entry().effectActive = true;
    recorder->ClearTrace();
    DrawKind(kBase, {1}, {1}, camera);
    EXPECT_TRUE(recorder->GetDraws().empty());
}

TEST_F(RenderEffectRoot, AnEmptyEffectLeavesTheObjectInItsOwnKindAndDrawn)
{
    NiCameraPtr camera = MakeCamera();
    Base().AddEffect(Entry(), std::make_unique<EffectShaderSwitch>(root, 55));
    EXPECT_EQ(CurrentKind(), 55);
    // Adding it puts the object back into its own kind; nothing moves it to a kind that does not exist.
    Base().AddEffect(Entry(), std::make_unique<EffectEmpty>(root));
    EXPECT_EQ(CurrentKind(), kBase);
    EXPECT_FALSE(Entry().effectActive);
    DrawKind(kBase, {1}, {1}, camera);
    EXPECT_EQ(recorder->GetDraws().size(), 1u);

    // Removing it lets the switch still listed take the object again; removing that puts it back in its own.
    EXPECT_TRUE(Base().RemoveEffectsOfType(Entry(), RENDER_EFFECT_EMPTY));
    EXPECT_EQ(CurrentKind(), 55);
    EXPECT_NE(manager->GetKind(55)->FindObject(root), nullptr);
    Base().RemoveEffectsOfType(Entry(), RENDER_EFFECT_SHADER_SWITCH);
    EXPECT_EQ(manager->GetKind(55)->FindObject(root), nullptr);
    EXPECT_EQ(CurrentKind(), kBase);
    recorder->ClearTrace();
    DrawKind(kBase, {1}, {1}, camera);
    EXPECT_EQ(recorder->GetDraws().size(), 1u);
}

TEST_F(RenderEffectRoot, RemovingARootEndsItsEffectsAndRestoresItsTree)
{
    EffectLog log;
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, log, 4, 55));
    EXPECT_EQ(CurrentKind(), 55);
    manager->RemoveObject(root);
    EXPECT_EQ(log.shutdowns, 1);
    EXPECT_EQ(log.deleted, 1);
    EXPECT_EQ(CurrentKind(), kBase);
    EXPECT_EQ(manager->GetKind(55)->FindObject(root), nullptr);
    EXPECT_EQ(Base().FindObject(root), nullptr);
    // The restored tree is stripped too: neither kind keeps its geometry or leaves a material on it.
    EXPECT_EQ(piece->GetMaterialCount(), 0u);
    for (int32_t kind : {kBase, 55})
        for (const auto& [environment, groups] : manager->GetKind(kind)->geometryByEnv)
            for (const auto& [key, set] : groups)
                EXPECT_EQ(set.count(piece), 0u) << kind;

    // Clearing every kind with effects still in force, and destroying the manager, stays safe.
    Add(root, kBase);
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, log, 4, 55));
    manager->ClearAllObjects();
    EXPECT_EQ(log.deleted, 2);
    Add(root, kBase);
    Base().AddEffect(Entry(), std::make_unique<TestEffect>(root, log, 4, 55));
    manager.reset();
    EXPECT_EQ(log.deleted, 3);
}

namespace
{
float FadeOf(const NiGeometry& geometry)
{
    const auto* fade = NiDynamicCast<NiFloatExtraData>(geometry.GetExtraData(ShaderCommon::kFadeAttribute));
    return fade != nullptr ? fade->GetValue() : -1.0f;
}
} // namespace

// A fade shows the object from its start unless it shows nothing, follows its delay and duration, hides an
// object it ends below 0.01, and leaves the end alpha behind when it goes.
TEST_F(RenderEffectRoot, AFadeFollowsItsDelayAndDurationAndHidesWhatItEndsInvisible)
{
    struct Step
    {
        float frameTime;
        float alpha;
        bool hidden;
        bool active;
    };
    struct Case
    {
        const char* what;
        float start, end, duration, delay;
        float alphaAtConstruction;
        bool hiddenAtConstruction;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"out over 2 s after 1 s",
         1.0f,
         0.0f,
         2.0f,
         1.0f,
         1.0f,
         false,
         {{0.5f, 1.0f, false, true},
          {0.5f, 1.0f, false, true},
          {1.0f, 0.5f, false, true},
          {1.0f, 0.0f, true, false}}},
        {"from nothing to nothing", 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, true, {{1.0f, 0.0f, true, false}}},
        {"in at once", 0.2f, 1.0f, 0.0f, 0.0f, 1.0f, false, {{0.1f, 1.0f, false, false}}},
        {"in over a second",
         0.0f,
         1.0f,
         1.0f,
         0.0f,
         0.0f,
         false,
         {{0.25f, 0.25f, false, true}, {0.75f, 1.0f, false, false}}},
    };
    for (const Case& c : cases)
    {
        root->SetAppCulled(false);
        {
            EffectFade fade(root, c.start, c.end, c.duration, c.delay);
            EXPECT_EQ(fade.GetType(), RENDER_EFFECT_FADE) << c.what;
            EXPECT_FLOAT_EQ(FadeOf(*piece), c.alphaAtConstruction) << c.what;
            EXPECT_EQ(root->GetAppCulled(), c.hiddenAtConstruction) << c.what;
            for (const Step& step : c.steps)
            {
                fade.Run(step.frameTime);
                fade.PreProcess();
                EXPECT_FLOAT_EQ(FadeOf(*piece), step.alpha) << c.what << " at " << fade.elapsed;
                EXPECT_FLOAT_EQ(ShaderObjectData::Get(root)->m_fFade, step.alpha) << c.what;
                EXPECT_EQ(root->GetAppCulled(), step.hidden) << c.what << " at " << fade.elapsed;
                EXPECT_EQ(fade.IsActive(), step.active) << c.what << " at " << fade.elapsed;
            }
        }
        EXPECT_FLOAT_EQ(FadeOf(*piece), c.end) << c.what << ": the end alpha stays";
    }
}
