// One draw of the avatar image under Mesa: the body framing's camera drawing a glTF model into the image's
// 384 x 384 texture by the road of RenderSetEnvironmentDataMsg, against the same draw of nothing (the clear
// and the target's set-up alone) and against a frame of 16.7 ms.
#include "kynui/UIImageMannik.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/OffscreenRenderer.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/GRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double kFrameSeconds = 1.0 / 60.0;

void DrawAvatar(benchmark::State& state, bool withModel)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 64);
    if (backend == nullptr)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    KYNInterfaceTable table;
    UIImageMannik image(table, "Cam:Body");
    image.ParseCommand();
    GRenderer kit(*renderer);
    image.GetImageResource(&kit);
    // The model's path comes from the build, so the program finds it from any working folder.
    NiNodePtr model = NiModelLoader::LoadModel(KYNUI_STAGE_MODEL);
    if (withModel && model == nullptr)
    {
        state.SkipWithError("the stage model " KYNUI_STAGE_MODEL " is not found");
        return;
    }
    if (model != nullptr)
    {
        model->SetTranslate(0.0f, 2.0f, 0.0f);
        model->Update(0.0f);
    }
    RenderSetEnvironmentDataMsg message;
    message.camera = image.camera;
    message.node = withModel ? model : nullptr;
    message.width = image.width;
    message.height = image.height;
    message.target = image.texture;
    for (auto _ : state)
    {
        renderer->BeginFrame();
        OffscreenRenderer::RenderNodeToTexture(*renderer, nullptr, message);
        renderer->EndFrame();
        renderer->DisplayFrame();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AvatarImageDrawn(benchmark::State& state)
{
    DrawAvatar(state, true);
}
BENCHMARK(BM_AvatarImageDrawn)->Unit(benchmark::kMicrosecond);

void BM_EmptyImageOfTheSameSize(benchmark::State& state)
{
    DrawAvatar(state, false);
}
BENCHMARK(BM_EmptyImageOfTheSameSize)->Unit(benchmark::kMicrosecond);

// A frame of 16.7 ms, as a time to hold the avatar's draw against.
void BM_AFrameAt60Hertz(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.SetIterationTime(kFrameSeconds);
    }
}
BENCHMARK(BM_AFrameAt60Hertz)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_AvatarImageDrawn", "BM_EmptyImageOfTheSameSize"},
                                 {"BM_AvatarImageDrawn", "BM_AFrameAt60Hertz/iterations:10/manual_time"}});
}
