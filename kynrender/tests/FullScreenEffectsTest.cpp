// The full-screen effects over the render manager's effect library and a recording renderer: the fade,
// look-up and blur ramps and their ends, the table loads and blends, the scene target of every combination,
// the draw sequences before and after the UI, the switches of the configuration and HDR without its scene.
#include "RenderManagerTestRig.h"

#include "kynrender/FullScreenEffects.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The callback takes no arguments and so cannot tell which test it belongs to; the count is kept
// here. Start sets it to zero, or fades of an earlier test would be counted too.
int g_fadesDone = 0;
void CountFadeDone()
{
    ++g_fadesDone;
}

// Sends the effects their requests as messages through the manager and plays the part of the
// resource manager: table requests wait in the resources list until Arrive or Missing completes
// them. Start has to come first, because the other helpers use the effects pointer it sets. Ramps
// move only when a test calls Run, so each expected value follows from the seconds passed in.
class FullScreenEffectsTest : public RenderManagerFixture
{
protected:
    // Configuration switches and missing renderer capabilities have to be set before this call,
    // because the effects are built from them here.
    FullScreenEffects& Start()
    {
        g_fadesDone = 0;
        Make();
        effects = manager->GetFullScreenEffects();
        return *effects;
    }
    // Reads a shader constant back from the effect library, with as many values as the library
    // reports. An unknown name gives an empty vector, which fails the comparison instead of
    // reading through null.
    std::vector<float> Global(const char* name) const
    {
        unsigned int count = 0;
        const float* values = manager->GetShaderManager().GetLibrary().GetGlobalConstant(name, count);
        return values ? std::vector<float>(values, values + count) : std::vector<float>();
    }
    void Fade(const NiColorA& start, const NiColorA& end, float duration, bool onTop = true)
    {
        RenderMsg10045 fade;
        fade.startColor = start;
        fade.endColor = end;
        fade.fadeDuration = duration;
        fade.onTopOfUI = onTop;
        fade.doneCallback = &CountFadeDone;
        manager->iSendMessage(&fade);
    }
    // The folder is put before every name, so "(none)" is sent as textures/fx/(none), the same
    // name the effect reports when it has no table.
    void Look(const std::string& file, float duration, float start, float end, bool onTop = false)
    {
        RenderMsg10046 look;
        look.filename = "textures/fx/" + file;
        look.fadeDuration = duration;
        look.startIntensity = start;
        look.endIntensity = end;
        look.onTopOfUI = onTop;
        manager->iSendMessage(&look);
    }
    void Blur(float duration, float start, float end, bool onTop = false)
    {
        RenderMsg10047 blur;
        blur.fadeDuration = duration;
        blur.startIntensity = start;
        blur.endIntensity = end;
        blur.onTopOfUI = onTop;
        manager->iSendMessage(&blur);
    }
    // The table requests of the look-up effect, by path.
    std::vector<std::string> TableRequests() const
    {
        std::vector<std::string> paths;
        // The list may hold requests made for others; the completion context picks out those of
        // the effects. Arrive and Missing filter alike, so their index n matches the position in
        // this list.
        for (const ResMgrRequestResourceMsg& request : resources.requests)
            if (request.completionContext == effects)
                paths.push_back(request.fileName);
        return paths;
    }
    // Completes the n-th table request with a table of its own.
    NiTexture* Arrive(size_t n)
    {
        // Collects pointers, not copies, so that the completion runs on the request held in the
        // list. An index past the end makes at() throw, which fails the test when an expected
        // request was not made.
        std::vector<ResMgrRequestResourceMsg*> tables;
        for (ResMgrRequestResourceMsg& request : resources.requests)
            if (request.completionContext == effects)
                tables.push_back(&request);
        ResMgrRequestResourceMsg& request = *tables.at(n);
        // A new texture on every call, so two arrivals for the same file can be told apart by
        // address. It has to be in the request before the completion runs.
        request.texture = NiSourceTexture::Create(new NiPixelData(256, 16));
        request.completion(&request);
        return request.texture;
    }
    // Completes the n-th table request as one whose file did not load.
    void Missing(size_t n)
    {
        std::vector<ResMgrRequestResourceMsg*> tables;
        for (ResMgrRequestResourceMsg& request : resources.requests)
            if (request.completionContext == effects)
                tables.push_back(&request);
        ResMgrRequestResourceMsg& request = *tables.at(n);
        // A completed request with a null texture stands for a load that failed.
        request.texture = nullptr;
        request.completion(&request);
    }
    // Tells which texture the look-up quad has in a slot; null if the slot is empty or the quad
    // has no texturing property.
    NiTexture* Slot(unsigned int slot) const
    {
        auto* texturing =
            static_cast<NiTexturingProperty*>(effects->GetCLUTQuad()->GetProperty(NiProperty::TEXTURING));
        const NiTexturingProperty::Map* map = texturing ? texturing->GetMap(slot) : nullptr;
        return map ? map->GetTexture() : nullptr;
    }
    // Turns a target into a word that can be compared in a list of steps. Anything unexpected
    // becomes "other" and so shows up in a failed comparison.
    std::string Name(const NiRenderTargetGroup* target) const
    {
        if (target == nullptr)
            return "none";
        if (target == renderer->GetDefaultRenderTargetGroup())
            return "default";
        if (target == effects->GetCLUTTarget())
            return "lookup";
        if (target == effects->GetBlurTarget())
            return "blur";
        return "other";
    }
    // One frame as the render interface draws it: the targets begun and the quads drawn, with "ui into" the
    // target the UI would draw into.
    std::vector<std::string> Frame()
    {
        recorder->ClearTrace();
        EXPECT_TRUE(renderer->BeginFrame());
        // An inactive set of effects is not asked for a target; the scene then goes straight into
        // the default group.
        NiRenderTargetGroupPtr scene = effects->IsActive() ? effects->GetSceneTarget() : nullptr;
        renderer->BeginUsingRenderTargetGroup(scene ? scene.data() : renderer->GetDefaultRenderTargetGroup(),
                                              NiRenderer::CLEAR_ALL);
        effects->RenderPreUI();
        const std::string ui = "ui into " + Name(renderer->GetCurrentRenderTargetGroup());
        // The number of calls recorded so far marks where the UI would draw: calls before this
        // index came before the UI, the rest after it.
        const size_t uiAt = recorder->GetTrace().size();
        effects->RenderPostUI();
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        renderer->DisplayFrame();
        std::vector<std::string> steps;
        const std::vector<NiRecordingBackend::Call>& trace = recorder->GetTrace();
        for (size_t i = 0; i < trace.size(); ++i)
        {
            if (i == uiAt)
                steps.push_back(ui);
            // Calls of other kinds add no step, but they still count in the index, so uiAt keeps
            // its meaning.
            const NiRecordingBackend::Call& call = trace[i];
            if (call.m_eKind == NiRecordingBackend::CALL_SET_TARGET)
                steps.push_back("target " + Name(call.m_pkTarget));
            else if (call.m_eKind == NiRecordingBackend::CALL_DRAW)
                steps.push_back(call.m_pkGeometry == effects->GetFadeQuad()   ? "fade"
                                : call.m_pkGeometry == effects->GetCLUTQuad() ? "lookup"
                                : call.m_pkGeometry == effects->GetBlurQuad() ? "blur"
                                                                              : "other");
        }
        // With nothing recorded after the UI the loop ends before reaching uiAt, and the step is
        // added here.
        if (uiAt == trace.size())
            steps.push_back(ui);
        return steps;
    }

    FullScreenEffects* effects = nullptr;
};
} // namespace

TEST_F(FullScreenEffectsTest, AFadeEndsAtTransparencyWithItsCallbackAndHoldsAnyOtherEnd)
{
    FullScreenEffects& fx = Start();
    Fade(NiColorA(1, 1, 1, 1), NiColorA(1, 1, 1, 0.01f), 1.0f);
    EXPECT_EQ(Global("g_fadeColor"), (std::vector<float>{1, 1, 1, 1}));
    fx.Run(0.5f);
    // Halfway from alpha 1 to 0.01 is 0.505.
    EXPECT_EQ(Global("g_fadeColor"), (std::vector<float>{1, 1, 1, 0.505f}));
    fx.Run(0.5f);
    EXPECT_FALSE(fx.IsFadeActive());
    // An end alpha of 0.01 counts as transparent, so the fade stops and calls back once.
    EXPECT_EQ(g_fadesDone, 1);
    // At 0.02 the end colour stays for ever and nothing is called.
    Fade(NiColorA(0, 0, 0, 1), NiColorA(0, 0, 0, 0.02f), 1.0f);
    // Five seconds in all, far past the fade's one, to show that the end colour is held.
    for (int i = 0; i < 10; ++i)
        fx.Run(0.5f);
    EXPECT_TRUE(fx.IsFadeActive());
    EXPECT_EQ(g_fadesDone, 1);
    EXPECT_EQ(Global("g_fadeColor"), (std::vector<float>{0, 0, 0, 0.02f}));
    // No length shows the end from the first frame, also a paused one.
    Fade(NiColorA(1, 0, 0, 1), NiColorA(0, 1, 0, 0.5f), 0.0f);
    fx.Run(0.0f);
    EXPECT_EQ(Global("g_fadeColor"), (std::vector<float>{0, 1, 0, 0.5f}));
}

TEST_F(FullScreenEffectsTest, ALookUpShowsOnlyOnceItsTableArrivesAndEndsBelowOneHundredth)
{
    FullScreenEffects& fx = Start();
    // The name for no table asks the resource manager for nothing.
    Look("(none)", 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(TableRequests().empty());
    EXPECT_FALSE(fx.IsActive());
    Look("sepia.dds", 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(TableRequests(), (std::vector<std::string>{"textures/fx/sepia.dds"}));
    EXPECT_TRUE(fx.IsCLUTLoading());
    fx.Run(0.5f);
    EXPECT_FALSE(fx.IsActive());
    NiTexture* sepia = Arrive(0);
    EXPECT_TRUE(fx.IsCLUTActive());
    EXPECT_EQ(Slot(NiTexturingProperty::BASE_INDEX), sepia);
    // The second slot holds the copy of the screen that the table is applied to.
    EXPECT_EQ(Slot(NiTexturingProperty::DARK_INDEX), fx.GetCLUTTarget()->GetTexture());
    fx.Run(0.25f);
    // The half second run while the table was loading does not count. The ramp starts at the
    // arrival: 0.25 of one second from 0 to 1 gives 0.25, not 0.75.
    EXPECT_EQ(Global("g_CLUTIntensity"), (std::vector<float>{0.25f}));
    // The table already shown loads nothing and restarts the ramp.
    Look("sepia.dds", 2.0f, 0.5f, 0.01f);
    // Still the one request from before.
    EXPECT_EQ(TableRequests().size(), 1u);
    fx.Run(0.0f);
    EXPECT_EQ(Global("g_CLUTIntensity"), (std::vector<float>{0.5f}));
    // 0.01 holds; below it the effect ends and forgets its table.
    fx.Run(5.0f);
    EXPECT_TRUE(fx.IsCLUTActive());
    EXPECT_EQ(Global("g_CLUTIntensity"), (std::vector<float>{0.01f}));
    // A ramp of no length jumps to its end at the next Run, even one of zero seconds; 0.009 is
    // below the limit and ends the effect.
    Look("sepia.dds", 0.0f, 1.0f, 0.009f);
    fx.Run(0.0f);
    EXPECT_FALSE(fx.IsCLUTActive());
    EXPECT_EQ(fx.GetCLUTTableName(), "textures/fx/(none)");
}

TEST_F(FullScreenEffectsTest, ANewTableBlendsOverTheShownOneThenMovesIntoTheFirstSlot)
{
    FullScreenEffects& fx = Start();
    Look("identity.dds", 0.0f, 1.0f, 1.0f);
    NiTexture* identity = Arrive(0);
    fx.Run(0.1f);
    Look("sepia.dds", 1.0f, 1.0f, 1.0f);
    NiTexture* sepia = Arrive(1);
    EXPECT_TRUE(fx.IsCLUTBlending());
    EXPECT_EQ(Slot(NiTexturingProperty::BASE_INDEX), identity);
    // The shown table keeps the first slot and the new one waits in the detail slot, so both are
    // at hand for the blending material.
    EXPECT_EQ(Slot(NiTexturingProperty::DETAIL_INDEX), sepia);
    EXPECT_STREQ(fx.GetCLUTQuad()->GetActiveMaterial()->GetName().c_str(), "Technique_ColorLUTBlending");
    fx.Run(0.25f);
    // The blend value falls from 1 to 0 over the fade's second: 1 - 0.25 = 0.75.
    EXPECT_EQ(Global("g_CLUTBlendLerp"), (std::vector<float>{0.75f}));
    // At the end the blend stops and the new table is asked for again, for the first slot.
    fx.Run(1.0f);
    EXPECT_EQ(Global("g_CLUTBlendLerp"), (std::vector<float>{0.0f}));
    EXPECT_FALSE(fx.IsCLUTBlending());
    // The requests are identity, sepia and sepia once more.
    ASSERT_EQ(TableRequests().size(), 3u);
    EXPECT_EQ(TableRequests()[2], "textures/fx/sepia.dds");
    // This repeated request does not count as loading.
    EXPECT_FALSE(fx.IsCLUTLoading());
    NiTexture* again = Arrive(2);
    EXPECT_EQ(Slot(NiTexturingProperty::BASE_INDEX), again);
    EXPECT_EQ(Slot(NiTexturingProperty::DETAIL_INDEX), nullptr);
    // With the detail slot empty the quad has to go back to the material for a single table.
    EXPECT_STREQ(fx.GetCLUTQuad()->GetActiveMaterial()->GetName().c_str(), "Technique_ColorLUT");
}

// A table that does not load (a mistyped name) shows nothing over the picture: with nothing shown the effect
// stays off, over a shown table that table stays without a blend; the effect is not left frozen, and the
// same name asked again is asked of the resource manager again.
TEST_F(FullScreenEffectsTest, ATableThatDoesNotLoadLeavesThePictureAsItWas)
{
    // The capture is shared, so messages left by earlier tests are dropped before looking for this
    // one's.
    KynLogCapture::Get().Clear();
    FullScreenEffects& fx = Start();
    Look("sepai.dds", 0.0f, 1.0f, 1.0f);
    Missing(0);
    EXPECT_FALSE(fx.IsCLUTLoading());
    EXPECT_FALSE(fx.IsCLUTActive());
    EXPECT_FALSE(fx.IsActive());
    // With no effect active the scene and the UI both go straight into the default group and no
    // quad is drawn.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"target default", "ui into default"}));
    EXPECT_TRUE(
        KynLogCapture::Get().Contains(u"Colour look-up table textures/fx/sepai.dds could not be loaded", 3));
    Look("sepia.dds", 0.0f, 1.0f, 1.0f);
    NiTexture* sepia = Arrive(1);
    fx.Run(0.1f);
    Look("sepai.dds", 1.0f, 1.0f, 1.0f);
    // The mistyped name, sepia, then the mistyped name again: a failed name is not kept as if its
    // table were shown.
    ASSERT_EQ(TableRequests().size(), 3u) << "the name that failed was not asked for again";
    Missing(2);
    EXPECT_FALSE(fx.IsCLUTBlending());
    EXPECT_TRUE(fx.IsCLUTActive());
    EXPECT_EQ(Slot(NiTexturingProperty::BASE_INDEX), sepia);
    EXPECT_EQ(Slot(NiTexturingProperty::DETAIL_INDEX), nullptr);
    // The name goes back to the table still in the first slot, so that name and picture agree.
    EXPECT_EQ(fx.GetCLUTTableName(), "textures/fx/sepia.dds");
    EXPECT_STREQ(fx.GetCLUTQuad()->GetActiveMaterial()->GetName().c_str(), "Technique_ColorLUT");
}

TEST_F(FullScreenEffectsTest, OfTwoTablesInQuickSuccessionTheLateCompletionIsIgnored)
{
    // Both requests are outstanding when the first completes. The table that arrives first is
    // installed although sepia was asked for later; the second arrival changes neither slot nor
    // name and starts no blend.
    FullScreenEffects& fx = Start();
    Look("identity.dds", 1.0f, 1.0f, 1.0f);
    Look("sepia.dds", 1.0f, 1.0f, 1.0f);
    NiTexture* first = Arrive(0);
    Arrive(1);
    EXPECT_EQ(Slot(NiTexturingProperty::BASE_INDEX), first);
    EXPECT_EQ(fx.GetCLUTTableName(), "textures/fx/identity.dds");
    EXPECT_FALSE(fx.IsCLUTBlending());
}

TEST_F(FullScreenEffectsTest, ABlurRampsItsStrengthOverTheTargetsSizeAndEndsBelowOneHundredth)
{
    FullScreenEffects& fx = Start();
    Blur(2.0f, 4.0f, 0.0f);
    // The plain strength is set with the request, before any Run.
    EXPECT_EQ(Global("g_blurIntensity"), (std::vector<float>{4.0f, 4.0f}));
    fx.Run(1.0f);
    // The shader gets the strength divided by the target's width and height: after one of two
    // seconds 4 has fallen to 2, giving 2/640 and 2/480.
    EXPECT_EQ(Global("g_vBlurIntensity"), (std::vector<float>{2.0f / 640, 2.0f / 480}));
    EXPECT_TRUE(fx.IsBlurActive());
    fx.Run(1.0f);
    EXPECT_FALSE(fx.IsBlurActive());
    // The start strength of 0 does not end this blur: with no length it goes straight to 8, and
    // the limit applies to the end.
    Blur(0.0f, 0.0f, 8.0f);
    fx.Run(0.0f);
    EXPECT_EQ(Global("g_vBlurIntensity"), (std::vector<float>{8.0f / 640, 8.0f / 480}));
    EXPECT_TRUE(fx.IsBlurActive());
}

TEST_F(FullScreenEffectsTest, EachEffectSwitchedOffByConfigurationIgnoresItsRequests)
{
    // Set before Start, because an effect switched off here does not even get its quad or target,
    // as the null checks below show.
    config.bools[u"R_FULLSCREENFADES"] = false;
    config.bools[u"R_CLUT"] = false;
    config.bools[u"R_BLUR"] = false;
    FullScreenEffects& fx = Start();
    Fade(NiColorA(0, 0, 0, 1), NiColorA(0, 0, 0, 1), 1.0f);
    Look("sepia.dds", 1.0f, 1.0f, 1.0f);
    Blur(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(fx.IsFadeActive());
    EXPECT_TRUE(TableRequests().empty());
    EXPECT_FALSE(fx.IsBlurActive());
    EXPECT_EQ(fx.GetFadeQuad(), nullptr);
    EXPECT_EQ(fx.GetCLUTTarget(), nullptr);
    EXPECT_EQ(fx.GetBlurTarget(), nullptr);
}

TEST_F(FullScreenEffectsTest, TheSceneTargetFollowsWhichEffectsRunOnWhichSideOfTheUI)
{
    FullScreenEffects& fx = Start();
    // The scene is drawn into the target of the effect that runs first. Effects before the UI run
    // ahead of those on top of it, and on the same side the look-up goes ahead of the blur. So a
    // look-up on top with a blur before the UI gives "blur", while both on top give "lookup".
    struct Row
    {
        bool look, lookOnTop, blur, blurOnTop;
        const char* target;
    };
    const Row rows[] = {
        {false, false, false, false, "none"},  {false, false, true, false, "blur"},
        {true, false, false, false, "lookup"}, {true, false, true, true, "lookup"},
        {true, true, false, false, "lookup"},  {true, true, true, false, "blur"},
        {true, true, true, true, "lookup"},
    };
    Look("sepia.dds", 0.0f, 1.0f, 1.0f);
    Arrive(0);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.target);
        Look(row.look ? "sepia.dds" : "sepia.dds", 0.0f, 1.0f, row.look ? 1.0f : 0.0f, row.lookOnTop);
        // A row without an effect still sends its request, but with an end of 0, which Run turns
        // into the effect's end.
        Blur(0.0f, 1.0f, row.blur ? 1.0f : 0.0f, row.blurOnTop);
        fx.Run(0.0f);
        if (!row.look)
        {
            // Ended: the next row's request loads the table again.
            EXPECT_FALSE(fx.IsCLUTActive());
        }
        EXPECT_EQ(Name(fx.GetSceneTarget()), row.target);
        if (!row.look)
        {
            Look("sepia.dds", 0.0f, 1.0f, 1.0f);
            // An ended look-up has forgotten its table, so the request just made is the last in
            // the list. It is completed here to give the next row a shown table to start from.
            Arrive(TableRequests().size() - 1);
        }
    }
}

TEST_F(FullScreenEffectsTest, ALookUpOnTopOfTheUIWithABlurBeforeItDrawsInThatOrder)
{
    FullScreenEffects& fx = Start();
    Look("sepia.dds", 0.0f, 1.0f, 1.0f, true);
    Arrive(0);
    Blur(0.0f, 2.0f, 2.0f, false);
    // An end alpha of 1 keeps the fade going after its zero length; a transparent end would finish
    // it in Run and leave nothing to draw.
    Fade(NiColorA(0, 0, 0, 1), NiColorA(0, 0, 0, 1), 0.0f, true);
    fx.Run(0.0f);
    // The scene goes into the blur target, the blur into the look-up target, the UI into it as well, and
    // the look-up and the fade after the UI.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"target blur", "target lookup", "blur", "ui into lookup",
                                                 "target default", "lookup", "fade"}));
    // Both before the UI: the look-up into the blur target, the fade, then the blur into the default group.
    Look("sepia.dds", 0.0f, 1.0f, 1.0f, false);
    Fade(NiColorA(0, 0, 0, 1), NiColorA(0, 0, 0, 1), 0.0f, false);
    fx.Run(0.0f);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"target lookup", "target blur", "lookup", "fade",
                                                 "target default", "blur", "ui into default"}));
}

TEST_F(FullScreenEffectsTest, HDRWithoutItsSceneDrawsAsWithoutItWhileStayingActive)
{
    config.bools[u"R_HDR"] = true;
    // Without blending on float targets the HDR scene is not made. This has to be set before
    // Start, which builds the effects.
    renderer->SetMissingCapabilities(NiRenderer::CAP_FLOAT_TARGET_BLENDING);
    FullScreenEffects& fx = Start();
    EXPECT_TRUE(fx.IsActive());
    ASSERT_NE(fx.GetPostProcessManager(), nullptr);
    EXPECT_EQ(fx.GetHDRScene(), nullptr);
    EXPECT_TRUE(fx.GetPostProcessManager()->GetEffects().empty());
    // Active but with no target of its own, it names the default group instead of null, so the
    // frame looks like one without effects.
    EXPECT_EQ(Name(fx.GetSceneTarget()), "default");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"target default", "ui into default"}));
    fx.SetHDREnabled(false);
    // HDR alone kept the effects active; no other effect was requested.
    EXPECT_FALSE(fx.IsActive());
}

TEST_F(FullScreenEffectsTest, AfterADeviceResetTheScreenCopiesFollowTheNewSizeAndTheTablesStay)
{
    FullScreenEffects& fx = Start();
    Look("sepia.dds", 0.0f, 1.0f, 1.0f);
    NiTexture* sepia = Arrive(0);
    // The renderer gets its new size first, since the reset that follows makes the screen copies
    // from it.
    ASSERT_TRUE(renderer->Recreate(800, 600));
    fx.OnDeviceReset(false);
    EXPECT_EQ(fx.GetCLUTTarget()->GetWidth(), 800u);
    EXPECT_EQ(fx.GetBlurTarget()->GetHeight(), 600u);
    // The quad must be given the texture of the new copy, while the table below has to be the same
    // object as before.
    EXPECT_EQ(Slot(NiTexturingProperty::DARK_INDEX), fx.GetCLUTTarget()->GetTexture());
    EXPECT_EQ(Slot(NiTexturingProperty::BASE_INDEX), sepia);
    Blur(0.0f, 8.0f, 8.0f);
    fx.Run(0.0f);
    // The divisor follows the new size as well: 8/800 and 8/600.
    EXPECT_EQ(Global("g_vBlurIntensity"), (std::vector<float>{8.0f / 800, 8.0f / 600}));
}

// Reloading the shaders builds every ready effect again, with new screen copies and targets, and asks for the
// shown table anew: even one caught in a blend comes back alone in the first slot, its ramp held meanwhile.
TEST_F(FullScreenEffectsTest, ReloadingTheShadersRebuildsTheEffectsAndAsksForTheShownTableAgain)
{
    FullScreenEffects& fx = Start();
    Look("identity.dds", 0.0f, 1.0f, 1.0f);
    Arrive(0);
    fx.Run(0.1f);
    Look("sepia.dds", 2.0f, 1.0f, 0.5f);
    Arrive(1);
    // A quarter into the two seconds, so both the blend and the intensity ramp are under way when
    // the shaders are reloaded.
    fx.Run(0.5f);
    ASSERT_TRUE(fx.IsCLUTBlending());
    // Held, so that the new ones cannot take their places.
    const NiRenderTargetGroupPtr lookTarget = fx.GetCLUTTarget();
    const NiRenderTargetGroupPtr blurTarget = fx.GetBlurTarget();
    fx.ReloadShaders();
    EXPECT_NE(fx.GetCLUTTarget(), lookTarget.data());
    EXPECT_NE(fx.GetBlurTarget(), blurTarget.data());
    EXPECT_NE(fx.GetFadeQuad(), nullptr);
    // Active and loading at once: the effect is kept through the reload while its table is on the
    // way.
    EXPECT_TRUE(fx.IsCLUTActive());
    EXPECT_TRUE(fx.IsCLUTLoading());
    EXPECT_FALSE(fx.IsCLUTBlending());
    ASSERT_EQ(TableRequests().size(), 3u);
    // The newer table of the broken-off blend is the one asked for, not identity.
    EXPECT_EQ(TableRequests()[2], "textures/fx/sepia.dds");
    // Taken before Run, so the comparison shows that half a second passes without moving the ramp.
    const std::vector<float> held = Global("g_CLUTIntensity");
    fx.Run(0.5f);
    EXPECT_EQ(Global("g_CLUTIntensity"), held) << "the ramp ran while the table was away";
    NiTexture* again = Arrive(2);
    EXPECT_FALSE(fx.IsCLUTLoading());
    EXPECT_EQ(Slot(NiTexturingProperty::BASE_INDEX), again);
    EXPECT_EQ(Slot(NiTexturingProperty::DARK_INDEX), fx.GetCLUTTarget()->GetTexture());
    EXPECT_EQ(Slot(NiTexturingProperty::DETAIL_INDEX), nullptr);
    EXPECT_STREQ(fx.GetCLUTQuad()->GetActiveMaterial()->GetName().c_str(), "Technique_ColorLUT");
    // Nothing shown: nothing asked for.
    Look("sepia.dds", 0.0f, 1.0f, 0.0f);
    // The end of 0 stops the effect and clears its table, so the reload below has no table to ask
    // for and the count stays at 3.
    fx.Run(0.0f);
    ASSERT_FALSE(fx.IsCLUTActive());
    fx.ReloadShaders();
    EXPECT_EQ(TableRequests().size(), 3u);
    EXPECT_FALSE(fx.IsCLUTLoading());
}

TEST_F(FullScreenEffectsTest, ShuttingDownWithdrawsATableRequestStillOutstanding)
{
    FullScreenEffects& fx = Start();
    Look("sepia.dds", 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(TableRequests().size(), 1u);
    fx.Shutdown();
    // The request is cancelled by its completion context, the effects pointer, exactly once, so
    // that no completion is left to reach effects already shut down.
    EXPECT_EQ(std::count(resources.cancelled.begin(), resources.cancelled.end(), effects), 1);
    EXPECT_FALSE(fx.IsActive());
}
