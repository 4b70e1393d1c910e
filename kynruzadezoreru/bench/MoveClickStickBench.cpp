// Carrying 500 bricks across the build camera's view: one mouse move of the build mode (the ray through the
// pixel, the library's insert test, the carried bricks' highlights and the outlines of the bricks they would
// join) against the library's insert test alone for the same ray.
#include "kynruzadezoreru/BBBManager.h"

#include "FixtureArchiveResources.h"

#include "bricklib/QVBrickList.h"
#include "bricklib/QVClickStick.h"
#include "bricklib/QVDBS.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int kBricks = 500;

// The build camera looks straight down on the build area from 20 above it.
class DownwardCamera : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != CameraMsg3088::kID)
        {
            return false;
        }
        auto* ray = static_cast<CameraMsg3088*>(message);
        ray->origin = NiPoint3(static_cast<float>(ray->x) * 0.01f, 20.0f, static_cast<float>(ray->y) * 0.01f);
        ray->direction = NiPoint3(0.0f, -1.0f, 0.0f);
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_CAMERA; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
};

// 20 rows of 25 two-stud bricks, each row half a brick along from the one below, so that every brick holds
// on to the bricks under it and the whole wall is one model in the hand.
std::string StaggeredWall()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<QBXML versionMajor=\"5\" versionMinor=\"0\" name=\"Wall\">\n<Bricks>\n";
    for (int i = 0; i < kBricks; ++i)
    {
        const int row = i / 25;
        const std::string id = std::to_string(i);
        const std::string x =
            std::to_string(1.6f * static_cast<float>(i % 25) + 0.8f * static_cast<float>(row % 2));
        const std::string y = std::to_string(1.2f * static_cast<float>(row));
        text += "<Brick refID=\"" + id + "\" designID=\"11\"><Part refID=\"" + id +
                "\" designID=\"11\" materials=\"21\"><Bone refID=\"" + id +
                "\" transformation=\"1,0,0,0,1,0,0,0,1," + x + "," + y + ",0\"/></Part></Brick>\n";
    }
    return text + "</Bricks>\n</QBXML>\n";
}

// A manager whose bridge holds the library's click stick carrying a wall of 500 bricks.
struct CarriedWall
{
    CarriedWall()
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&camera);
        manager = new BBBManager(table);
        manager->GetConnectivity().initialize(root);
        BRIK::QVDBS* database = manager->GetConnectivity().GetDatabase();
        stick = manager->GetConnectivity().GetClickStick();
        if (database == nullptr || stick == nullptr)
        {
            return;
        }
        const std::string model = StaggeredWall();
        BRIK::QVBrickList* wall =
            database->LoadBrickList(model.data(), static_cast<uint32_t>(model.size()), nullptr);
        if (wall != nullptr)
        {
            stick->SetContent(wall, false, nullptr);
            wall->Release();
        }
    }
    ~CarriedWall()
    {
        manager->GetConnectivity().releaseLibraryObjects();
        manager = nullptr;
    }
    bool Ready() const
    {
        return stick != nullptr && stick->GetNumberOfBricks() == static_cast<uint32_t>(kBricks);
    }

    KYNInterfaceTable table;
    FixtureArchiveResources resources;
    DownwardCamera camera;
    NiNodePtr root = new NiNode();
    BBBManagerPtr manager;
    BRIK::QVClickStick* stick = nullptr;
};

void BM_MoveClickStick(benchmark::State& state)
{
    CarriedWall wall;
    if (!wall.Ready())
    {
        state.SkipWithError("the wall is not on the click stick");
        return;
    }
    int32_t x = 0;
    for (auto _ : state)
    {
        wall.manager->moveClickStick(x, 0);
        x = (x + 1) % 100;
    }
    state.SetItemsProcessed(state.iterations() * kBricks);
}
BENCHMARK(BM_MoveClickStick)->Unit(benchmark::kMillisecond);

void BM_LibraryCanInsert(benchmark::State& state)
{
    CarriedWall wall;
    if (!wall.Ready())
    {
        state.SkipWithError("the wall is not on the click stick");
        return;
    }
    int32_t x = 0;
    for (auto _ : state)
    {
        const BRIK::Vector3 origin(static_cast<float>(x) * 0.01f, 20.0f, 0.0f);
        const BRIK::Vector3 direction(0.0f, -1.0f, 0.0f);
        benchmark::DoNotOptimize(wall.stick->CanInsert(&origin, &direction));
        x = (x + 1) % 100;
    }
    state.SetItemsProcessed(state.iterations() * kBricks);
}
BENCHMARK(BM_LibraryCanInsert)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_MoveClickStick", "BM_LibraryCanInsert"}});
}
