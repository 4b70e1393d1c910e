// A frame of the shader kinds against a flat cull and sort of the same geometry, and a warm start of the
// effect library against reading the file times it compares. Each measured case reports its time as a ratio
// against its reference ("ratio"), which runs first.
#include "BenchScenes.h"
#include "kynrender/KVCuller.h"
#include "kynrender/ShaderManager.h"

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiTriShape.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
using BenchScenes::kKinds;
using BenchScenes::MakePiece;

// Together 20,000 pieces, which fit the 32,768 entries that FlatCullAndSort sets aside, so neither
// of its arrays has to grow while timed.
constexpr int kRoots = 5000;
constexpr int kPiecesPerRoot = 4;

// Seconds per iteration of the reference cases, by name.
double g_flatSeconds = 0.0;
// Both times stay 0 when their reference case has not run, for example because a filter left it
// out; the measured case then reports no ratio.
double g_statSeconds = 0.0;

// 5,000 roots of four pieces each, spread in front of the camera out to 600 units so that every level of
// detail is used and about a tenth lies outside the view.
std::vector<NiNodePtr> MakeScene()
{
    std::vector<NiNodePtr> roots;
    for (int i = 0; i < kRoots; ++i)
    {
        NiNodePtr root = new NiNode;
        // Root 1234 lies at x = 5 + 34 * 6 = 209 and y = 12 * 12 - 300 = -156. Overall x runs from
        // 5 to 599 and y from -300 to 288.
        const float x = 5.0f + static_cast<float>(i % 100) * 6.0f;
        const float y = static_cast<float>((i / 100) % 50) * 12.0f - 300.0f;
        for (int p = 0; p < kPiecesPerRoot; ++p)
            root->AttachChild(MakePiece(x, y, static_cast<float>(p) * 2.0f));
        // Has to follow the attaching of the pieces: it hands the property state down to them, and
        // Update then computes their world transforms and bounds.
        root->UpdateProperties();
        root->Update(0.0f);
        roots.push_back(root);
    }
    return roots;
}

NiCameraPtr MakeCamera()
{
    NiCameraPtr camera = new NiCamera;
    camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.5f, 1000.0f));
    camera->Update(0.0f);
    return camera;
}

std::string TempFolder(const char* name)
{
    // The process id keeps two runs at the same time from sharing, and deleting, each other's
    // folder.
    return (fs::temp_directory_path() /
            (std::string("kynrender-bench-") + name + "-" + std::to_string(::getpid())))
        .string();
}

void FlatCullAndSort(benchmark::State& state)
{
    std::vector<NiNodePtr> roots = MakeScene();
    NiNodePtr scene = new NiNode;
    for (const NiNodePtr& root : roots)
        scene->AttachChild(root);
    // The common parent has no world bound until it is updated, and the culler starts its descent
    // from that node.
    scene->Update(0.0f);
    NiCameraPtr camera = MakeCamera();
    NiVisibleArray visible(32768);
    NiCullingProcess culler(&visible);
    std::vector<std::pair<float, NiGeometry*>> sorted;
    sorted.reserve(32768);
    // The library's own timing is not available to other cases, so the loop is timed here as well.
    // Scene building lies before this point and stays out.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // The culler appends to the array, so without this the geometries of earlier iterations
        // would be sorted again.
        visible.RemoveAll();
        culler.Process(camera, scene, &visible);
        sorted.clear();
        for (unsigned int i = 0; i < visible.GetCount(); ++i)
        {
            NiGeometry& geometry = visible.GetAt(i);
            sorted.emplace_back((geometry.GetWorldTranslate() - camera->GetWorldTranslate()).Length(),
                                &geometry);
        }
        // Compares distances only; the default order of pairs would also compare the pointers of
        // equally distant geometries.
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(sorted.data());
    }
    g_flatSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
    state.counters["geometries"] = static_cast<double>(sorted.size());
}
BENCHMARK(FlatCullAndSort)->Unit(benchmark::kMillisecond);

void ShaderKindsFrame(benchmark::State& state)
{
    auto backend = std::make_unique<NiRecordingBackend>();
    // Taken before the backend is moved into the renderer; it stays valid as long as the renderer
    // lives.
    NiRecordingBackend* recorder = backend.get();
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    NiVisibleArray visible(1024);
    KVCuller culler(&visible);
    ShaderManager::LibrarySettings settings;
    settings.sourceFolder = KYN_ENGINE_SHADER_FOLDER;
    settings.precompiledFolder = TempFolder("library");
    auto manager = std::make_unique<ShaderManager>(&culler, &visible, settings);
    std::vector<NiNodePtr> roots = MakeScene();
    for (size_t i = 0; i < roots.size(); ++i)
    {
        ShaderAddObjectRequest request;
        // Deals the 5,000 roots out over the first twenty entries of kKinds, 250 to each entry.
        request.kind = kKinds[i % 20];
        request.shadedRoot = roots[i];
        request.environmentId = 1;
        manager->AddObject(&request);
    }
    NiCameraPtr camera = MakeCamera();
    const std::vector<int32_t> environments{1};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // All kinds are prepared before the frame begins. Rendering then takes the pass as the
        // outer loop, so every kind finishes pass 1 before any starts pass 2.
        for (int32_t kind : kKinds)
            manager->PrepareKind(kind, environments, camera);
        renderer->BeginFrame();
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        for (int32_t pass : {1, 2, 16})
            for (int32_t kind : kKinds)
                manager->RenderKind(kind, pass, camera);
        renderer->EndFrame();
        renderer->DisplayFrame();
        // Read before ClearTrace, which empties the recording; without that clearing the draws
        // would pile up from one iteration to the next.
        state.counters["draws"] = static_cast<double>(recorder->GetDraws().size());
        recorder->ClearTrace();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    if (g_flatSeconds > 0)
        state.counters["ratio"] = seconds / g_flatSeconds;
    // The manager goes before the folder it was given is deleted, and before the culler, array and
    // renderer declared above it.
    manager.reset();
    fs::remove_all(settings.precompiledFolder);
}
BENCHMARK(ShaderKindsFrame)->Unit(benchmark::kMillisecond);

// 150 effect sources, each with its ".fxo" already up to date, and three includes.
struct EffectFolders
{
    EffectFolders()
    {
        fs::create_directories(source);
        for (int i = 0; i < 3; ++i)
            std::ofstream(source + "/common" + std::to_string(i) + ".FXH") << "// shared\n";
        for (int i = 0; i < 150; ++i)
            std::ofstream(source + "/effect" + std::to_string(i) + ".FX")
                << "technique Technique_Bench" << i << "\npass vertex=V fragment=F\nend\n";
        // The callback stands in for a real compiler: it returns a fixed text and reports success,
        // so the output folder is filled without compiling anything.
        ShaderManager::PrecompileLibrary(1, &source, &out, ShaderManager::kCompileFlags,
                                         [](const std::string&, std::string& compiled, std::string&)
                                         {
                                             compiled = "// compiled\n";
                                             return true;
                                         });
        // The walk does not descend, so it yields the includes, the effects and the precompile
        // folder itself; the files inside that folder come from the second loop.
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
            files.push_back(entry.path().string());
        for (const fs::directory_entry& entry : fs::directory_iterator(out))
            files.push_back(entry.path().string());
    }
    ~EffectFolders() { fs::remove_all(root); }

    // The three paths are initialized in the order of declaration, and each later one is built
    // from root, so root has to stay first.
    std::string root = TempFolder("effects");
    std::string source = root + "/Shaders";
    std::string out = root + "/Shaders/precompile";
    std::vector<std::string> files;
};

void StatEffectFiles(benchmark::State& state)
{
    EffectFolders folders;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (const std::string& file : folders.files)
        {
            struct stat status
            {
            };
            benchmark::DoNotOptimize(::stat(file.c_str(), &status));
        }
    }
    g_statSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(folders.files.size());
}
BENCHMARK(StatEffectFiles)->Unit(benchmark::kMicrosecond);

void WarmLibraryStart(benchmark::State& state)
{
    EffectFolders folders;
    int compiles = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // The same call that filled the folders, now with everything up to date. The callback only
        // counts and reports failure, so it never supplies a compiled text.
        ShaderManager::PrecompileLibrary(1, &folders.source, &folders.out, ShaderManager::kCompileFlags,
                                         [&compiles](const std::string&, std::string&, std::string&)
                                         {
                                             ++compiles;
                                             return false;
                                         });
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    // A count above 0 shows that some file was taken as out of date, and the ratio is then not
    // that of a pure warm start.
    state.counters["compiles"] = compiles;
    if (g_statSeconds > 0)
        state.counters["ratio"] = seconds / g_statSeconds;
}
BENCHMARK(WarmLibraryStart)->Unit(benchmark::kMicrosecond);
} // namespace
