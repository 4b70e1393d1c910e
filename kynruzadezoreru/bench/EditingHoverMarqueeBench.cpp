// Build mode's editing per mouse event with 500 bricks in the model: the hover refresh of one mouse move
// (the render picker, the part's selectable at the entered group's level and the hover's bounds moved from
// one brick to the next), against the render picker's send alone; and one marquee drag step of the select
// tool (the rectangle, the bridge's marquee contents, their selectables and the selection's highlights, half
// the model leaving the selection and the other half joining it at each step), against the bridge's
// getMarqueeContents of the same parts alone. On the test kit's fake library.
#include "kynruzadezoreru/B3Tools.h"
#include "kynruzadezoreru/BBBManager.h"

#include "kyncamera/CameraMsg3088.h"
#include "kyngame/testing/FakeBrickLibrary.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives a BBBManager through stub interfaces and a fake brick library, so that what the mouse
// hits is set by the loops and not by where the pixels lie. Each benchmark builds its own
// BenchModel, whose constructor wires the table, the manager, the tools and the database and loads
// the bricks before any timing starts. The hover loops set the render stub's picked node before
// each move, and the marquee loops swap the fake scene's picks before each step. The stubs answer
// sends at once and count posts, from which the editing benchmarks report an average per
// iteration. main pairs each editing benchmark with its bare reference.
constexpr int kBricks = 500;

// An interface that answers what the editing needs, counts the posts and forgets them.
class BenchInterface : public KYNMainInterface
{
public:
    explicit BenchInterface(int32_t id) : mID(id) {}
    bool iSendMessage(BaseMessage* message) override
    {
        switch (message->msgID)
        {
        case ResMgrRequestResourceMsg::kID:
            // Only the first request is kept: its completion is the one BenchModel calls by hand.
            // A later request is still answered with true but must not overwrite the kept copy.
            if (archive.completion == nullptr)
            {
                archive = *static_cast<ResMgrRequestResourceMsg*>(message);
            }
            return true;
        case RenderRunPickerMsg::kID:
        {
            // The pixel and the pick settings in the message are ignored; the hit is whatever node
            // the benchmark stored last, at a fixed point.
            auto* pick = static_cast<RenderRunPickerMsg*>(message);
            pick->pickedNode = picked;
            pick->hitPoint = NiPoint3(1.0f, 0.5f, 0.0f);
            return true;
        }
        case RenderGetScreenSizeMsg::kID:
        {
            auto* size = static_cast<RenderGetScreenSizeMsg*>(message);
            size->width = 800;
            size->height = 600;
            return true;
        }
        case CameraMsg3088::kID:
        {
            // The pixel only tilts the ray: pixel (400, 300) gives the direction (0.5, 0.5, -1),
            // and pixel (0, 0) looks straight along -z.
            auto* ray = static_cast<CameraMsg3088*>(message);
            ray->origin = NiPoint3(0.0f, 0.0f, 30.0f);
            ray->direction =
                NiPoint3(static_cast<float>(ray->x) / 800.0f, static_cast<float>(ray->y) / 600.0f, -1.0f);
            return true;
        }
        default:
            return false;
        }
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override
    {
        // Counts posts of every kind, so a benchmark must subtract the count it found before its
        // loop.
        ++posts;
        message.reset();
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    ResMgrRequestResourceMsg archive;
    NiNodePtr picked;
    int64_t posts = 0;

private:
    int32_t mID;
};

// The manager with the select tool current over a model of 500 one-part bricks loaded into the fake
// library's scene; without templates every part shows its placeholder box at once.
struct BenchModel
{
    BenchModel() : counts(std::make_shared<FakeBrickLibrary::Counts>())
    {
        // The manager is built on this table, so its neighbours are registered first.
        for (BenchInterface* neighbour : {&resources, &render, &camera})
        {
            table.RegisterInterface(neighbour);
        }
        manager = new BBBManager(table);
        manager->CreateTools();
        FakeBrickLibrary::Model model;
        for (int i = 0; i < kBricks; ++i)
        {
            // Brick i stands at x = i with a box 0.8 wide, so neighbours never overlap: brick 0
            // spans -0.4 to 0.4 and brick 1 spans 0.6 to 1.4.
            model.push_back(FakeBrickLibrary::Brick{
                3000,
                {FakeBrickLibrary::Part{
                    {BRIK::Matrix3D::Translation(BRIK::Vector3(static_cast<float>(i), 0, 0))},
                    {21},
                    {},
                    {BRIK::BoundingBox(-0.4f, 0.0f, -0.4f, 0.4f, 0.96f, 0.4f)},
                    3001}}});
        }
        database = new FakeBrickLibrary::Database({}, counts);
        database->OwnScene().loadable["model"] = model;
        // Every call hands out the same database, the one whose scene was given the model above,
        // so the benchmarks can reach that scene through the kept pointer.
        manager->GetConnectivity().SetDatabaseOpener(
            [this](const void*, int32_t, const char16_t*, int32_t, int32_t) { return database; });
        resources.archive.fileData = new ResMgrFileData(std::vector<uint8_t>(40, 'z'));
        // Plays the resource manager's answer by hand. The archive request must have arrived by
        // now, or there would be no completion to call, and the file data has to be set before the
        // call.
        resources.archive.completion(&resources.archive);
        manager->GetConnectivity().initialize(root);
        manager->switchTool(manager->GetTool(B3Tool::kSelect));
        const std::string bytes = "model";
        manager->LoadModelBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<uint32_t>(bytes.size()), true);
        for (const B3BrickPtr& brick : manager->GetPlacedBricks())
        {
            NiNodePtr node;
            brick->GetPart(0)->getModelNode(node);
            models.push_back(node);
            // The first 250 placed bricks go to one half and the other 250 to the second, each as
            // its library brick with part index 0, the only part it has.
            const std::pair<BRIK::QVBrick*, uint32_t> pick(brick->GetLibraryBrick(), 0);
            (firstHalf.size() < kBricks / 2 ? firstHalf : secondHalf).push_back(pick);
        }
    }
    ~BenchModel()
    {
        // The node references held here go first, then the scene and the library's objects, then
        // the manager. The stubs leave the table last, so that the manager can still reach them
        // while it is being taken down.
        render.picked = nullptr;
        models.clear();
        manager->clearSceneState();
        manager->GetConnectivity().releaseLibraryObjects();
        manager = nullptr;
        for (BenchInterface* neighbour : {&resources, &render, &camera})
        {
            table.UnregisterInterface(neighbour);
        }
    }
    bool Ready() const { return manager->GetPlacedBricks().size() == kBricks && models.size() == kBricks; }

    KYNInterfaceTable table;
    BenchInterface resources{KYN_INTERFACE_RESMGR};
    BenchInterface render{KYN_INTERFACE_RENDER};
    BenchInterface camera{KYN_INTERFACE_CAMERA};
    std::shared_ptr<FakeBrickLibrary::Counts> counts;
    FakeBrickLibrary::Database* database = nullptr;
    NiNodePtr root = new NiNode();
    BBBManagerPtr manager;
    std::vector<NiNodePtr> models;
    std::vector<std::pair<BRIK::QVBrick*, uint32_t>> firstHalf;
    std::vector<std::pair<BRIK::QVBrick*, uint32_t>> secondHalf;
};

void BM_HoverRefreshPerMouseMove(benchmark::State& state)
{
    BenchModel model;
    if (!model.Ready())
    {
        state.SkipWithError("the model's bricks have no objects");
        return;
    }
    size_t next = 0;
    float x = 0.0f;
    // Taken after the set-up, so that the posts of loading the model stay out of the average.
    const int64_t before = model.render.posts;
    for (auto _ : state)
    {
        // A different brick lies under the mouse at each move, wrapping from 499 to 0, so the
        // hover has to change every time instead of finding its brick unchanged.
        model.render.picked = model.models[next];
        next = (next + 1) % model.models.size();
        model.manager->onMouseMove(NiPoint2(x + 1.0f, 10.0f), NiPoint2(x, 10.0f));
        x += 1.0f;
    }
    state.counters["render posts"] = benchmark::Counter(static_cast<double>(model.render.posts - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HoverRefreshPerMouseMove)->Unit(benchmark::kMicrosecond);

void BM_RenderPickerAlone(benchmark::State& state)
{
    BenchModel model;
    size_t next = 0;
    for (auto _ : state)
    {
        // Steps through the nodes just as the hover benchmark does, so both loops carry the same
        // cost for it.
        model.render.picked = model.models[next];
        next = (next + 1) % model.models.size();
        RenderRunPickerMsg pick;
        pick.pickListType = 10;
        pick.levelFlag = true;
        model.table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &pick, KYN_MSG_SITE);
        benchmark::DoNotOptimize(pick.pickedNode.data());
    }
}
BENCHMARK(BM_RenderPickerAlone)->Unit(benchmark::kMicrosecond);

void BM_MarqueeDragStep(benchmark::State& state)
{
    BenchModel model;
    if (!model.Ready())
    {
        state.SkipWithError("the model's bricks have no objects");
        return;
    }
    B3Tool& tool = *model.manager->GetCurrentTool();
    // A reference into the fake scene: changing it changes what the next marquee finds.
    std::vector<std::pair<BRIK::QVBrick*, uint32_t>>& picks = model.database->OwnScene().picks;
    picks = model.firstHalf;
    std::vector<std::pair<BRIK::QVBrick*, uint32_t>> other = model.secondHalf;
    float x = 100.0f;
    // Begins the drag at (10, 10) outside the timed loop with the first half picked, so that the
    // first timed step already replaces one half by the other.
    tool.doLeftMouseDragAction(0, NiPoint2(x, 300.0f), NiPoint2(10.0f, 10.0f));
    const int64_t before = model.render.posts;
    for (auto _ : state)
    {
        // Exchanges the two vectors without copying their elements, so the swap adds next to
        // nothing to the step.
        picks.swap(other);
        // The corner moves one pixel per step from 100 to 700 and then returns to 100, so the
        // rectangle changes at every step and is never empty.
        x = x < 700.0f ? x + 1.0f : 100.0f;
        tool.doLeftMouseDragAction(0, NiPoint2(x, 300.0f), NiPoint2(x - 1.0f, 300.0f));
    }
    state.counters["highlight posts"] = benchmark::Counter(static_cast<double>(model.render.posts - before),
                                                           benchmark::Counter::kAvgIterations);
    // Read before the mouse button is released, while the drag still holds its selection.
    state.counters["selected"] = static_cast<double>(model.manager->GetSelection().size());
    tool.doLeftMouseUpAction(0, NiPoint2(x, 300.0f));
}
BENCHMARK(BM_MarqueeDragStep)->Unit(benchmark::kMicrosecond);

void BM_MarqueeContentsAlone(benchmark::State& state)
{
    BenchModel model;
    if (!model.Ready())
    {
        state.SkipWithError("the model's bricks have no objects");
        return;
    }
    std::vector<std::pair<BRIK::QVBrick*, uint32_t>>& picks = model.database->OwnScene().picks;
    picks = model.firstHalf;
    std::vector<std::pair<BRIK::QVBrick*, uint32_t>> other = model.secondHalf;
    B3BRIKConnectivity::PartSet parts;
    for (auto _ : state)
    {
        // The same swap as in the drag step, so that both benchmarks ask for alternating halves.
        picks.swap(other);
        // Empties the set within the timing, so each round fills it anew with one half.
        parts.clear();
        // The rectangle from the drag's starting point to its widest corner.
        model.manager->GetConnectivity().getMarqueeContents(parts, 10.0f, 10.0f, 700.0f, 300.0f);
        benchmark::DoNotOptimize(parts.size());
    }
    state.counters["parts"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_MarqueeContentsAlone)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Each pair names the measured benchmark first and its reference second. The names are plain
    // strings, so renaming a benchmark function means changing them here too.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_HoverRefreshPerMouseMove", "BM_RenderPickerAlone"},
                                 {"BM_MarqueeDragStep", "BM_MarqueeContentsAlone"}});
}
