// The in-game scene's work of every frame and every movie call: the texture pass over ten kept 3D UI movies
// against the same streams drawn by the playback manager itself, and one "sendMessage" of the HUD movie to
// twenty listeners against twenty direct delegate calls.
#include "kynUISystem/KVUIHeadUpDisplay.h"
#include "kynUISystem/KVUISupervisor.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UIMsg14067.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/GFxMovieView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The benchmarks do their loading before the timed loop, so that only the repeated call is
// measured. InGameWorld registers a resource stub with the interface table, creates the supervisor
// on that table and then sends it the messages that set up the players and request the movies. The
// scene and the player under test are fetched from that supervisor. Each path through the scene
// has a yardstick that does the same job more directly, and main hands the pairs to
// KynBenchRatios.
constexpr int kSurfaceMovies = 10;
constexpr int kListeners = 20;
// onEnterFrame moves the rectangle on every call, so a stream that has run it has a new picture to
// draw. Its x counts from 0 to 63 and wraps, as (63 + 1) % 64 is 0; at 63 the rectangle ends at
// 71, still inside the width of 128.
const std::string kMovie = "movie = {width = 128, height = 64}\nlocal r = ui.rect{x = 0, y = 0, width = 8, "
                           "height = 8}\nfunction onEnterFrame() r.x = (r.x + 1) % 64 end\n";

// Every movie file exists; nothing else answers.
class Resources : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        // Any other message is turned down before the cast below, which is valid only for this ID.
        if (message->msgID != ResMgrOpenFileMsg::kID)
            return false;
        auto* open = static_cast<ResMgrOpenFileMsg*>(message);
        open->resolvedName = open->fileName;
        open->data = new ResMgrFileData(std::vector<uint8_t>(kMovie.begin(), kMovie.end()));
        return true;
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return 1; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
};

// The supervisor with its HUD and ten objects' kept surface movies.
struct InGameWorld
{
    InGameWorld() : renderer(NiRenderer::Create(std::make_unique<NiRecordingBackend>(256, 256)))
    {
        table.RegisterInterface(&resources);
        supervisor = std::make_unique<KVUISupervisor>(table);
        UICreatePlaybackManagers create;
        supervisor->iSendMessage(&create);
        for (int i = 0; i < kSurfaceMovies; ++i)
        {
            UIMsg14067 request;
            request.movieName = "objects/sign" + std::to_string(i);
            request.animated = true;
            request.textureNode = new NiNode();
            request.objectID = static_cast<KYNOBJID>(100 + i);
            supervisor->iSendMessage(&request);
        }
    }
    // The supervisor was built on the table, where the resources are registered, so it goes while
    // both still exist.
    ~InGameWorld() { supervisor.reset(); }

    std::unique_ptr<NiRenderer> renderer;
    KYNInterfaceTable table;
    Resources resources;
    std::unique_ptr<KVUISupervisor> supervisor;
};

void BM_TextureMoviesOfTheScene(benchmark::State& state)
{
    InGameWorld world;
    KVUIScene& scene = *world.supervisor->GetHUD();
    for (auto _ : state)
    {
        scene.RenderTextureMovies();
    }
    state.SetItemsProcessed(state.iterations() * kSurfaceMovies);
}
BENCHMARK(BM_TextureMoviesOfTheScene);

// The player's own pass, each stream made to change first so that all of them draw.
void BM_TextureStreamsDrawnByThePlayer(benchmark::State& state)
{
    InGameWorld world;
    FxPlaybackManager& player = *world.supervisor->GetInGamePlayer();
    const std::vector<FxPlayStreamPtr> streams = player.GetStreams();
    for (auto _ : state)
    {
        // These ten script calls are inside the timed loop, so their cost counts towards the
        // yardstick along with the drawing.
        for (const FxPlayStreamPtr& stream : streams)
            stream->Invoke("onEnterFrame", nullptr, 0);
        player.RenderTextureStreams();
    }
    state.SetItemsProcessed(state.iterations() * kSurfaceMovies);
}
BENCHMARK(BM_TextureStreamsDrawnByThePlayer);

class Listener
{
public:
    // Adding the type to a count gives the call a result, which DoNotOptimize keeps the compiler
    // from dropping.
    void Heard(const GFxValue& value) { benchmark::DoNotOptimize(count += value.GetType()); }
    int64_t count = 0;
    KynLifetime life;
};

void BM_SendMessageToTwentyListeners(benchmark::State& state)
{
    InGameWorld world;
    KVUIScene& scene = *world.supervisor->GetHUD();
    // Built at full size and never grown, since the delegates are given the listeners' addresses
    // and a reallocation would move them.
    std::vector<Listener> listeners(kListeners);
    for (Listener& listener : listeners)
        scene.AddMessageListener("ping", UIDelegate(&listener, &Listener::Heard, listener.life));
    GFxMovieViewPtr movie = new GFxMovieView("movie = {width = 8, height = 8}", "bench", nullptr, 1 << 20);
    const NiPointer<KVUIScene::KVUIExternalInterface> calls =
        new KVUIScene::KVUIExternalInterface(scene, nullptr);
    GFxValue args[2];
    args[0].SetString("ping");
    args[1].SetNumber(1);
    for (auto _ : state)
    {
        calls->Callback(*movie, "sendMessage", args, 2);
    }
    // One item is one message here, although it stands for twenty listeners; in the texture
    // benchmarks one item is one movie.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessageToTwentyListeners);

void BM_TwentyDirectDelegateCalls(benchmark::State& state)
{
    std::vector<Listener> listeners(kListeners);
    std::vector<UIDelegate> delegates;
    for (Listener& listener : listeners)
        delegates.emplace_back(&listener, &Listener::Heard, listener.life);
    GFxValue value;
    value.SetNumber(1);
    for (auto _ : state)
    {
        for (const UIDelegate& delegate : delegates)
            delegate.Invoke(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TwentyDirectDelegateCalls);
} // namespace

int main(int argc, char** argv)
{
    // The pairs are plain strings that have to equal the registered function names, so renaming a
    // benchmark needs the same change here. The measured path comes first, its yardstick second.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_TextureMoviesOfTheScene", "BM_TextureStreamsDrawnByThePlayer"},
                                 {"BM_SendMessageToTwentyListeners", "BM_TwentyDirectDelegateCalls"}});
}
