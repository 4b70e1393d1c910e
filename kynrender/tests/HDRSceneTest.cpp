// The HDR scene in the full-screen effects' post-process chain, over the render manager's effect library and
// a recording renderer: its targets at two back-buffer sizes, the pass order with the globals each pass is
// given, the border of the inset targets, the adaptation clock and its reseeds, the debug thumbnails, the
// rebuild at a new back-buffer size, and how the effects load, switch and lose it.
#include "RenderManagerTestRig.h"

#include "kynrender/FullScreenEffects.h"
#include "kynrender/HDRScene.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Floats = std::vector<float>;
constexpr float kSentinel = 123.0f;

class HDRSceneTest : public RenderManagerFixture
{
protected:
    // The effects with R_HDR on over a recording renderer of the size, the device missing what is given.
    FullScreenEffects& Start(unsigned int width = 1024, unsigned int height = 768, unsigned int missing = 0)
    {
        render.manager = nullptr;
        manager.reset();
        auto backend = std::make_unique<NiRecordingBackend>(width, height);
        recorder = backend.get();
        renderer = NiRenderer::Create(std::move(backend));
        renderer->SetMissingCapabilities(missing);
        recorder->SetRecordedGlobals({"gakSampleOffsets", "gakSampleWeights", "gfElapsedTime"});
        config.bools[u"R_HDR"] = true;
        Make();
        effects = manager->GetFullScreenEffects();
        scene = effects->GetHDRScene();
        return *effects;
    }
    NiShaderLibrary& Library() const { return manager->GetShaderManager().GetLibrary(); }
    Floats Global(const char* name) const
    {
        unsigned int count = 0;
        const float* values = Library().GetGlobalConstant(name, count);
        return values ? Floats(values, values + count) : Floats();
    }
    // One frame as the render interface draws it; the draws of the frame.
    std::vector<const NiRecordingBackend::Call*> Frame(float seconds = 0.0f)
    {
        effects->Run(seconds);
        EXPECT_TRUE(renderer->BeginFrame());
        NiRenderTargetGroupPtr target = effects->IsActive() ? effects->GetSceneTarget() : nullptr;
        renderer->BeginUsingRenderTargetGroup(
            target ? target.data() : renderer->GetDefaultRenderTargetGroup(), NiRenderer::CLEAR_ALL);
        effects->RenderPreUI();
        uiTarget = renderer->GetCurrentRenderTargetGroup();
        effects->RenderPostUI();
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        renderer->DisplayFrame();
        return recorder->GetDraws();
    }
    static std::vector<std::string> Techniques(const std::vector<const NiRecordingBackend::Call*>& draws)
    {
        std::vector<std::string> names;
        for (const NiRecordingBackend::Call* draw : draws)
            names.emplace_back(draw->m_pcTechnique);
        return names;
    }
    NiRenderTargetGroup* Target(HDRScene::Record record) const
    {
        return scene->GetRecord(record)->GetRenderTargetGroup();
    }

    FullScreenEffects* effects = nullptr;
    HDRScene* scene = nullptr;
    const NiRenderTargetGroup* uiTarget = nullptr;
};

// The kernels as written down for the passes, in single precision.
float Gaussian(float x, float y, float rho)
{
    return 1.0f / std::sqrt(6.2831855f * rho * rho) * std::exp(-(x * x + y * y) / (2 * rho * rho));
}

Floats DownScale4x4(float w, float h)
{
    Floats offsets(32, 0.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            offsets[(y * 4 + x) * 2] = (static_cast<float>(x) - 1.5f) / w;
            offsets[(y * 4 + x) * 2 + 1] = (static_cast<float>(y) - 1.5f) / h;
        }
    return offsets;
}
} // namespace

TEST_F(HDRSceneTest, TargetsTakeTheirSizesAndFormatsFromTheBackBuffer)
{
    using T = NiRenderedTexture;
    struct Size
    {
        unsigned int width, height;
        unsigned int missing;
        unsigned int quarterW, quarterH, eighthW, eighthH;
        T::PixelFormat bloomFormat;
        bool sharesDepth;
    };
    const Size sizes[] = {
        {1024, 768, 0, 256, 192, 128, 96, T::FORMAT_RGBA16F, true},
        // A device that cannot filter float textures blooms in 8 bits; one that refuses the default
        // depth/stencil buffer gives every target a buffer of its own.
        {1280, 720, NiRenderer::CAP_FLOAT_FILTERING | NiRenderer::CAP_DEPTH_SHARING, 320, 180, 160, 90,
         T::FORMAT_RGBA8, false},
    };
    for (const Size& size : sizes)
    {
        SCOPED_TRACE(size.width);
        Start(size.width, size.height, size.missing);
        ASSERT_NE(scene, nullptr);
        struct Expected
        {
            HDRScene::Record record;
            unsigned int width, height;
            T::PixelFormat format;
        };
        const Expected expected[] = {
            {HDRScene::SCENE, size.width, size.height, T::FORMAT_RGBA16F},
            {HDRScene::SCALED_SCENE, size.quarterW, size.quarterH, T::FORMAT_RGBA16F},
            {HDRScene::TONE_MAP_64, 64, 64, T::FORMAT_R32F},
            {HDRScene::TONE_MAP_16, 16, 16, T::FORMAT_R32F},
            {HDRScene::TONE_MAP_4, 4, 4, T::FORMAT_R32F},
            {HDRScene::TONE_MAP_1, 1, 1, T::FORMAT_R32F},
            {HDRScene::ADAPTED_A, 1, 1, T::FORMAT_R32F},
            {HDRScene::ADAPTED_B, 1, 1, T::FORMAT_R32F},
            {HDRScene::BRIGHT_PASS, size.quarterW + 2, size.quarterH + 2, T::FORMAT_RGBA8},
            {HDRScene::STAR_SOURCE, size.quarterW + 2, size.quarterH + 2, T::FORMAT_RGBA8},
            {HDRScene::BLOOM_SOURCE, size.eighthW + 2, size.eighthH + 2, size.bloomFormat},
            {HDRScene::BLOOM_2, size.eighthW + 2, size.eighthH + 2, size.bloomFormat},
            {HDRScene::BLOOM_1, size.eighthW + 2, size.eighthH + 2, size.bloomFormat},
            {HDRScene::BLOOM_0, size.eighthW, size.eighthH, size.bloomFormat},
        };
        for (const Expected& e : expected)
        {
            SCOPED_TRACE(e.record);
            const NiRenderTargetGroup* target = Target(e.record);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->GetWidth(), e.width);
            EXPECT_EQ(target->GetHeight(), e.height);
            EXPECT_EQ(target->GetTexture()->GetPixelFormat(), e.format);
            EXPECT_EQ(target->SharesDefaultDepthStencil(), size.sharesDepth);
        }
        // The scene is drawn into the full-size float target.
        EXPECT_EQ(effects->GetSceneTarget(), Target(HDRScene::SCENE));
    }
}

TEST_F(HDRSceneTest, PassesRunInOrderWithTheirTapsAndTheInsetTargetsKeepTheirBorder)
{
    Start();
    renderer->SetBackgroundColor(NiColorA(0.25f, 0.5f, 0.75f, 1.0f));
    const auto draws = Frame();
    // The first frame seeds both adapted luminances from the measured one.
    EXPECT_EQ(
        Techniques(draws),
        (std::vector<std::string>{"HDRScene_DownScale4x4", "HDRScene_SampleAvgLum", "HDRScene_ResampleAvgLum",
                                  "HDRScene_ResampleAvgLum", "HDRScene_ResampleAvgLumExp", "MRT_PassThrough",
                                  "MRT_PassThrough", "HDRScene_BrightPassFilter", "HDRScene_GaussBlur5x5",
                                  "HDRScene_DownScale2x2", "HDRScene_GaussBlur5x5", "HDRScene_Bloom",
                                  "HDRScene_Bloom", "HDRScene_FinalScenePass"}));
    ASSERT_EQ(draws.size(), 14u);
    const HDRScene::Record into[] = {HDRScene::SCALED_SCENE, HDRScene::TONE_MAP_64, HDRScene::TONE_MAP_16,
                                     HDRScene::TONE_MAP_4,   HDRScene::TONE_MAP_1,  HDRScene::ADAPTED_A,
                                     HDRScene::ADAPTED_B,    HDRScene::BRIGHT_PASS, HDRScene::STAR_SOURCE,
                                     HDRScene::BLOOM_SOURCE, HDRScene::BLOOM_2,     HDRScene::BLOOM_1,
                                     HDRScene::BLOOM_0};
    for (size_t i = 0; i < std::size(into); ++i)
        EXPECT_EQ(draws[i]->m_pkTarget, Target(into[i])) << i;
    // The last pass writes the output, which the UI then draws into.
    EXPECT_EQ(draws[13]->m_pkTarget, renderer->GetDefaultRenderTargetGroup());
    EXPECT_EQ(uiTarget, renderer->GetDefaultRenderTargetGroup());

    // Inset destinations are drawn inside their border only; the border keeps the clear of zero, the full
    // pictures are cleared to the background.
    const bool inset[] = {false, false, false, false, false, false, false,
                          true,  true,  true,  true,  true,  false};
    for (size_t i = 0; i < std::size(inset); ++i)
        EXPECT_EQ(draws[i]->m_bScissor, inset[i]) << i;
    EXPECT_EQ(draws[7]->m_kScissor, (NiScissorRect{1, 1, 257, 193}));
    EXPECT_EQ(draws[9]->m_kScissor, (NiScissorRect{1, 1, 129, 97}));
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(Target(HDRScene::BRIGHT_PASS), pixels));
    EXPECT_EQ(pixels, std::vector<uint8_t>(258u * 194u * 4u, 0));
    ASSERT_TRUE(renderer->ReadPixels(Target(HDRScene::SCALED_SCENE), pixels));
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)),
              (std::vector<uint8_t>{64, 128, 191, 255}));

    // Offsets and weights, all 16 entries, right before each pass.
    auto Offsets = [&](size_t pass) { return draws[pass]->m_kGlobals[0]; };
    auto Weights = [&](size_t pass) { return draws[pass]->m_kGlobals[1]; };
    EXPECT_EQ(Offsets(0), DownScale4x4(1024, 768));
    Floats average(32, 0.0f);
    for (int x = -1, i = 0; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y, ++i)
        {
            average[i * 2] = static_cast<float>(x) * (1.0f / (3.0f * 64));
            average[i * 2 + 1] = static_cast<float>(y) * (1.0f / (3.0f * 64));
        }
    EXPECT_EQ(Offsets(1), average);
    EXPECT_EQ(Offsets(2), DownScale4x4(64, 64));
    EXPECT_EQ(Offsets(3), DownScale4x4(16, 16));
    EXPECT_EQ(Offsets(4), DownScale4x4(4, 4));
    // The bright pass keeps the offsets of the last measure.
    EXPECT_EQ(Offsets(7), DownScale4x4(4, 4));

    // The star source: 13 taps within two texels of the bright pass, Gaussian weights summing to one.
    Floats starOffsets(32, 0.0f), starWeights(64, 0.0f);
    float total = 0;
    int taps = 0;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            if (std::abs(x) + std::abs(y) < 3)
            {
                starOffsets[taps * 2] = static_cast<float>(x) / 258.0f;
                starOffsets[taps * 2 + 1] = static_cast<float>(y) / 194.0f;
                const float g = Gaussian(static_cast<float>(x), static_cast<float>(y), 1.0f);
                for (int c = 0; c < 4; ++c)
                    starWeights[taps * 4 + c] = g;
                total += g;
                ++taps;
            }
    ASSERT_EQ(taps, 13);
    for (int i = 0; i < 52; ++i)
        starWeights[i] = starWeights[i] / total * 1.0f;
    EXPECT_EQ(Offsets(8), starOffsets);
    EXPECT_EQ(Weights(8), starWeights);

    // The bloom source halves the bright pass by 2 x 2 taps.
    Floats half(32, 0.0f);
    for (int y = 0, i = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x, ++i)
        {
            half[i * 2] = (static_cast<float>(x) - 0.5f) / 258.0f;
            half[i * 2 + 1] = (static_cast<float>(y) - 0.5f) / 194.0f;
        }
    EXPECT_EQ(Offsets(9), half);

    // The bloom: 15 taps across bloom 2's width, then down bloom 1's height; tap 15 stays empty.
    for (size_t pass : {11u, 12u})
    {
        const bool horizontal = pass == 11;
        const float length = horizontal ? 130.0f : 98.0f;
        const Floats offsets = Offsets(pass);
        const Floats weights = Weights(pass);
        for (int i = 0; i < 16; ++i)
        {
            SCOPED_TRACE(i);
            const int distance = i == 0 || i == 15 ? 0 : (i < 8 ? i : -(i - 7));
            const float offset = i == 15 ? 0.0f
                                         : (distance < 0 ? -(static_cast<float>(-distance) / length)
                                                         : static_cast<float>(distance) / length);
            EXPECT_EQ(offsets[i * 2], horizontal ? offset : 0.0f);
            EXPECT_EQ(offsets[i * 2 + 1], horizontal ? 0.0f : offset);
            const float weight =
                i == 15 ? 0.0f : 2.0f * Gaussian(static_cast<float>(std::abs(distance)), 0, 3.0f);
            EXPECT_EQ(weights[i * 4], weight);
            EXPECT_EQ(weights[i * 4 + 2], weight);
            EXPECT_EQ(weights[i * 4 + 3], i == 15 ? 0.0f : 1.0f);
        }
    }
}

TEST_F(HDRSceneTest, TheAdaptationClockIsClampedAndReseedsWriteNoElapsedTime)
{
    Start();
    const float sentinel = kSentinel;
    Library().SetGlobalConstant("gfElapsedTime", 1, &sentinel);
    // The first frame seeds: no adaptation and no elapsed time.
    Frame(0.0f);
    EXPECT_EQ(Global("gfElapsedTime"), Floats{kSentinel});
    EXPECT_FALSE(scene->IsReseedPending());
    // A paused frame still adapts by the shortest step, a long hitch by one frame at 30 a second; the two
    // adapted luminances trade places every frame.
    struct Step
    {
        float seconds;
        float elapsed;
        HDRScene::Record into;
    };
    const Step steps[] = {{0.0f, 0.00001f, HDRScene::ADAPTED_B},
                          {2.0f, 0.033f, HDRScene::ADAPTED_A},
                          {0.015625f, 0.015625f, HDRScene::ADAPTED_B}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.seconds);
        const auto draws = Frame(step.seconds);
        ASSERT_EQ(draws.size(), 13u);
        EXPECT_STREQ(draws[5]->m_pcTechnique, "HDRScene_CalculateAdaptedLum");
        EXPECT_EQ(draws[5]->m_pkTarget, Target(step.into));
        EXPECT_EQ(draws[5]->m_kGlobals[2], Floats{step.elapsed});
    }
    // After a device reset of the same size the next frame seeds again.
    Library().SetGlobalConstant("gfElapsedTime", 1, &sentinel);
    effects->OnDeviceReset(true);
    effects->OnDeviceReset(false);
    EXPECT_TRUE(scene->IsReseedPending());
    const auto draws = Frame(0.5f);
    EXPECT_EQ(Techniques(draws)[5], "MRT_PassThrough");
    EXPECT_EQ(Techniques(draws)[6], "MRT_PassThrough");
    EXPECT_EQ(Global("gfElapsedTime"), Floats{kSentinel});
}

TEST_F(HDRSceneTest, TheDebugViewShowsElevenThumbnailsInRowsOfSevenGoingUp)
{
    FullScreenEffects& fx = Start();
    fx.SetHDRDebugView(true);
    ASSERT_TRUE(scene->IsDebugViewOn());
    const auto& thumbnails = scene->GetDebugThumbnails();
    ASSERT_EQ(thumbnails.size(), 11u);
    const HDRScene::Record shown[] = {HDRScene::SCENE,        HDRScene::SCALED_SCENE, HDRScene::TONE_MAP_64,
                                      HDRScene::TONE_MAP_16,  HDRScene::TONE_MAP_4,   HDRScene::TONE_MAP_1,
                                      HDRScene::ADAPTED_A,    HDRScene::BRIGHT_PASS,  HDRScene::STAR_SOURCE,
                                      HDRScene::BLOOM_SOURCE, HDRScene::BLOOM_0};
    for (size_t i = 0; i < thumbnails.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto* texturing =
            static_cast<const NiTexturingProperty*>(thumbnails[i]->GetProperty(NiProperty::TEXTURING));
        EXPECT_EQ(texturing->GetBaseTexture(), scene->GetRecord(shown[i])->GetTexture());
        const NiMaterial* material = thumbnails[i]->GetActiveMaterial();
        const std::string technique = material ? material->GetName() : "";
        EXPECT_EQ(technique, i >= 2 && i <= 4   ? "HDRScene_DebugLumLog"
                             : i == 5 || i == 6 ? "HDRScene_DebugLum"
                                                : "");
        // The top left corner, in rows of seven from 0.9 less one height, each next row above.
        const NiPoint3& corner = thumbnails[i]->GetModelData()->GetVertices()[0];
        EXPECT_FLOAT_EQ(corner.x, static_cast<float>(i % 7) * 0.14285715f);
        EXPECT_FLOAT_EQ(corner.y, 0.9f - 0.10714286f * static_cast<float>(1 + i / 7));
    }
    // Drawn after the final pass, into the output.
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 14u + 11u);
    EXPECT_EQ(draws.back()->m_pkGeometry, thumbnails.back().data());
    EXPECT_EQ(draws.back()->m_pkTarget, renderer->GetDefaultRenderTargetGroup());
    // Asking for the state it is in changes nothing; switching off removes them.
    fx.SetHDRDebugView(true);
    EXPECT_TRUE(scene->IsDebugViewOn());
    fx.SetHDRDebugView(false);
    EXPECT_TRUE(scene->GetDebugThumbnails().empty());
    EXPECT_EQ(Frame().size(), 13u);
}

// A new back-buffer size builds the targets again at that size, instead of drawing the scene into a target
// of the old one.
TEST_F(HDRSceneTest, ADeviceResetToANewSizeRebuildsTheTargetsAtThatSize)
{
    FullScreenEffects& fx = Start();
    Frame();
    ASSERT_TRUE(renderer->Recreate(1280, 720));
    fx.OnDeviceReset(false);
    EXPECT_TRUE(scene->GetActive());
    EXPECT_EQ(scene->GetWidth(), 1280u);
    EXPECT_EQ(Target(HDRScene::SCENE)->GetWidth(), 1280u);
    EXPECT_EQ(Target(HDRScene::BRIGHT_PASS)->GetHeight(), 182u);
    EXPECT_EQ(fx.GetSceneTarget(), Target(HDRScene::SCENE));
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 14u);
    EXPECT_STREQ(draws[5]->m_pcTechnique, "MRT_PassThrough");
    EXPECT_EQ(draws[0]->m_kGlobals[0], DownScale4x4(1280, 720));
    EXPECT_EQ(draws[7]->m_kScissor, (NiScissorRect{1, 1, 321, 181}));
    EXPECT_EQ(draws[13]->m_pkTarget, renderer->GetDefaultRenderTargetGroup());
}

TEST_F(HDRSceneTest, TheEffectsSwitchTheSceneAndLoadItOnlyWhereTheDeviceCanRunIt)
{
    FullScreenEffects& fx = Start();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(fx.GetPostProcessManager()->GetEffects().size(), 1u);
    // Switched off, the scene stays in the chain and is skipped: the scene goes straight to the output.
    fx.SetHDREnabled(false);
    EXPECT_FALSE(scene->GetActive());
    EXPECT_FALSE(fx.IsActive());
    EXPECT_TRUE(Frame().empty());
    fx.SetHDREnabled(true);
    EXPECT_TRUE(scene->GetActive());
    EXPECT_EQ(fx.GetHDRScene(), scene);
    EXPECT_EQ(Frame().size(), 14u);
    fx.Shutdown();
    EXPECT_EQ(fx.GetHDRScene(), nullptr);

    // Without blending with several targets nothing is loaded either (float blending: FullScreenEffectsTest).
    Start(1024, 768, NiRenderer::CAP_MULTIPLE_TARGET_BLENDING);
    EXPECT_EQ(scene, nullptr);
    EXPECT_TRUE(effects->IsActive());
    EXPECT_TRUE(Frame().empty());

    // A device that cannot make the targets: the load is refused with a warning and tried again later.
    const size_t logged = KynLogCapture::Get().lines.size();
    auto backend = std::make_unique<NiRecordingBackend>(1024, 768);
    backend->SetMaxSizes(16384, 512);
    recorder = backend.get();
    render.manager = nullptr;
    manager.reset();
    renderer = NiRenderer::Create(std::move(backend));
    Make();
    effects = manager->GetFullScreenEffects();
    EXPECT_EQ(effects->GetHDRScene(), nullptr);
    ASSERT_GT(KynLogCapture::Get().lines.size(), logged);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Unable To Load HDRScene", 3));
    EXPECT_TRUE(effects->GetPostProcessManager()->GetEffects().empty());
    recorder->SetMaxSizes(16384, 16384);
    EXPECT_TRUE(effects->LoadHDRScene());
    EXPECT_NE(effects->GetHDRScene(), nullptr);
}
