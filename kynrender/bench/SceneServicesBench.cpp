// The render manager's scene services, each against the plain work it cannot do with less: merging 2,000
// sources of 200 vertices into a few keys against a copy of the merged bytes, clustering 2,000 objects into
// blobs against one pass over all pairs' distances, one frame of the potentially visible set over 20,000
// roots against 20,000 sphere tests against the six frustum planes, and one pick over 23 lists of 100,000
// triangles against a plain ray-triangle loop over the same triangles; printed as ratios after the table.
#include "BenchScenes.h"
#include "kynrender/GlomManager.h"
#include "kynrender/PVS.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderManager.h"
#include "kynrender/RenderMsg10008.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiFrustumPlanes.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiTriShape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace
{
// Each of the four keys receives 500 sources, 100,000 source vertices in all, which is more than
// the 65,535 that the unsigned short vertex count of one NiTriShapeData can state.
constexpr int kSources = 2000;
constexpr unsigned int kSourceVertices = 200;
constexpr int kKeys = 4;
constexpr int kBlobObjects = 2000;
constexpr int kPVSRoots = 20000;
constexpr int kPickNodes = 2000;
constexpr int kPickGridSide = 5;

// A grid of side x side quads, two triangles each, in the plane x = 0.
NiTriShapePtr MakeGrid(unsigned int side, float cell)
{
    // Neighbouring quads share their corners, so a side of 5 gives 36 vertices and 50 triangles.
    // The vertex count is cast to unsigned short, which limits side to 254 (255 squared is 65,025
    // vertices).
    std::vector<NiPoint3> positions;
    std::vector<NiPoint3> normals;
    for (unsigned int j = 0; j <= side; ++j)
        for (unsigned int i = 0; i <= side; ++i)
        {
            positions.emplace_back(0.0f, static_cast<float>(i) * cell, static_cast<float>(j) * cell);
            normals.emplace_back(-1.0f, 0.0f, 0.0f);
        }
    std::vector<unsigned short> triangles;
    for (unsigned int j = 0; j < side; ++j)
        for (unsigned int i = 0; i < side; ++i)
        {
            // One row holds side + 1 vertices, so the corner above a lies that far on. With side
            // 2, i = 1 and j = 1 the corners are a = 4, b = 5, c = 7 and d = 8.
            const auto a = static_cast<unsigned short>(j * (side + 1) + i);
            const auto b = static_cast<unsigned short>(a + 1);
            const auto c = static_cast<unsigned short>(a + side + 1);
            const auto d = static_cast<unsigned short>(c + 1);
            // Both triangles wind so that their geometric normal points along negative x, in
            // agreement with the stored normals.
            triangles.insert(triangles.end(), {a, d, b, a, c, d});
        }
    return new NiTriShape(new NiTriShapeData(
        static_cast<unsigned short>(positions.size()), positions.data(), normals.data(), nullptr, nullptr, 0,
        static_cast<unsigned short>(triangles.size() / 3), triangles.data()));
}

// A source of exactly 200 vertices: a fan.
NiTriShapePtr MakeSource(int i)
{
    std::vector<NiPoint3> positions(kSourceVertices);
    std::vector<NiPoint3> normals(kSourceVertices, NiPoint3(0, 0, 1));
    std::vector<NiColorA> colors(kSourceVertices, NiColorA(1, 1, 1, 1));
    std::vector<NiPoint2> uvs(kSourceVertices);
    for (unsigned int v = 0; v < kSourceVertices; ++v)
        positions[v] = NiPoint3(std::cos(static_cast<float>(v)), std::sin(static_cast<float>(v)), 0.0f);
    std::vector<unsigned short> triangles;
    // Every triangle starts at vertex 0, and v runs from 1 to 198. That makes 198 triangles, the
    // kSourceVertices - 2 that the copy benchmark counts on for its index bytes.
    for (unsigned short v = 1; v + 1 < kSourceVertices; ++v)
        triangles.insert(triangles.end(), {0, v, static_cast<unsigned short>(v + 1)});
    NiTriShapePtr shape = new NiTriShape(
        new NiTriShapeData(kSourceVertices, positions.data(), normals.data(), colors.data(), uvs.data(), 1,
                           static_cast<unsigned short>(triangles.size() / 3), triangles.data()));
    // Sources stand 50 to a row, one unit apart: source 123 goes to x = 23, y = 2. The Update that
    // follows carries the translation into the world transform.
    shape->SetTranslate(static_cast<float>(i % 50), static_cast<float>(i / 50), 0.0f);
    shape->Update(0.0f);
    return shape;
}

struct MergeSources
{
    MergeSources()
    {
        for (int i = 0; i < kSources; ++i)
            sources.push_back(MakeSource(i));
    }
    std::vector<NiTriShapePtr> sources;
};

void BM_MergeSources(benchmark::State& state)
{
    // The library may call this function several times while it looks for an iteration count; the
    // static builds the sources once and keeps their construction out of the timed loop.
    static MergeSources scene;
    for (auto _ : state)
    {
        // Lists and keys are new in each iteration, so every merge starts from empty lists.
        // Releasing the merged shapes at the end of the body is part of the measured time.
        GlomManager::ShapeList lists[kKeys];
        GlomKey keys[kKeys];
        for (int k = 0; k < kKeys; ++k)
            keys[k].geometry = static_cast<uint32_t>(k);
        // The same remainder picks the list and the key, so a list is only ever merged under its
        // own key: source 5 goes to list 1 with keys[1].
        for (int i = 0; i < kSources; ++i)
            GlomManager::MergeTriShape(lists[i % kKeys], keys[i % kKeys],
                                       *scene.sources[static_cast<size_t>(i)], false);
        for (GlomManager::ShapeList& list : lists)
            for (auto& shape : list)
                benchmark::DoNotOptimize(shape->GetShape());
    }
}
BENCHMARK(BM_MergeSources)->Unit(benchmark::kMillisecond);

// The floor: the bytes of the merged shapes (positions, normals, colours, coordinates and triangles) copied.
void BM_MergeCopyFinalBytes(benchmark::State& state)
{
    // With points of 12 bytes, colours of 16 and coordinates of 8, a vertex takes 48 bytes. A
    // source is then 200 * 48 + 198 * 3 * 2 = 10,788 bytes, and the whole copy 21,576,000.
    const size_t vertexBytes = sizeof(NiPoint3) * 2 + sizeof(NiColorA) + sizeof(NiPoint2);
    const size_t bytes = static_cast<size_t>(kSources) *
                         (kSourceVertices * vertexBytes + (kSourceVertices - 2) * 3 * sizeof(unsigned short));
    std::vector<unsigned char> from(bytes, 1);
    std::vector<unsigned char> to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as observed, so that it cannot drop the memcpy
        // whose result nobody reads.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MergeCopyFinalBytes)->Unit(benchmark::kMillisecond);

// 2,000 objects on a jittered grid, close enough for many to join.
struct BlobRequest
{
    BlobRequest()
    {
        // The fixed seed gives both blob benchmarks the same objects, although each builds its own
        // static BlobRequest.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> jitter(-20.0f, 20.0f);
        for (int i = 0; i < kBlobObjects; ++i)
        {
            NiNodePtr node = new NiNode;
            node->AttachChild(MakeGrid(2, 10.0f));
            // Rows of 45 at a spacing of 120, moved by up to 20 either way, leave neighbours in a
            // row 80 to 160 apart along x. Spheres of radius 60 meet at 120, so some neighbours
            // touch and others do not.
            node->SetTranslate(static_cast<float>(i % 45) * 120.0f + jitter(random),
                               static_cast<float>(i / 45) * 120.0f + jitter(random), 0.0f);
            node->Update(0.0f);
            // Set after Update, which would otherwise replace this bound with the much smaller one
            // computed from the child grid.
            node->SetWorldBound(NiBound(node->GetWorldTranslate(), 60.0f));
            // Ids start at 1, so 0 is not used as an object's id. The second half of the pair
            // starts at 0 and is read back after BuildBlobs.
            request.objects[static_cast<KYNOBJID>(i + 1)] = {node, 0};
            centers.push_back(node->GetWorldTranslate());
        }
    }
    RenderMsg10008 request;
    std::vector<NiPoint3> centers;
};

void BM_BuildBlobs(benchmark::State& state)
{
    static BlobRequest scene;
    GlomManager glom(GetKYNInterfaceTable());
    for (auto _ : state)
    {
        glom.BuildBlobs(&scene.request);
        benchmark::DoNotOptimize(scene.request.objects.begin()->second.second);
    }
}
BENCHMARK(BM_BuildBlobs)->Unit(benchmark::kMillisecond);

// The floor: the distance of every pair once.
void BM_AllPairDistances(benchmark::State& state)
{
    static BlobRequest scene;
    for (auto _ : state)
    {
        float sum = 0.0f;
        const std::vector<NiPoint3>& c = scene.centers;
        // Starting j at i + 1 visits each unordered pair once and leaves out an object's distance
        // to itself: 2000 * 1999 / 2 = 1,999,000 distances.
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = i + 1; j < c.size(); ++j)
            {
                const NiPoint3 d = c[i] - c[j];
                sum += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_AllPairDistances)->Unit(benchmark::kMillisecond);

NiCameraPtr MakeCamera()
{
    NiCameraPtr camera = new NiCamera;
    // The sides of 1 and 0.75 give the 4:3 shape of the 640 by 480 window that the pick benchmarks
    // use. Change the two together, or the cursor's ray no longer fits the view.
    camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 0.75f, -0.75f, 0.5f, 3000.0f));
    camera->Update(0.0f);
    return camera;
}

// 20,000 roots of radius 1 to 20 spread over the world's cube.
struct PVSScene
{
    PVSScene()
    {
        std::mt19937 random(11);
        // A centre at 4,900 with the largest radius of 20 reaches 4,920, which stays below the
        // 5,000 given to the PVS constructor. Raising either range needs that value checked too.
        std::uniform_real_distribution<float> place(-4900.0f, 4900.0f);
        std::uniform_real_distribution<float> size(1.0f, 20.0f);
        for (int i = 0; i < kPVSRoots; ++i)
        {
            NiNodePtr root = new NiNode;
            root->SetRenderRecord(new ShaderObjectData);
            // The roots have no children and are never updated here, so the bound set by hand is
            // the one that both PVS benchmarks see.
            root->SetWorldBound(NiBound(NiPoint3(place(random), place(random), place(random)), size(random)));
            pvs.AddRoot(root);
            roots.push_back(root);
        }
    }
    PVS pvs{5000.0f, 8, 10};
    std::vector<NiNodePtr> roots;
    NiCameraPtr camera = MakeCamera();
};

void BM_PVSProcess(benchmark::State& state)
{
    // The scene and its camera stay the same between iterations, so after the first pass the time
    // is that of a repeated frame with nothing moved.
    static PVSScene scene;
    for (auto _ : state)
        scene.pvs.Process(scene.camera);
}
BENCHMARK(BM_PVSProcess)->Unit(benchmark::kMicrosecond);

// A zone's roots registered and then removed in the order they came, as a zone is left: the cost per root
// should not grow with the zone.
void BM_PVSAddThenRemoveInOrder(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<NiNodePtr> roots;
    for (int i = 0; i < count; ++i)
    {
        NiNodePtr root = new NiNode;
        root->SetRenderRecord(new ShaderObjectData);
        // Rows of 100 at a spacing of 20, starting from -1000: root 250 lies at x = 0, y = -960.
        // Even 10,000 roots end at 980 on both axes.
        root->SetWorldBound(NiBound(NiPoint3(static_cast<float>(i % 100) * 20.0f - 1000.0f,
                                             static_cast<float>(i / 100) * 20.0f - 1000.0f, 0.0f),
                                    1.0f));
        roots.push_back(root);
    }
    for (auto _ : state)
    {
        // A new PVS per iteration starts each round empty; its construction and destruction are
        // therefore timed along with the adds and removes.
        PVS pvs{5000.0f, 8, 10};
        for (const NiNodePtr& root : roots)
            pvs.AddRoot(root);
        for (const NiNodePtr& root : roots)
            pvs.RemoveRoot(root);
    }
    // One item is a root added and removed again, which makes the reported rate comparable between
    // the two zone sizes.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PVSAddThenRemoveInOrder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
// The initializer registers the comparison before main runs, and nothing reads the constant
// afterwards. The names must match the library's form of benchmark name and argument, and the
// numbers are the root counts the times are divided by.
[[maybe_unused]] const bool kPVSGrowth = KynBenchRatios::Add(KynBenchRatios::PerItem{
    "BM_PVSAddThenRemoveInOrder/10000", 10000.0, "BM_PVSAddThenRemoveInOrder/1000", 1000.0});

// The floor: each root's sphere against the six planes.
void BM_SphereAgainstSixPlanes(benchmark::State& state)
{
    static PVSScene scene;
    const NiFrustumPlanes planes(*scene.camera);
    for (auto _ : state)
    {
        int inside = 0;
        for (const NiNodePtr& root : scene.roots)
        {
            const NiBound& bound = root->GetWorldBound();
            bool in = true;
            // A root is dropped at the first plane it lies wholly behind. With radius 5, a centre
            // 4 behind a plane still counts as inside, since -4 >= -5, while one 6 behind does
            // not.
            for (unsigned int p = 0; p < NiFrustumPlanes::MAX_PLANES && in; ++p)
                in = planes.GetPlane(p).Distance(bound.GetCenter()) >= -bound.GetRadius();
            inside += in ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_SphereAgainstSixPlanes)->Unit(benchmark::kMicrosecond);

// The input interface as far as the picker asks it: the cursor in the middle of the screen.
class CursorAnswer : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != InputMsg6010::kID)
            return false;
        // Half of 640 by 480, the same point from which BM_RayTriangleLoop builds its ray, so that
        // both pick cases look at the same spot.
        static_cast<InputMsg6010*>(message)->x = 320;
        static_cast<InputMsg6010*>(message)->y = 240;
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_INPUT; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
};

// 2,000 grids of 25 squares (50 triangles each, 100,000 in all) over the 23 pick lists, spread over the view.
struct PickScene
{
    PickScene()
    {
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&cursor);
        // The manager receives the renderer as a plain pointer, so the renderer must exist first
        // and outlive it.
        renderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>());
        ShaderManager::LibrarySettings settings;
        settings.sourceFolder = KYN_ENGINE_SHADER_FOLDER;
        settings.precompiledFolder = precompiled;
        manager = std::make_unique<RenderManager>(renderer.get(), 640, 480, settings);
        manager->SetActiveEnvironment(1);
        manager->SetCamera(camera);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> across(-300.0f, 300.0f);
        for (int i = 0; i < kPickNodes; ++i)
        {
            NiNodePtr node = new NiNode;
            NiTriShapePtr grid = MakeGrid(kPickGridSide, 1.0f);
            node->AttachChild(grid);
            // At a distance of 400 the view reaches 400 to the sides and 300 up and down, so
            // offsets of up to 300 keep the nodes' origins within it.
            node->SetTranslate(400.0f + static_cast<float>(i % 10), across(random), across(random));
            node->UpdateProperties();
            node->Update(0.0f);
            RenderAddObjectMsg add;
            add.shaderType = 38;
            add.node = node;
            add.renderEnvironment = 1;
            // Fills lists 0 to 22 in turn: the first 22 get 87 nodes each and the last one 86.
            add.pickListType = i % 23;
            manager->iSendMessage(&add);
            // This scene renders no frame, so the flag is set by hand. It comes after the add
            // message because the node's record is fetched here and this constructor attaches none
            // itself.
            ShaderObjectData::Get(node)->SetCulledThisFrame(true);
            const NiTriShapeData& data = *grid->GetData();
            // The index list is flattened into corners, 150 per grid and 300,000 in all. The
            // grid's world transform is valid only because the node was updated above.
            for (unsigned int t = 0; t < data.GetTriListLength(); ++t)
                world.push_back(grid->GetWorldTransform() * data.GetVertices()[data.GetTriList()[t]]);
            nodes.push_back(node);
        }
    }
    ~PickScene()
    {
        // Nodes go first, then the manager, then the renderer it points to. The table is reset
        // while the cursor registered in it is still alive, since members are destroyed after this
        // body.
        nodes.clear();
        manager.reset();
        renderer.reset();
        GetKYNInterfaceTable().Reset();
        std::filesystem::remove_all(precompiled);
    }

    std::string precompiled =
        (std::filesystem::temp_directory_path() / ("kynrender-pick-bench-" + std::to_string(::getpid())))
            .string();
    CursorAnswer cursor;
    std::unique_ptr<NiRenderer> renderer;
    std::unique_ptr<RenderManager> manager;
    NiCameraPtr camera = MakeCamera();
    std::vector<NiNodePtr> nodes;
    // Every triangle in world space, three corners each.
    std::vector<NiPoint3> world;
};

PickScene& Picks()
{
    // Both pick benchmarks share one scene, because its constructor resets the global interface
    // table and a second scene would displace the first one's cursor.
    static PickScene scene;
    return scene;
}

void BM_PickAllLists(benchmark::State& state)
{
    PickScene& scene = Picks();
    for (auto _ : state)
    {
        // A new message per iteration keeps the previous pick's result out of the next one.
        RenderRunPickerMsg pick;
        pick.pickListType = 24;
        pick.replyMode = 0;
        scene.manager->RunPicker(&pick);
        benchmark::DoNotOptimize(pick.pickedNode);
    }
    state.counters["triangles"] = static_cast<double>(scene.world.size() / 3);
}
BENCHMARK(BM_PickAllLists)->Unit(benchmark::kMicrosecond);

// The floor: the same ray against every triangle, keeping the nearest hit.
void BM_RayTriangleLoop(benchmark::State& state)
{
    PickScene& scene = Picks();
    NiPoint3 origin;
    NiPoint3 direction;
    scene.camera->WindowPointToRay(320, 240, origin, direction, 640, 480);
    for (auto _ : state)
    {
        // Also the farthest distance that can count as a hit; the value is left as it is when the
        // ray meets nothing.
        float nearest = 25000000.0f;
        for (size_t t = 0; t + 2 < scene.world.size(); t += 3)
        {
            const NiPoint3 e1 = scene.world[t + 1] - scene.world[t];
            const NiPoint3 e2 = scene.world[t + 2] - scene.world[t];
            const NiPoint3 p = direction.Cross(e2);
            // The product of two points is their dot product. A determinant near zero means that
            // the ray runs parallel to the triangle; testing its absolute value lets triangles
            // facing either way be hit.
            const float det = e1 * p;
            if (std::fabs(det) < 1e-8f)
                continue;
            const float inv = 1.0f / det;
            const NiPoint3 s = origin - scene.world[t];
            const float u = (s * p) * inv;
            if (u < 0.0f || u > 1.0f)
                continue;
            const NiPoint3 q = s.Cross(e1);
            const float v = (direction * q) * inv;
            // u and v weigh the second and third corner, and the first gets the rest. With u = 0.7
            // and v = 0.4 the sum is 1.1, so the point lies beyond the edge between those two
            // corners.
            if (v < 0.0f || u + v > 1.0f)
                continue;
            const float distance = (e2 * q) * inv;
            // Hits behind the origin have a negative distance and are skipped; of two equal
            // distances the first one stays.
            if (distance > 0.0f && distance < nearest)
                nearest = distance;
        }
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_RayTriangleLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Each pair names the measured case and then its floor, spelled exactly as registered. The
    // per-root growth of the PVS is not listed, since kPVSGrowth adds it.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_MergeSources", "BM_MergeCopyFinalBytes"},
                                 {"BM_BuildBlobs", "BM_AllPairDistances"},
                                 {"BM_PVSProcess", "BM_SphereAgainstSixPlanes"},
                                 {"BM_PickAllLists", "BM_RayTriangleLoop"}});
}
