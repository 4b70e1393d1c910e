// What each full-screen effect adds to a frame of 1024 x 768 under Mesa, as a ratio ("ratio") against one
// full-screen copy pass (the scene drawn into a screen copy and the copy drawn back). Every case clears the
// picture, reads it back (so that the GL work is done when the time is taken) and presents it; the empty
// frame, which runs first, is taken off each case before the ratio. The HDR scene aims at about four copies.
#include "kynrender/FullScreenEffects.h"
#include "kynrender/HDRScene.h"
#include "kynrender/KVCuller.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "kynrender/ShaderManager.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiScreenElements.h"
#include "platform/engine/NiScreenElementsData.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace
{
constexpr unsigned int kWidth = 1024;
constexpr unsigned int kHeight = 768;

// Seconds per frame of the empty frame and of the copy pass.
double g_emptySeconds = 0.0;
double g_copySeconds = 0.0;

// A GL renderer of the size, the effect library and the full-screen effects over them.
struct EffectsRig
{
    EffectsRig()
    {
        renderer = NiRenderer::Create(NiGLBackend::CreateOffscreen(kWidth, kHeight));
        ShaderManager::LibrarySettings settings;
        settings.sourceFolder = KYN_ENGINE_SHADER_FOLDER;
        precompiled = (std::filesystem::temp_directory_path() /
                       ("kynrender-bench-effects-" + std::to_string(::getpid())))
                          .string();
        settings.precompiledFolder = precompiled;
        shaders = std::make_unique<ShaderManager>(&culler, &visible, settings);
        shaders->Startup();
        renderer->SetShaderLibrary(&shaders->GetLibrary());
        effects = std::make_unique<FullScreenEffects>(renderer.get(), shaders->GetLibrary());
        effects->CreateEffects();
    }
    ~EffectsRig()
    {
        effects.reset();
        shaders.reset();
        renderer.reset();
        std::filesystem::remove_all(precompiled);
    }
    // A frame: the picture cleared into the scene target, the effects' steps, presented.
    void Frame(NiScreenElements* copy = nullptr, NiRenderTargetGroup* copyTarget = nullptr)
    {
        renderer->BeginFrame();
        NiRenderTargetGroupPtr scene = effects->IsActive() ? effects->GetSceneTarget() : nullptr;
        if (copyTarget != nullptr)
            scene = copyTarget;
        renderer->BeginUsingRenderTargetGroup(scene ? scene.data() : renderer->GetDefaultRenderTargetGroup(),
                                              NiRenderer::CLEAR_ALL);
        if (copy != nullptr)
        {
            renderer->EndUsingRenderTargetGroup();
            renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
            renderer->SetScreenSpaceCameraData();
            renderer->RenderImmediate(copy);
        }
        effects->RenderPreUI();
        effects->RenderPostUI();
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        renderer->ReadPixels(nullptr, pixels);
        renderer->DisplayFrame();
    }

    std::unique_ptr<NiRenderer> renderer;
    NiVisibleArray visible{16};
    KVCuller culler{&visible};
    std::unique_ptr<ShaderManager> shaders;
    std::unique_ptr<FullScreenEffects> effects;
    std::string precompiled;
    std::vector<uint8_t> pixels;
};

double Run(benchmark::State& state, const std::function<void()>& frame)
{
    frame();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           static_cast<double>(state.iterations());
}

void Report(benchmark::State& state, double seconds)
{
    const double copy = g_copySeconds - g_emptySeconds;
    if (copy > 0)
        state.counters["ratio"] = (seconds - g_emptySeconds) / copy;
}

void BM_EmptyFrame(benchmark::State& state)
{
    EffectsRig rig;
    g_emptySeconds = Run(state, [&] { rig.Frame(); });
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_OneFullScreenCopy(benchmark::State& state)
{
    EffectsRig rig;
    NiRenderedTexturePtr texture = NiRenderedTexture::Create(kWidth, kHeight, rig.renderer.get());
    NiRenderTargetGroupPtr target = NiRenderTargetGroup::Create(texture, rig.renderer.get());
    NiScreenElementsPtr copy = new NiScreenElements(new NiScreenElementsData(false, false, 1));
    const int polygon = copy->Insert(4);
    copy->SetRectangle(polygon, 0.0f, 0.0f, 1.0f, 1.0f);
    copy->SetTextures(polygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    copy->AttachProperty(new NiTexturingProperty(texture));
    copy->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_Basic_NoLighting"));
    copy->UpdateProperties();
    g_copySeconds = Run(state, [&] { rig.Frame(copy, target); });
}
BENCHMARK(BM_OneFullScreenCopy)->Unit(benchmark::kMicrosecond);

void BM_Fade(benchmark::State& state)
{
    EffectsRig rig;
    RenderMsg10045 fade;
    fade.endColor = NiColorA(0.0f, 0.0f, 0.0f, 0.5f);
    fade.fadeDuration = 0.0f;
    rig.effects->iSendMessage(&fade);
    rig.effects->Run(0.0f);
    Report(state, Run(state, [&] { rig.Frame(); }));
}
BENCHMARK(BM_Fade)->Unit(benchmark::kMicrosecond);

// The look-up table, alone or blending into a second one.
void BM_ColourLookUp(benchmark::State& state)
{
    EffectsRig rig;
    auto look = [&](const char* file)
    {
        RenderMsg10046 message;
        message.filename = std::string("textures/fx/") + file;
        message.fadeDuration = 10.0f;
        message.startIntensity = message.endIntensity = 1.0f;
        rig.effects->iSendMessage(&message);
        ResMgrRequestResourceMsg arrived;
        arrived.fileName = message.filename;
        arrived.texture = NiSourceTexture::Create(std::string(KYN_RESOURCE_FOLDER) + "/" + message.filename);
        rig.effects->OnCLUTTextureLoaded(arrived);
    };
    look("identity.dds");
    if (state.range(0) != 0)
        look("sepia.dds");
    rig.effects->Run(0.0f);
    Report(state, Run(state, [&] { rig.Frame(); }));
}
BENCHMARK(BM_ColourLookUp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Blur(benchmark::State& state)
{
    EffectsRig rig;
    RenderMsg10047 blur;
    blur.startIntensity = blur.endIntensity = 2.0f;
    rig.effects->iSendMessage(&blur);
    rig.effects->Run(0.0f);
    Report(state, Run(state, [&] { rig.Frame(); }));
}
BENCHMARK(BM_Blur)->Unit(benchmark::kMicrosecond);

// The HDR scene's fourteen passes, the adaptation running (the first frame, which seeds it, is not timed).
void BM_HDR(benchmark::State& state)
{
    EffectsRig rig;
    rig.effects->SetHDREnabled(true);
    if (rig.effects->GetHDRScene() == nullptr)
    {
        state.SkipWithError("no HDR scene");
        return;
    }
    rig.Frame();
    Report(state, Run(state,
                      [&]
                      {
                          rig.effects->Run(1.0f / 60.0f);
                          rig.Frame();
                      }));
}
BENCHMARK(BM_HDR)->Unit(benchmark::kMicrosecond);
} // namespace
