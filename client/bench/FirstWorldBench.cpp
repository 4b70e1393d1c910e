// The whole client, headless, against the local test server in its own process: the start-up to the first
// world frame, and a frame of the sample zone with 1,000 extra objects drawn through OpenGL against the same
// frame drawn into the recording backend. Each run of the client is a child process of its own, since the
// client's interfaces and the process-wide services they start are made once a process; the child reports its
// times through a pipe and the benchmark counts them as the iterations' manual times.
#include "client/KYNClient.h"
#include "client/KYNClientAssembly.h"
#include "client/KYNClientShell.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kyntestserver/KynTestServerHost.h"
#include "kynutil/KynFrameTimer.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/window/SDLWindow.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kExtraObjects = 1000;
// The smashable of the sample zone: a model and a physics body.
constexpr ZIM kExtraTemplate = 2;
constexpr KYNOBJID kFirstExtraID = 0x500000000000ull;
constexpr int kTimedFrames = 100;
// The extra objects' models arrive over many frames, and each object fades in over its template's fade time
// (1 s unless the row says otherwise) once it shows: the timed frames start when the resource manager has
// had nothing pending for longer than that, after at least this many frames, so that both backends time the
// same zone with every object in place.
constexpr int kSettleFrames = 120;
constexpr double kFadeSeconds = 1.5;
constexpr double kSettleLimitSeconds = 60.0;
constexpr double kStartUpLimitSeconds = 120.0;

enum class Backend
{
    OpenGL,
    Recording,
};

bool WorldShown(KYNInterfaceTable& table)
{
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID != 0;
}

// One run of the client in this (child) process: logs in to a test server of its own, plays the first
// character until the world shows and, when frames are asked for, adds the extra objects around the spawn
// point and times that many frames. Answers the start-up's seconds, then each timed frame's; empty when the
// world never showed.
std::vector<double> RunClient(Backend backend, int timedFrames)
{
    KynTestServerHost host("kynnet");
    if (!host.Start(0, 0))
    {
        return {};
    }
    host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
    // The run's own user settings, naming the server's port.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("kyn-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "Korvane" / "Tessar");
    std::ofstream(home / "Korvane" / "Tessar" / "kyn.cfg")
        << "AUTHSERVERPORT=1:" << host.GetAuthPort() << "\n";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The client runs from the tree's root, where its resource folder is, and draws off screen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(KYN_SOURCE_DIR) != 0)
    {
        return {};
    }

    const Clock::time_point start = Clock::now();
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    KynFrameTimer& frameTimer = GetKynFrameTimer();
    frameTimer.Reset();
    frameTimer.Start(0);
    KYNClient client(KYNClientServices::ProcessWide());
    StandInAudioEngine audio;
    AudioEngine::Install(&audio);
    SDLWindow window;
    KYNClientAssembly::Options options;
    // The login screen logs in by itself once it shows.
    options.loginName = "tester";
    options.loginPassword = u"Secret-Pass";
    if (backend == Backend::Recording)
    {
        options.createRenderBackend = [](const KYNRenderInterface::RendererArguments&)
        { return std::make_unique<NiRecordingBackend>(); };
    }
    KYNClientAssembly assembly(client, frameTimer, window, std::move(options));
    KYNClientShell::Hooks hooks;
    hooks.createInterface = [&assembly](int32_t id) { return assembly.CreateInterface(id); };
    hooks.createWindow = [] {};
    hooks.timeMs = [&frameTimer] { return frameTimer.GetTimeMs(); };
    KYNClientShell shell(table, hooks);
    shell.CreateClient();
    KYNClientAssembly::RegisterComponentCreators(table);
    client.Startup();

    std::vector<double> times;
    const auto frame = [&]
    {
        host.Poll();
        client.FrameStep();
    };
    while (!WorldShown(table) && Clock::now() - start < std::chrono::duration<double>(kStartUpLimitSeconds))
    {
        frame();
    }
    if (WorldShown(table))
    {
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!times.empty() && timedFrames > 0)
    {
        for (int i = 0; i < kExtraObjects; ++i)
        {
            ResMgrLoadObjectMsg load;
            load.objectID = kFirstExtraID + static_cast<KYNOBJID>(i);
            load.templateID = kExtraTemplate;
            // A square of 32 x 32 places 2 m apart over the whole zone, on its rolling ground.
            const float x = 1.0f + 2.0f * static_cast<float>(i % 32);
            const float z = 1.0f + 2.0f * static_cast<float>(i / 32);
            load.position = NiPoint3(x, 2.0f * std::sin(x * 0.05f) + 1.5f * std::cos(z * 0.07f), z);
            table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
        }
        for (int i = 0; i < kSettleFrames; ++i)
        {
            frame();
        }
        const Clock::time_point settled = Clock::now();
        Clock::time_point idleSince = settled;
        while (Clock::now() - settled < std::chrono::duration<double>(kSettleLimitSeconds))
        {
            ResMgrGetPendingCountMsg pending;
            table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &pending, KYN_MSG_SITE);
            if (pending.total != 0)
            {
                idleSince = Clock::now();
            }
            else if (Clock::now() - idleSince >= std::chrono::duration<double>(kFadeSeconds))
            {
                break;
            }
            frame();
        }
        for (int i = 0; i < timedFrames; ++i)
        {
            host.Poll();
            const Clock::time_point before = Clock::now();
            client.FrameStep();
            times.push_back(std::chrono::duration<double>(Clock::now() - before).count());
        }
    }
    shell.Shutdown();
    shell.DestroyClient();
    AudioEngine::Install(nullptr);
    std::filesystem::remove_all(home);
    return times;
}

// RunClient in a child process, its log kept out of the benchmark's output.
std::vector<double> RunClientInChild(Backend backend, int timedFrames)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        return {};
    }
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::vector<double> times = RunClient(backend, timedFrames);
        const ssize_t bytes = static_cast<ssize_t>(times.size() * sizeof(double));
        const bool written = write(pipeEnds[1], times.data(), static_cast<size_t>(bytes)) == bytes;
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::vector<double> times;
    double value = 0.0;
    while (child > 0 && read(pipeEnds[0], &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value)))
    {
        times.push_back(value);
    }
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
    {
        waitpid(child, &status, 0);
    }
    return times;
}

void Report(benchmark::State& state, const std::vector<double>& times, size_t first)
{
    if (times.size() <= first)
    {
        state.SkipWithError("the client never showed the world");
        return;
    }
    size_t at = first;
    for (auto _ : state)
    {
        state.SetIterationTime(times[at]);
        at = at + 1 < times.size() ? at + 1 : first;
    }
}

// A frame of the sample zone with the avatar, the other player and 1,000 extra smashables, headless over
// Mesa's OpenGL: the frame budget is 16.7 ms, the goal under 2 ms on this machine.
void BM_SampleZoneFrameWith1000Objects(benchmark::State& state)
{
    Report(state, RunClientInChild(Backend::OpenGL, kTimedFrames), 1);
}
BENCHMARK(BM_SampleZoneFrameWith1000Objects)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// The same frame with the render kinds drawing into the recording backend: what the frame costs without the
// device.
void BM_SampleZoneFrameWith1000ObjectsRecorded(benchmark::State& state)
{
    Report(state, RunClientInChild(Backend::Recording, kTimedFrames), 1);
}
BENCHMARK(BM_SampleZoneFrameWith1000ObjectsRecorded)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// Start-up to the first world frame: interfaces, game data, login, zone load and the avatar, each run a fresh
// client on a warm file cache; the goal is under 2 s.
void BM_StartUpToFirstWorldFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::vector<double> times = RunClientInChild(Backend::OpenGL, 0);
        if (times.empty())
        {
            state.SkipWithError("the client never showed the world");
            return;
        }
        state.SetIterationTime(times[0]);
    }
}
BENCHMARK(BM_StartUpToFirstWorldFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace
