// The off-screen work of the render core, each printed as a ratio after the table: reading a 512 x 512 render
// target back under Mesa (with its bytes a second) against a memcpy of the same bytes; the imposter update of
// 2,000 entries in a frame against a plain loop of the same frustum tests and distances; and the shadow map's
// update on the target-group path against one kind-0 render into the same target.
#include "../tests/FunctionNeighbour.h"
#include "BenchScenes.h"
#include "kynrender/ImposterSystem.h"
#include "kynrender/OffscreenRenderer.h"
#include "kynrender/ProjectedTextureSystem.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderManager.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "client/GetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiFrustumPlanes.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiRenderer.h"
#include "platform/system/SystemClock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace
{
// Both sides of the read-back ratio take their byte count from this edge length, so changing it
// resizes the target, the pixel data and the memcpy together.
constexpr unsigned int kTargetSize = 512;
constexpr int kImposters = 2000;
constexpr int kShadowRoots = 400;

// The configuration: imposters on, shadows of range 40.
bool AnswerConfiguration(BaseMessage& message)
{
    // Any other message is reported as unanswered, so only the settings request gets values from
    // here.
    if (message.msgID != GetCfgDataMsg::kID)
        return false;
    KynNameValue& values = static_cast<GetCfgDataMsg&>(message).cfgData;
    // Only keys already present in the request are written. A request that holds neither key comes
    // back unchanged but still counts as answered.
    if (values.HasKey(u"R_IMPOSTERS"))
        values.SetBool(u"R_IMPOSTERS", true);
    if (values.HasKey(u"R_USE_DYNAMIC_SHADOW"))
        values.SetFloat(u"R_USE_DYNAMIC_SHADOW", 40.0f);
    return true;
}

// The game objects: the drawing order of the shadow-casting kinds.
constexpr int32_t kShadowKinds[] = {2, 3, 8, 13};

// The order covers the same four kinds that ShadowScene hands out to its roots, so a kind added to
// one has to come from this array to be known to the other.
bool AnswerOrder(BaseMessage& message)
{
    return BenchScenes::AnswerDrawingOrder(message, kShadowKinds);
}

// The frustum is symmetric with equal sides, and the scenes lay their objects out along positive x
// in front of it. Update has to run after the set-up so that the world data read later, such as
// the eye position, is current.
NiCameraPtr MakeCamera()
{
    NiCameraPtr camera = new NiCamera;
    camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.5f, 2000.0f));
    camera->Update(0.0f);
    return camera;
}

// Read-back
// ---------------------------------------------------------------------------------------------------------------

struct ReadBackScene
{
    // Without an off-screen context both renderer and target stay null, and the benchmark tests
    // the renderer before it touches either. Otherwise the target is cleared once inside a
    // complete off-screen frame, so the read-back has drawn contents to fetch.
    ReadBackScene()
    {
        std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 64);
        if (backend)
        {
            renderer = NiRenderer::Create(std::move(backend));
            target = NiRenderTargetGroup::Create(NiRenderedTexture::Create(kTargetSize, kTargetSize));
            renderer->BeginOffScreenFrame();
            renderer->SetBackgroundColor(NiColorA(0.25f, 0.5f, 0.75f, 1.0f));
            renderer->BeginUsingRenderTargetGroup(target, NiRenderer::CLEAR_ALL);
            renderer->EndOffScreenFrame();
        }
    }
    // Declared ahead of target because members are destroyed in reverse order: the scene lets go
    // of the target while the renderer still exists.
    std::unique_ptr<NiRenderer> renderer;
    NiRenderTargetGroupPtr target;
    NiPixelDataPtr pixels = new NiPixelData(kTargetSize, kTargetSize);
};

// Four bytes a pixel: 512 * 512 * 4 = 1,048,576 bytes. The cast comes first so that the product is
// formed in size_t. The same four bytes appear in the row lengths given to CopyRows.
constexpr size_t kTargetBytes = static_cast<size_t>(kTargetSize) * kTargetSize * 4;

void BM_ReadBackUnderMesa(benchmark::State& state)
{
    ReadBackScene scene;
    // The skip must be followed by a return before the timed loop, since the loop would use the
    // null renderer.
    if (!scene.renderer)
    {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    // Kept outside the loop so that storage gained in the first pass can be used again in later
    // ones.
    std::vector<uint8_t> surface;
    for (auto _ : state)
    {
        // Each iteration times two steps: the read into the intermediate buffer and the row copy
        // into the pixel data. Source and destination rows are both 2,048 bytes long, 512 pixels
        // of four bytes.
        scene.renderer->ReadPixels(scene.target, surface);
        OffscreenRenderer::CopyRows(surface.data(), kTargetSize * 4, scene.pixels->GetPixels(0),
                                    kTargetSize * 4, kTargetSize);
        benchmark::DoNotOptimize(scene.pixels->GetPixels(0));
    }
    // The bytes of a target are counted once an iteration although they are moved twice, so the
    // rate is that of finished read-backs and compares directly with the memcpy's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTargetBytes));
}
BENCHMARK(BM_ReadBackUnderMesa)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheSameBytes(benchmark::State& state)
{
    // Both vectors are filled before timing starts, so their memory has already been written once
    // and the loop measures the copy and not the first touch of the pages.
    std::vector<uint8_t> source(kTargetBytes, 7), destination(kTargetBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kTargetBytes);
        // The pointer is made visible and memory is then declared clobbered, which keeps the
        // compiler from dropping a copy whose result nobody reads.
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTargetBytes));
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMicrosecond);

// Imposters
// ---------------------------------------------------------------------------------------------------------------

// 2,000 objects beyond the near distance spread in front of the camera, each shown as its imposter.
struct ImposterScene
{
    // The configuration and picture neighbours are registered before the system is built, so they
    // are in place for whatever it asks from its construction on. The table is reset first to drop
    // entries left by an earlier scene.
    ImposterScene()
    {
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&configuration);
        GetKYNInterfaceTable().RegisterInterface(&pictures);
        camera = MakeCamera();
        system = std::make_unique<ImposterSystem>(640, 480, SystemClock::Default());
        system->SetCamera(camera);
        for (int i = 0; i < kImposters; ++i)
        {
            NiNodePtr node = new NiNode;
            node->AttachChild(BenchScenes::MakePiece(0.0f, 0.0f, 0.0f));
            // The objects form a grid of 40 by 50, which 2,000 entries fill exactly. x runs from
            // 300 to 300 + 39 * 20 = 1,080, short of the far plane at 2,000, and y from -300 to 49
            // * 12 - 300 = 288. Object 41 stands at x = 320, y = -288.
            const float x = 300.0f + static_cast<float>(i % 40) * 20.0f;
            node->SetTranslate(x, static_cast<float>((i / 40) % 50) * 12.0f - 300.0f, 0.0f);
            node->SetScale(20.0f);
            node->UpdateProperties();
            // Position and scale must be set before this call, because it derives the world bound
            // that the plain loop later reads from the same objects.
            node->Update(0.0f);
            system->AddImposter(node);
            objects.push_back(node);
        }
        // Every picture taken and faded in: a steady frame has nothing left to queue.
        for (int frame = 0; frame < 4 * kImposters && system->GetQueueSize() + Unsettled() > 0; ++frame)
            system->UpdateImposters(0.25f);
    }
    // The system goes first, while its interfaces can still be reached. The table is then emptied
    // before the neighbours it was given pointers to are destroyed as members.
    ~ImposterScene()
    {
        system.reset();
        GetKYNInterfaceTable().Reset();
    }
    // Counts the entries in a state other than Shown. The constructor uses it to decide when to
    // stop, and the benchmark to report whether the timed frames were steady.
    size_t Unsettled() const
    {
        size_t unsettled = 0;
        for (const auto& entry : system->GetEntries())
            unsettled += entry->state != ImposterState::Shown ? 1 : 0;
        return unsettled;
    }

    // Both neighbours are initialised as members, so they exist before the constructor's body
    // registers their addresses.
    FunctionNeighbour configuration{KYN_INTERFACE_CONFIG, AnswerConfiguration};
    // Pictures cost nothing here: the update's own work is measured.
    FunctionNeighbour pictures{KYN_INTERFACE_RENDER, [](BaseMessage&) { return true; }};
    NiCameraPtr camera;
    std::unique_ptr<ImposterSystem> system;
    std::vector<NiNodePtr> objects;
};

void BM_ImposterUpdate(benchmark::State& state)
{
    ImposterScene scene;
    for (auto _ : state)
    {
        scene.system->UpdateImposters(0.016f);
        benchmark::DoNotOptimize(scene.system->GetVisibleEntries().data());
    }
    // Read after the loop, so the counters describe the last timed update and cost no measured
    // time.
    state.counters["visible"] = static_cast<double>(scene.system->GetVisibleEntries().size());
    state.counters["unsettled"] = static_cast<double>(scene.Unsettled());
}
BENCHMARK(BM_ImposterUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainFrustumTestsAndDistances(benchmark::State& state)
{
    // The same scene is built as for the imposter update, so both benchmarks test the same bounds
    // against the same camera.
    ImposterScene scene;
    struct Bound
    {
        NiPoint3 center;
        float radius;
    };
    // Centres and radii are copied into one contiguous array before timing, so the loop follows no
    // node pointers.
    std::vector<Bound> bounds;
    for (const NiNodePtr& object : scene.objects)
        bounds.push_back({object->GetWorldBound().GetCenter(), object->GetWorldBound().GetRadius()});
    std::vector<float> distances;
    distances.reserve(bounds.size());
    NiFrustumPlanes planes;
    for (auto _ : state)
    {
        // The planes and the eye are taken anew in each iteration, as a frame with a moving camera
        // would need, so their cost belongs to the measured work.
        planes.Set(*scene.camera);
        const NiPoint3 eye = scene.camera->GetWorldLocation();
        distances.clear();
        for (const Bound& bound : bounds)
        {
            bool outside = false;
            // A sphere is outside once its centre lies at least its radius behind one plane. With
            // radius 20, a distance of -25 or exactly -20 rejects it, while -15 keeps it because
            // it still reaches across. The first rejecting plane ends the loop.
            for (unsigned int p = 0; p < NiFrustumPlanes::MAX_PLANES && !outside; ++p)
                outside = planes.GetPlane(p).Distance(bound.center) <= -bound.radius;
            if (!outside)
            {
                const NiPoint3 d = eye - bound.center;
                // The product of the vector with itself is its dot product, so the root gives the
                // distance from the eye to the centre.
                distances.push_back(std::sqrt(d * d));
            }
        }
        benchmark::DoNotOptimize(distances.data());
    }
}
BENCHMARK(BM_PlainFrustumTestsAndDistances)->Unit(benchmark::kMicrosecond);

// The shadow map
// ---------------------------------------------------------------------------------------------------------------

// A render manager on Mesa with 400 shadow-casting roots; the render interface's slot draws the render
// requests of the shadow map into its target.
struct ShadowScene
{
    // The five neighbours are registered before the context is tried. If that fails, the
    // constructor returns early with renderer and manager null, and the destructor still clears
    // the table.
    ShadowScene()
    {
        GetKYNInterfaceTable().Reset();
        for (KYNMainInterface* answer :
             std::initializer_list<KYNMainInterface*>{&configuration, &order, &cameras, &level, &render})
            GetKYNInterfaceTable().RegisterInterface(answer);
        std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 64);
        if (!backend)
            return;
        renderer = NiRenderer::Create(std::move(backend));
        ShaderManager::LibrarySettings settings;
        settings.sourceFolder = KYN_ENGINE_SHADER_FOLDER;
        settings.precompiledFolder = precompiled;
        manager = std::make_unique<RenderManager>(renderer.get(), 640, 480, settings);
        // Must equal the renderEnvironment given to the roots below, which are added to
        // environment 1.
        manager->SetActiveEnvironment(1);
        // Until this assignment the camera neighbour would answer with a null camera, so it has to
        // come before the first shadow update.
        active = new KYNCameraFreeLook(GetKYNInterfaceTable(), u"bench", false);
        active->Update(0.0f);
        manager->SetCamera(MakeCamera());
        // The roots form a grid of 20 by 20: x from 5 to 43 and y from -20 to 18. The kinds rotate
        // through the four shadow kinds, 100 roots each.
        for (int i = 0; i < kShadowRoots; ++i)
        {
            NiNodePtr root = new NiNode;
            root->AttachChild(BenchScenes::MakePiece(5.0f + static_cast<float>(i % 20) * 2.0f,
                                                     static_cast<float>(i / 20) * 2.0f - 20.0f, 0.0f));
            root->UpdateProperties();
            root->Update(0.0f);
            RenderAddObjectMsg add;
            add.shaderType = kShadowKinds[i % 4];
            add.node = root;
            add.renderEnvironment = 1;
            manager->iSendMessage(&add);
            // Scenery casts shadows: the depth render leaves out only what is excluded in restricted mode.
            if (ShaderObjectData* record = ShaderObjectData::Get(root))
                record->SetExcludedInRestrictedMode(false);
            roots.push_back(root);
        }
    }
    ~ShadowScene()
    {
        // The manager was given a plain pointer to the renderer and has to go before it. The
        // camera was built on the interface table and is released before the table is reset. The
        // shader folder is removed last, when nothing of the scene uses it.
        manager.reset();
        renderer.reset();
        active = nullptr;
        GetKYNInterfaceTable().Reset();
        std::filesystem::remove_all(precompiled);
    }

    // The process id in the name keeps two runs at the same time from sharing a folder, which
    // matters because the destructor deletes it with all its contents.
    std::string precompiled =
        (std::filesystem::temp_directory_path() / ("kynrender-offscreen-bench-" + std::to_string(::getpid())))
            .string();
    KYNCameraPtr active;
    FunctionNeighbour configuration{KYN_INTERFACE_CONFIG, AnswerConfiguration};
    FunctionNeighbour order{KYN_INTERFACE_GAMEOBJ, AnswerOrder};
    FunctionNeighbour cameras{KYN_INTERFACE_CAMERA, [this](BaseMessage& message)
                              {
                                  if (message.msgID != CameraMsg3023::kID)
                                      return false;
                                  static_cast<CameraMsg3023&>(message).camera = active;
                                  return true;
                              }};
    FunctionNeighbour level{KYN_INTERFACE_LEVEL, [](BaseMessage& message)
                            {
                                if (message.msgID != LevelGetLightEnvDataMsg::kID)
                                    return false;
                                static_cast<LevelGetLightEnvDataMsg&>(message).lightPosition =
                                    NiPoint3(0.3f, -0.4f, 1.0f);
                                return true;
                            }};
    // Texture requests are drawn at once, within the call that sent them, so their cost falls
    // inside the timed shadow update. Other messages are accepted without any work.
    FunctionNeighbour render{KYN_INTERFACE_RENDER, [this](BaseMessage& message)
                             {
                                 if (message.msgID == RenderToTextureMsg::kID && renderer)
                                     OffscreenRenderer::RenderSceneToTexture(
                                         *renderer, manager.get(), static_cast<RenderToTextureMsg&>(message));
                                 return true;
                             }};
    // Declared before manager, so that the order of destruction also keeps the renderer alive
    // longer than the manager that points to it.
    std::unique_ptr<NiRenderer> renderer;
    std::unique_ptr<RenderManager> manager;
    std::vector<NiNodePtr> roots;
};

void BM_ShadowMapUpdate(benchmark::State& state)
{
    ShadowScene scene;
    if (!scene.renderer)
    {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    ProjectedTextureSystem& shadows = *scene.manager->GetProjectedTextures();
    // Each pass goes from the projected textures through the interface table to the render
    // neighbour, which draws into the shadow target before the call returns.
    for (auto _ : state)
        shadows.UpdateShadowMap();
}
BENCHMARK(BM_ShadowMapUpdate)->Unit(benchmark::kMicrosecond);

void BM_OneKindZeroRender(benchmark::State& state)
{
    ShadowScene scene;
    if (!scene.renderer)
    {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    ProjectedTextureSystem& shadows = *scene.manager->GetProjectedTextures();
    // One full update runs untimed, so that the shadow camera and target fetched below are those
    // of a finished shadow map.
    shadows.UpdateShadowMap();
    RenderToTextureMsg render;
    render.camera = shadows.GetShadowCamera();
    render.targetGroup = shadows.GetShadowTarget();
    // With the copy to pixels off, only the drawing is timed and no read-back enters the
    // comparison.
    render.copyToPixels = false;
    render.kind = 0;
    // The renderer is called directly with one reused message, so the interface table and the rest
    // of the shadow update stay out of this side.
    for (auto _ : state)
        OffscreenRenderer::RenderSceneToTexture(*scene.renderer, scene.manager.get(), render);
    state.counters["draws"] = static_cast<double>(scene.renderer->GetDrawCount());
}
BENCHMARK(BM_OneKindZeroRender)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The strings must match the names under which BENCHMARK registers the functions, so renaming
    // a function means changing its entry here too.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_ReadBackUnderMesa", "BM_MemcpyOfTheSameBytes"},
                                 {"BM_ImposterUpdate", "BM_PlainFrustumTestsAndDistances"},
                                 {"BM_ShadowMapUpdate", "BM_OneKindZeroRender"}});
}
