// The whole client, headless, against the local test server in its own process: the start-up to the first
// world frame, and a frame of the sample zone with a number of extra objects (the benchmark's argument) drawn
// through OpenGL and into the recording backend. Each run of the client is a child process of its own, since
// the client's interfaces and the process-wide services they start are made once a process; the child reports
// its times and what the device drew through a pipe and the benchmark counts the times as the iterations'
// manual times. After the table the program prints the recorded frame's cost per object at each count and its
// growth.
#include "client/KYNClient.h"
#include "client/KYNClientAssembly.h"
#include "client/KYNClientShell.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kyntestserver/KynTestServerHost.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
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
constexpr double kSettleLimitSeconds = 120.0;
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

// What one run of the client measured: the start-up's seconds, then each timed frame's (empty when the world
// never showed), and what the device was given in a timed frame on average.
struct RunResult
{
    std::vector<double> times;
    double drawCallsPerFrame = 0.0;
    double verticesPerFrame = 0.0;
};

// One run of the client in this (child) process: logs in to a test server of its own, plays the first
// character until the world shows and, when frames are asked for, adds the extra objects on a square grid
// from the spawn point and times that many frames.
RunResult RunClient(Backend backend, int timedFrames, int extraObjects)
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

    RunResult result;
    std::vector<double>& times = result.times;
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
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(extraObjects))));
        for (int i = 0; i < extraObjects; ++i)
        {
            ResMgrLoadObjectMsg load;
            load.objectID = kFirstExtraID + static_cast<KYNOBJID>(i);
            load.templateID = kExtraTemplate;
            // A square of places 2 m apart (32 x 32 for 1,000) over the zone, on its rolling ground.
            const float x = 1.0f + 2.0f * static_cast<float>(i % side);
            const float z = 1.0f + 2.0f * static_cast<float>(i / side);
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
        NiRenderBackend::DeviceCounts first;
        if (NiRenderer* renderer = NiRenderer::GetRenderer())
        {
            first = renderer->GetDeviceCounts();
        }
        for (int i = 0; i < timedFrames; ++i)
        {
            host.Poll();
            const Clock::time_point before = Clock::now();
            client.FrameStep();
            times.push_back(std::chrono::duration<double>(Clock::now() - before).count());
        }
        if (NiRenderer* renderer = NiRenderer::GetRenderer())
        {
            const NiRenderBackend::DeviceCounts last = renderer->GetDeviceCounts();
            result.drawCallsPerFrame = static_cast<double>(last.m_uiDrawCalls - first.m_uiDrawCalls) /
                                       static_cast<double>(timedFrames);
            result.verticesPerFrame = static_cast<double>(last.m_uiVertices - first.m_uiVertices) /
                                      static_cast<double>(timedFrames);
        }
    }
    shell.Shutdown();
    shell.DestroyClient();
    AudioEngine::Install(nullptr);
    std::filesystem::remove_all(home);
    return result;
}

// RunClient in a child process, its log kept out of the benchmark's output. The pipe carries the device's
// counts, then the times.
RunResult RunClientInChild(Backend backend, int timedFrames, int extraObjects = 0)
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
        const RunResult result = RunClient(backend, timedFrames, extraObjects);
        std::vector<double> values = {result.drawCallsPerFrame, result.verticesPerFrame};
        values.insert(values.end(), result.times.begin(), result.times.end());
        const ssize_t bytes = static_cast<ssize_t>(values.size() * sizeof(double));
        const bool written = write(pipeEnds[1], values.data(), static_cast<size_t>(bytes)) == bytes;
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::vector<double> values;
    double value = 0.0;
    while (child > 0 && read(pipeEnds[0], &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value)))
    {
        values.push_back(value);
    }
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
    {
        waitpid(child, &status, 0);
    }
    RunResult result;
    if (values.size() >= 2)
    {
        result.drawCallsPerFrame = values[0];
        result.verticesPerFrame = values[1];
        result.times.assign(values.begin() + 2, values.end());
    }
    return result;
}

// Times the iterations with the timed frames (the first entry is the start-up), with the mean frame's cost
// per object and what the device was given.
void Report(benchmark::State& state, const RunResult& result, int extraObjects, double minDrawCalls = 0.0)
{
    const std::vector<double>& times = result.times;
    if (times.size() <= 1)
    {
        state.SkipWithError("the client never showed the world");
        return;
    }
    // On a very busy machine the objects may not have faded in by the end of the settling: such a run times a
    // frame without them and must not pass for one with them.
    if (result.drawCallsPerFrame < minDrawCalls)
    {
        const std::string message = "the extra objects were not drawn (" +
                                    std::to_string(static_cast<long long>(result.drawCallsPerFrame)) +
                                    " draw calls a frame)";
        state.SkipWithError(message.c_str());
        return;
    }
    size_t at = 1;
    for (auto _ : state)
    {
        state.SetIterationTime(times[at]);
        at = at + 1 < times.size() ? at + 1 : 1;
    }
    double sum = 0.0;
    for (size_t i = 1; i < times.size(); ++i)
    {
        sum += times[i];
    }
    const double mean = sum / static_cast<double>(times.size() - 1);
    state.counters["us_per_object"] = mean * 1e6 / extraObjects;
    state.counters["draw_calls"] = result.drawCallsPerFrame;
    state.counters["vertices"] = result.verticesPerFrame;
}

// A frame of the sample zone with the avatar, the other player and the extra smashables, headless over Mesa's
// OpenGL: the frame budget is 16.7 ms. Beside the time, the GL draw calls and vertices of a frame.
void BM_SampleZoneFrameWithObjects(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    Report(state, RunClientInChild(Backend::OpenGL, kTimedFrames, objects), objects);
}
BENCHMARK(BM_SampleZoneFrameWithObjects)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// The same frame with the render kinds drawing into the recording backend: what the frame costs without the
// device, at growing numbers of objects. The goal: 10,000 objects under 10 ms, the cost per object there no
// more than 1.5 times that at 1,000.
void BM_SampleZoneFrameWithObjectsRecorded(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    // The recording backend takes at least one call for each drawn object (OpenGL batches them).
    Report(state, RunClientInChild(Backend::Recording, kTimedFrames, objects), objects, 0.5 * objects);
}
BENCHMARK(BM_SampleZoneFrameWithObjectsRecorded)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// Start-up to the first world frame: interfaces, game data, login, zone load and the avatar, each run a fresh
// client on a warm file cache; the goal is under 2 s.
void BM_StartUpToFirstWorldFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        const RunResult result = RunClientInChild(Backend::OpenGL, 0);
        if (result.times.empty())
        {
            state.SkipWithError("the client never showed the world");
            return;
        }
        state.SetIterationTime(result.times[0]);
    }
}
BENCHMARK(BM_StartUpToFirstWorldFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {},
                                {{"BM_SampleZoneFrameWithObjectsRecorded/10000", 10000,
                                  "BM_SampleZoneFrameWithObjectsRecorded/1000", 1000},
                                 {"BM_SampleZoneFrameWithObjectsRecorded/5000", 5000,
                                  "BM_SampleZoneFrameWithObjectsRecorded/1000", 1000}});
}
