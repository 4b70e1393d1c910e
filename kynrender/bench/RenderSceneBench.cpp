// The render manager's frame (update, preparation of every kind, the scene's passes with their state changes
// and sorts) of a populated scene on the recording backend, against drawing the same geometry straight to the
// renderer one by one; printed as a ratio after the table.
#include "BenchScenes.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderManager.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiTriShape.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace
{
using BenchScenes::kKinds;
using BenchScenes::MakePiece;

constexpr int kRoots = 2000;
// The 2,000 roots carry 8,000 pieces. The fixed-function nodes come from the same maker and add
// 200 * 4 = 800 more.
constexpr int kPiecesPerRoot = 4;
constexpr int kFixedFunctionNodes = 200;

// The game objects as far as the render manager asks them: the drawing order of the kinds above.
class OrderAnswer : public KYNMainInterface
{
public:
    // The result of the shared answer is passed back unchanged. The remaining overrides are empty
    // because the scene needs this interface only for its messages.
    bool iSendMessage(BaseMessage* message) override
    {
        return BenchScenes::AnswerDrawingOrder(*message, kKinds);
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_GAMEOBJ; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
};

// Places roots on a grid of 50 by 40, which 2,000 indices fill once: x from 5 to 495 and y from
// -240 to 228. The four pieces of a root differ only in z, at 0, 2, 4 and 6. The closing updates
// run after the pieces are attached, so they cover them too.
NiNodePtr MakeRoot(int i)
{
    NiNodePtr root = new NiNode;
    const float x = 5.0f + static_cast<float>(i % 50) * 10.0f;
    const float y = static_cast<float>((i / 50) % 40) * 12.0f - 240.0f;
    for (int p = 0; p < kPiecesPerRoot; ++p)
        root->AttachChild(MakePiece(x, y, static_cast<float>(p) * 2.0f));
    root->UpdateProperties();
    root->Update(0.0f);
    return root;
}

// A render manager with 2,000 roots over twenty kinds and 200 fixed-function nodes, in front of its camera.
struct PopulatedScene
{
    PopulatedScene()
    {
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&order);
        auto backend = std::make_unique<NiRecordingBackend>();
        // The plain pointer is taken before ownership moves to the renderer. It is valid only as
        // long as the renderer keeps the backend.
        recorder = backend.get();
        renderer = NiRenderer::Create(std::move(backend));
        ShaderManager::LibrarySettings settings;
        settings.sourceFolder = KYN_ENGINE_SHADER_FOLDER;
        settings.precompiledFolder = precompiled;
        manager = std::make_unique<RenderManager>(renderer.get(), 640, 480, settings);
        // The roots are added with renderEnvironment 1, which has to be the active one for the
        // scene to include them.
        manager->SetActiveEnvironment(1);
        camera = new NiCamera;
        camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.5f, 1000.0f));
        camera->Update(0.0f);
        manager->SetCamera(camera);
        for (int i = 0; i < kRoots; ++i)
        {
            NiNodePtr root = MakeRoot(i);
            RenderAddObjectMsg add;
            // The index wraps at the length of the kind table, so neighbouring roots have
            // different kinds and the render manager receives them unsorted.
            add.shaderType = kKinds[i % std::size(kKinds)];
            add.node = root;
            add.renderEnvironment = 1;
            manager->iSendMessage(&add);
            roots.push_back(root);
        }
        for (int i = 0; i < kFixedFunctionNodes; ++i)
        {
            // The stride of 7 spreads the nodes over the same grid. The last index is 199 * 7 =
            // 1,393, below 2,000, so no two of them share a place.
            NiNodePtr node = MakeRoot(i * 7);
            RenderSubmitObjectToFFMsg submit;
            submit.submitKind = 1;
            submit.node = node;
            manager->iSendMessage(&submit);
            roots.push_back(node);
        }
    }
    ~PopulatedScene()
    {
        // The manager holds a plain pointer to the renderer and is destroyed first. The table is
        // then cleared before the order member it points to goes away.
        manager.reset();
        renderer.reset();
        GetKYNInterfaceTable().Reset();
        std::filesystem::remove_all(precompiled);
    }
    // The manager's update runs before the frame is opened, while its drawing has to fall between
    // BeginFrame and EndFrame with the default target bound and cleared.
    void Frame()
    {
        manager->Update(0.016f, true);
        renderer->BeginFrame();
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        manager->RenderScene();
        renderer->EndFrame();
        renderer->DisplayFrame();
    }

    std::string precompiled =
        (std::filesystem::temp_directory_path() / ("kynrender-scene-bench-" + std::to_string(::getpid())))
            .string();
    OrderAnswer order;
    NiRecordingBackend* recorder = nullptr;
    std::unique_ptr<NiRenderer> renderer;
    std::unique_ptr<RenderManager> manager;
    NiCameraPtr camera;
    std::vector<NiNodePtr> roots;
};

void BM_RenderManagerScene(benchmark::State& state)
{
    PopulatedScene scene;
    for (auto _ : state)
    {
        scene.Frame();
        // The draw list is fetched inside the timed loop, here and in the straight submission, so
        // its cost is part of both results.
        state.counters["draws"] = static_cast<double>(scene.recorder->GetDraws().size());
    }
}
BENCHMARK(BM_RenderManagerScene)->Unit(benchmark::kMillisecond);

void BM_StraightSubmission(benchmark::State& state)
{
    // The geometry one frame of the render manager drew, in its order, each once.
    PopulatedScene scene;
    // One complete frame is drawn untimed to obtain the list. The geometry pointers collected from
    // it stay valid because the scene holds the roots to the end of the function.
    scene.Frame();
    std::vector<NiGeometry*> drawn;
    for (const NiRecordingBackend::Call* call : scene.recorder->GetDraws())
    {
        auto* geometry = const_cast<NiGeometry*>(call->m_pkGeometry);
        // Successive draws of one geometry are folded into one: A, A, B becomes A, B, while A, B,
        // A keeps its three entries.
        if (drawn.empty() || drawn.back() != geometry)
            drawn.push_back(geometry);
    }
    NiRenderer& renderer = *scene.renderer;
    for (auto _ : state)
    {
        renderer.BeginFrame();
        renderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        // The render manager is bypassed here, so the camera has to be handed to the renderer
        // directly before any geometry is drawn.
        renderer.SetCameraData(scene.camera);
        for (NiGeometry* geometry : drawn)
            renderer.RenderImmediate(geometry);
        renderer.EndFrame();
        renderer.DisplayFrame();
        state.counters["draws"] = static_cast<double>(scene.recorder->GetDraws().size());
    }
}
BENCHMARK(BM_StraightSubmission)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Both names must match the benchmark functions above, since the pair is looked up by name.
    return KynBenchRatios::Main(argc, argv, {{"BM_RenderManagerScene", "BM_StraightSubmission"}});
}
