// The search for the movie under the mouse in a Flash scene of ten sub-movies and a 3D scene (the stage of
// the tests, its square under the mouse), which runs every frame, against the hit tests of its movies and the
// pick called directly; and a movie's calls to the program, each
// written to the log file ("Call from Flash: '%s'." at level 2), against the same calls with nothing logged.
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"

#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrMsg11021.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UILoadScene.h"
#include "kynui/UILoadSubMovie.h"
#include "kynutil/KynFileReporter.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPick.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/GFxMovieView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int kSubMovies = 10;
const std::string kMovie =
    "movie = {width = 64, height = 64}\nui.rect{x = 0, y = 0, width = 8, height = 8, hit = true}\n";

// The neighbours the scene asks: every movie file exists, the window has the focus, the mouse moves each
// frame and stands where no movie takes hits, the screen is 1024 x 768 and the front-end camera looks at the
// 3D scene with 0.01 units a pixel.
class Neighbour : public KYNMainInterface
{
public:
    Neighbour(int32_t id, KVUIManager** manager, KYNCamera* camera = nullptr)
        : mID(id), mManager(manager), mCamera(camera)
    {
    }
    bool iSendMessage(BaseMessage* message) override
    {
        switch (message->msgID)
        {
        case UILoadScene::kID:
            return *mManager != nullptr && (*mManager)->iSendMessage(message);
        case ResMgrMsg11021::kID:
            static_cast<ResMgrMsg11021*>(message)->found = true;
            return true;
        case ResMgrOpenFileMsg::kID:
        {
            auto* open = static_cast<ResMgrOpenFileMsg*>(message);
            open->resolvedName = open->fileName;
            open->data = new ResMgrFileData(std::vector<uint8_t>(kMovie.begin(), kMovie.end()));
            return true;
        }
        case InputMsg6006::kID:
            static_cast<InputMsg6006*>(message)->hasFocus = true;
            return true;
        case InputMsg6009::kID:
            static_cast<InputMsg6009*>(message)->dx = 1;
            return true;
        case InputMsg6010::kID:
            static_cast<InputMsg6010*>(message)->x = 500;
            static_cast<InputMsg6010*>(message)->y = 500;
            return true;
        case CameraMsg3023::kID:
            static_cast<CameraMsg3023*>(message)->camera = mCamera;
            return mCamera != nullptr;
        case RenderGetScreenSizeMsg::kID:
            static_cast<RenderGetScreenSizeMsg*>(message)->width = 1024;
            static_cast<RenderGetScreenSizeMsg*>(message)->height = 768;
            return true;
        default:
            return false;
        }
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t mID;
    KVUIManager** mManager;
    KYNCamera* mCamera;
};

struct FlashWorld
{
    FlashWorld()
        : renderer(NiRenderer::Create(std::make_unique<NiRecordingBackend>(64, 64))),
          frontEndCamera(new KYNCameraFreeLook(table, u"CAMERA_FRONT_END", false)), ui(14, &managerPointer),
          resources(1, &managerPointer), input(2, &managerPointer), render(15, &managerPointer),
          camera(6, &managerPointer, frontEndCamera)
    {
        for (KYNMainInterface* neighbour : {&ui, &resources, &input, &render, &camera})
        {
            table.RegisterInterface(neighbour);
        }
        manager = std::make_unique<KVUIManager>(table);
        managerPointer = manager.get();
        UICreatePlaybackManagers create;
        manager->iSendMessage(&create);
        scene.SceneStart(manager.get(), "Bench", 31);
        for (int i = 0; i < kSubMovies; ++i)
        {
            UILoadSubMovie load;
            load.SetMovieName("ui/sub" + std::to_string(i) + ".gfx");
            load.x = 0.05f * static_cast<float>(i);
            scene.iSendMessage(manager.get(), &load);
        }
        // A 3D scene makes the search run every frame.
        frontEndCamera->SetViewFrustum(NiFrustum(-5.12f, 5.12f, 3.84f, -3.84f, 0.1f, 100.0f, true));
        // The model's path comes from the build, so the program finds it from any working folder.
        stage = NiModelLoader::LoadModel(KYNUI_STAGE_MODEL);
        scene.OnGamebryoSceneLoaded(manager.get(), nullptr, stage);
    }
    ~FlashWorld()
    {
        scene.SceneEnd(manager.get(), "Bench");
        managerPointer = nullptr;
        manager.reset();
    }

    std::unique_ptr<NiRenderer> renderer;
    KVUIManager* managerPointer = nullptr;
    KYNInterfaceTable table;
    NiPointer<KYNCamera> frontEndCamera;
    Neighbour ui, resources, input, render, camera;
    NiNodePtr stage;
    std::unique_ptr<KVUIManager> manager;
    KVUIScaleformScene scene;
};

// False, with the benchmark's error, when the 3D scene's model did not load: the search would time a scene
// without one.
bool HasStage(benchmark::State& state, const FlashWorld& world)
{
    if (world.stage != nullptr)
    {
        return true;
    }
    state.SkipWithError("the stage model " KYNUI_STAGE_MODEL " is not found");
    return false;
}

void BM_FindTheMovieUnderTheMouse(benchmark::State& state)
{
    FlashWorld world;
    if (!HasStage(state, world))
    {
        return;
    }
    for (auto _ : state)
    {
        world.scene.SceneUpdate(world.manager.get(), 0.0f, 0.0f);
        benchmark::DoNotOptimize(world.scene.GetHoverMovie());
    }
}
BENCHMARK(BM_FindTheMovieUnderTheMouse);

void BM_HitTestsAndThePickCalledDirectly(benchmark::State& state)
{
    FlashWorld world;
    if (!HasStage(state, world))
    {
        return;
    }
    std::vector<GFxMovieView*> views{world.scene.GetMainMovie()->GetMovie()};
    for (const auto& [name, slot] : world.scene.GetMovies())
    {
        views.push_back(slot.movie->GetMovie());
    }
    NiPick pick;
    pick.SetTarget(world.stage);
    pick.SetPickType(NiPick::FIND_FIRST);
    pick.SetCoordinateType(NiPick::MODEL_COORDINATES);
    NiPoint3 origin;
    NiPoint3 direction;
    if (world.stage == nullptr || world.manager->GetUICamera() == nullptr ||
        !world.manager->GetUICamera()->WindowPointToRay(500, 500, origin, direction, 1024, 768) ||
        !pick.PickObjects(origin, direction))
    {
        state.SkipWithError("the mouse is over no surface of the 3D scene");
        return;
    }
    for (auto _ : state)
    {
        bool hit = false;
        for (GFxMovieView* view : views)
        {
            hit = hit || view->HitTest(500.0f, 500.0f, GFxMovieView::HitTest_ShapesNoInvisible);
        }
        const bool picked = pick.PickObjects(origin, direction);
        benchmark::DoNotOptimize(hit || picked);
    }
}
BENCHMARK(BM_HitTestsAndThePickCalledDirectly);

// The client's log file, switched between taking every level and taking none.
class SwitchedFileReporter : public KynLogger::FileReporter
{
public:
    static constexpr int32_t kNothing = 5;
    using FileReporter::FileReporter;
    void SetThreshold(int32_t threshold) { mThreshold = threshold; }
};
SwitchedFileReporter* gLogFile = nullptr;

// A localised text asked for by a movie, as the front-end screens do for their labels.
void CallFromFlash(benchmark::State& state, int32_t threshold)
{
    FlashWorld world;
    GFxMovieView& movie = *world.scene.GetMainMovie()->GetMovie();
    KVUIScaleformScene::KVUIExternalInterface handler(world.manager.get());
    GFxValue args[2];
    args[0].SetString("GetLocalizedString");
    args[1].SetObject();
    args[1].GetOrCreateMember("string").SetString("FE_LOGIN_FEEDBACK_INSTRUCTIONS");
    gLogFile->SetThreshold(threshold);
    for (auto _ : state)
    {
        handler.Callback(movie, "callService", args, 2);
    }
    gLogFile->SetThreshold(SwitchedFileReporter::kNothing);
    state.SetItemsProcessed(state.iterations());
}

void BM_CallFromFlashWrittenToTheLogFile(benchmark::State& state)
{
    CallFromFlash(state, 0);
}
BENCHMARK(BM_CallFromFlashWrittenToTheLogFile);

void BM_CallFromFlashWithLoggingOff(benchmark::State& state)
{
    CallFromFlash(state, SwitchedFileReporter::kNothing);
}
BENCHMARK(BM_CallFromFlashWithLoggingOff);

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/kynui-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
    {
        return 1;
    }
    auto logFile =
        std::make_unique<SwitchedFileReporter>(SwitchedFileReporter::kNothing, UTF8ToWString(folder), 0);
    gLogFile = logFile.get();
    GetKynLogger().AddReporter(std::move(logFile));
    const int result =
        KynBenchRatios::Main(argc, argv,
                             {{"BM_FindTheMovieUnderTheMouse", "BM_HitTestsAndThePickCalledDirectly"},
                              {"BM_CallFromFlashWrittenToTheLogFile", "BM_CallFromFlashWithLoggingOff"}});
    GetKynLogger().Shutdown();
    std::filesystem::remove_all(folder);
    return result;
}
