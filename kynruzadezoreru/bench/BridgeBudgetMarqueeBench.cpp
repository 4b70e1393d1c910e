// The bridge's budget meter over 500 bricks of one to four parts, against one triangle walk of the same
// parts' models (what the meter adds is the library walk, the colour question per part and the post); and
// the marquee over the same 500 bricks, against the scene's FrustumPick of the same pyramid alone (what the
// marquee adds is the four rays, their conversion and the parts' objects of every picked entry), on the test
// kit's fake library and on the real library over a wall of the fixture archive's bricks.
#include "kynruzadezoreru/B3BRIKConnectivity.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"

#include "FixtureArchiveResources.h"

#include "bricklib/QVPartList.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/testing/FakeBrickLibrary.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynSceneGraphUtils.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiNode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBricks = 500;

// An interface that answers what the benchmarks need and counts the colour questions; everything else is
// taken and forgotten.
class BenchInterface : public KYNMainInterface
{
public:
    explicit BenchInterface(int32_t id) : mID(id) {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == BBBGetRGBForBRIKColorIDMsg::kID)
        {
            ++colourQuestions;
            static_cast<BBBGetRGBForBRIKColorIDMsg*>(message)->alpha = 1.0f;
            return true;
        }
        if (message->msgID == ResMgrRequestResourceMsg::kID)
        {
            archive = *static_cast<ResMgrRequestResourceMsg*>(message);
            return true;
        }
        if (message->msgID == CameraMsg3088::kID)
        {
            // A camera 30 in front of the wall's middle looking back along -z (x to the right, y up), its
            // screen of 800 by 600 a view 0.6 wide by 0.45 high.
            auto* ray = static_cast<CameraMsg3088*>(message);
            ray->origin = cameraAt;
            ray->direction = NiPoint3((static_cast<float>(ray->x) - 400.0f) / 400.0f * 0.6f,
                                      (300.0f - static_cast<float>(ray->y)) / 300.0f * 0.45f, -1.0f) *
                             40.0f;
            return true;
        }
        return false;
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    int64_t colourQuestions = 0;
    ResMgrRequestResourceMsg archive;
    NiPoint3 cameraAt{10.0f, 9.0f, 30.0f};

private:
    int32_t mID;
};

// A bridge over the fake library whose scene holds 500 bricks of one to four parts; without templates every
// part shows its placeholder box at once.
struct BenchScene
{
    BenchScene() : counts(std::make_shared<FakeBrickLibrary::Counts>())
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&bbb);
        table.RegisterInterface(&camera);
        bridge = std::make_unique<B3BRIKConnectivity>(table);
        FakeBrickLibrary::Model model;
        for (int i = 0; i < kBricks; ++i)
        {
            FakeBrickLibrary::Brick brick{3000, {}};
            for (int part = 0; part <= i % 4; ++part)
            {
                brick.parts.push_back(
                    FakeBrickLibrary::Part{{BRIK::Matrix3D::Translation(BRIK::Vector3(
                                               static_cast<float>(i), static_cast<float>(part), 0))},
                                           {21},
                                           {},
                                           {BRIK::BoundingBox(-0.4f, 0.0f, -0.4f, 0.4f, 0.96f, 0.4f)},
                                           3001});
            }
            model.push_back(brick);
        }
        auto* database = new FakeBrickLibrary::Database({}, counts);
        database->OwnScene().loadable["model"] = model;
        bridge->SetDatabaseOpener([database](const void*, int32_t, const char16_t*, int32_t, int32_t)
                                  { return database; });
        resources.archive.fileData = new ResMgrFileData(std::vector<uint8_t>(40, 'z'));
        resources.archive.completion(&resources.archive);
        bridge->initialize(root);
        const std::string bytes = "model";
        B3Brick::Set none;
        bridge->loadModel(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                          bricks, none, true);
        for (const B3BrickPtr& brick : bricks)
        {
            for (const B3PartPtr& part : brick->GetParts())
            {
                NiNodePtr node;
                part->getModelNode(node);
                models.push_back(node);
                database->OwnScene().picks.emplace_back(brick->GetLibraryBrick(), part->getPartIndex());
            }
        }
    }
    ~BenchScene()
    {
        bricks.clear();
        models.clear();
        bridge.reset();
        table.UnregisterInterface(&camera);
        table.UnregisterInterface(&bbb);
        table.UnregisterInterface(&resources);
    }

    KYNInterfaceTable table;
    BenchInterface resources{KYN_INTERFACE_RESMGR};
    BenchInterface bbb{KYN_INTERFACE_BBB};
    BenchInterface camera{KYN_INTERFACE_CAMERA};
    std::shared_ptr<FakeBrickLibrary::Counts> counts;
    NiNodePtr root = new NiNode();
    std::unique_ptr<B3BRIKConnectivity> bridge;
    B3Brick::Set bricks;
    std::vector<NiNodePtr> models;
};

void BM_UpdateBudgetMeter(benchmark::State& state)
{
    BenchScene scene;
    if (scene.bricks.size() != kBricks)
    {
        state.SkipWithError("the scene's bricks have no objects");
        return;
    }
    const int64_t before = scene.bbb.colourQuestions;
    for (auto _ : state)
    {
        scene.bridge->updateBudgetMeter();
    }
    state.counters["2015 sends"] = benchmark::Counter(static_cast<double>(scene.bbb.colourQuestions - before),
                                                      benchmark::Counter::kAvgIterations);
    state.counters["parts"] = static_cast<double>(scene.models.size());
}
BENCHMARK(BM_UpdateBudgetMeter)->Unit(benchmark::kMicrosecond);

void BM_CountTrianglesOfTheSameParts(benchmark::State& state)
{
    BenchScene scene;
    for (auto _ : state)
    {
        int32_t total = 0;
        for (const NiNodePtr& model : scene.models)
        {
            int32_t triangles = 0;
            int32_t meshes = 0;
            CountTriangles(*model, 0, triangles, meshes);
            total += triangles;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CountTrianglesOfTheSameParts)->Unit(benchmark::kMicrosecond);

void BM_Marquee(benchmark::State& state)
{
    BenchScene scene;
    if (scene.bricks.size() != kBricks)
    {
        state.SkipWithError("the scene's bricks have no objects");
        return;
    }
    B3BRIKConnectivity::PartSet parts;
    for (auto _ : state)
    {
        scene.bridge->getMarqueeContents(parts, 0.0f, 0.0f, 800.0f, 600.0f);
        benchmark::DoNotOptimize(parts.size());
    }
    state.counters["parts"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_Marquee)->Unit(benchmark::kMicrosecond);

// The scene's pick of the marquee's own pyramid (the four corner rays of the camera above) alone.
void FrustumPickAlone(benchmark::State& state, B3BRIKConnectivity& bridge, const NiPoint3& cameraAt)
{
    const BRIK::Vector3 apex(cameraAt.x, cameraAt.y, cameraAt.z);
    const BRIK::Vector3 corners[4] = {
        apex + BRIK::Vector3(-24.0f, 18.0f, -40.0f), apex + BRIK::Vector3(24.0f, 18.0f, -40.0f),
        apex + BRIK::Vector3(-24.0f, -18.0f, -40.0f), apex + BRIK::Vector3(24.0f, -18.0f, -40.0f)};
    QVHandle<BRIK::QVPartList> picked(bridge.GetDatabase()->CreatePartList());
    for (auto _ : state)
    {
        bridge.GetScene()->FrustumPick(apex, corners[0], corners[1], corners[2], corners[3], picked.get());
        benchmark::DoNotOptimize(picked->GetNumberOfParts());
    }
    state.counters["parts"] = static_cast<double>(picked->GetNumberOfParts());
}

void BM_FrustumPickAlone(benchmark::State& state)
{
    BenchScene scene;
    BRIK::QVScene* library = scene.bridge->GetScene();
    if (library == nullptr || scene.bricks.size() != kBricks)
    {
        state.SkipWithError("the scene's bricks have no objects");
        return;
    }
    // The marquee's own pyramid: the four corner rays of the camera above.
    FrustumPickAlone(state, *scene.bridge, scene.camera.cameraAt);
}
BENCHMARK(BM_FrustumPickAlone)->Unit(benchmark::kMicrosecond);

// The same marquee over the real brick library: a wall of 500 single-part bricks of the fixture archive,
// 25 to a row, loaded into the library's scene and seen whole by the camera; no brick has a template, so
// every part shows its placeholder box at once.
struct RealLibraryWall
{
    RealLibraryWall()
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&camera);
        camera.cameraAt = NiPoint3(10.0f, 12.0f, 30.0f);
        bridge = std::make_unique<B3BRIKConnectivity>(table);
        bridge->initialize(root);
        const std::string wall = FixtureArchiveResources::Wall(kBricks);
        B3Brick::Set none;
        loaded = bridge->loadModel(reinterpret_cast<const uint8_t*>(wall.data()),
                                   static_cast<uint32_t>(wall.size()), bricks, none, true);
    }
    ~RealLibraryWall()
    {
        bricks.clear();
        bridge->releaseLibraryObjects();
        bridge.reset();
        table.UnregisterInterface(&camera);
        table.UnregisterInterface(&resources);
    }
    bool Ready() const { return loaded && bricks.size() == kBricks && bridge->GetScene() != nullptr; }

    KYNInterfaceTable table;
    FixtureArchiveResources resources;
    BenchInterface camera{KYN_INTERFACE_CAMERA};
    NiNodePtr root = new NiNode();
    std::unique_ptr<B3BRIKConnectivity> bridge;
    B3Brick::Set bricks;
    bool loaded = false;
};

void BM_MarqueeRealLibrary(benchmark::State& state)
{
    RealLibraryWall wall;
    if (!wall.Ready())
    {
        state.SkipWithError("the library did not load the wall");
        return;
    }
    B3BRIKConnectivity::PartSet parts;
    for (auto _ : state)
    {
        wall.bridge->getMarqueeContents(parts, 0.0f, 0.0f, 800.0f, 600.0f);
        benchmark::DoNotOptimize(parts.size());
    }
    state.counters["parts"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_MarqueeRealLibrary)->Unit(benchmark::kMicrosecond);

void BM_FrustumPickAloneRealLibrary(benchmark::State& state)
{
    RealLibraryWall wall;
    if (!wall.Ready())
    {
        state.SkipWithError("the library did not load the wall");
        return;
    }
    FrustumPickAlone(state, *wall.bridge, wall.camera.cameraAt);
}
BENCHMARK(BM_FrustumPickAloneRealLibrary)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_UpdateBudgetMeter", "BM_CountTrianglesOfTheSameParts"},
                                 {"BM_Marquee", "BM_FrustumPickAlone"},
                                 {"BM_MarqueeRealLibrary", "BM_FrustumPickAloneRealLibrary"}});
}
