// The whole client, headless, against the local test server in its own process: the start-up to the first
// world frame, and a frame of the sample zone with a number of extra objects (the benchmark's argument) drawn
// through OpenGL and into the recording backend. Each run of the client is a child process of its own, since
// the client's interfaces and the process-wide services they start are made once a process; the child reports
// its times and what the device drew through a pipe and the benchmark counts the times as the iterations'
// manual times. After the table the program prints the recorded frame's cost per object at each count and its
// growth. The idle screens' case runs the program itself under an X display against the bare renderer's
// replay of each screen's frame (see BM_IdleScreenAgainstBareRenderer).
#include "client/KYNClient.h"
#include "client/KYNClientAssembly.h"
#include "client/KYNClientShell.h"
#include "client/KYNClientWindow.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kyntestserver/KynTestServerHost.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "kynutil/testing/KynPeakMemory.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiTexture.h"
#include "platform/window/SDLWindow.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The smashable of the sample zone: a model and a physics body.
constexpr ZIM kExtraTemplate = 2;
constexpr KYNOBJID kFirstExtraID = 0x500000000000ull;
constexpr int kTimedFrames = 100;
// Over OpenGL the timed frames come in this many blocks, each side's block after the other's, and each block
// starts with this many untimed frames of its own side (the frames the device lets be in flight).
constexpr int kTimingBlocks = 5;
constexpr int kLeadInFrames = 2;
// The extra objects' models arrive over many frames, and each object fades in over its template's fade time
// (1 s unless the row says otherwise) once it shows: the timed frames start when the resource manager has
// had nothing pending for longer than that, after at least this many frames, so that both backends time the
// same zone with every object in place.
constexpr int kSettleFrames = 120;
constexpr double kFadeSeconds = 1.5;
constexpr double kSettleLimitSeconds = 120.0;
constexpr double kStartUpLimitSeconds = 120.0;
// The long run's frames, and the first frames whose peak its own is held against.
constexpr int kLongRunFrames = 100000;
constexpr int kEarlyFrames = 1000;

enum class Backend
{
    OpenGL,
    Recording,
};

// The bare renderer: the OpenGL backend, through which the client draws, with each frame's calls kept when
// asked, and drawn again as they stand: the same buffers, states and draw calls, with no scene walk, no
// culling and no sorting in between. Its times are what the driver and the backend need for the frame.
class ReplayBackend : public NiRenderBackend
{
public:
    explicit ReplayBackend(std::unique_ptr<NiGLBackend> device) : m_device(std::move(device)) {}

    ~ReplayBackend() override { Forget(); }

    // Keeps the calls of the next whole frame.
    void KeepNextFrame() { m_keepNext = true; }
    // Lets go of the kept frame and what it drew, which the client may have freed since (while the renderer
    // that releases their device copies is still there).
    void Forget()
    {
        m_calls.clear();
        for (const NiRefObject* object : m_held)
        {
            object->DecRefCount();
        }
        m_held.clear();
    }
    bool HasFrame() const { return !m_calls.empty() && !m_keeping; }
    // The device draws and presents every frame from here on, also one whose calls equal the last shown
    // frame's: without this every replay after the first would be found unchanged and draw nothing.
    void DrawEveryFrame() { m_device->SetUnchangedFrameKeeping(false); }
    // Back to the device's keeping of unchanged frames, as the client has it.
    void KeepUnchangedFrames() { m_device->SetUnchangedFrameKeeping(true); }
    uint64_t GetFramesKept() const override { return m_device->GetFramesKept(); }

    // Draws the kept frame again, presenting it.
    void Replay()
    {
        for (const KeptCall& call : m_calls)
        {
            switch (call.kind)
            {
            case Kind::Begin:
                m_device->BeginFrame();
                break;
            case Kind::End:
                m_device->EndFrame();
                break;
            case Kind::Display:
                m_device->DisplayFrame();
                break;
            case Kind::Target:
                m_device->SetRenderTarget(call.target);
                break;
            case Kind::Clear:
                m_device->Clear(call.clearMode, call.color, call.depth, call.stencil,
                                call.hasRect ? &call.rect : nullptr);
                break;
            case Kind::Camera:
                m_device->SetCamera(call.camera, call.rect);
                break;
            case Kind::Draw:
                m_device->Draw(call.packet);
                break;
            }
        }
    }

    // The kept frame's state changes: draws whose program, pass, state or scissor differ from the draw's
    // before them.
    int StateChanges() const
    {
        int changes = 0;
        const NiDrawPacket* last = nullptr;
        for (const KeptCall& call : m_calls)
        {
            if (call.kind != Kind::Draw)
            {
                continue;
            }
            const NiDrawPacket& p = call.packet;
            if (last == nullptr || std::string_view(p.m_pcTechnique) != last->m_pcTechnique ||
                p.m_uiTechniquePass != last->m_uiTechniquePass || p.m_pkEffectPass != last->m_pkEffectPass ||
                !(p.m_kState == last->m_kState) || p.m_bScissor != last->m_bScissor ||
                !(p.m_kScissor == last->m_kScissor))
            {
                ++changes;
            }
            last = &p;
        }
        return changes;
    }

    const char* GetName() const override { return m_device->GetName(); }
    unsigned int GetBackBufferWidth() const override { return m_device->GetBackBufferWidth(); }
    unsigned int GetBackBufferHeight() const override { return m_device->GetBackBufferHeight(); }
    bool BeginFrame() override
    {
        if (m_keepNext)
        {
            Forget();
            m_keepNext = false;
            m_keeping = true;
        }
        if (m_keeping)
        {
            Keep(Kind::Begin);
        }
        return m_device->BeginFrame();
    }
    bool EndFrame() override
    {
        if (m_keeping)
        {
            Keep(Kind::End);
        }
        return m_device->EndFrame();
    }
    bool DisplayFrame() override
    {
        if (m_keeping)
        {
            Keep(Kind::Display);
            m_keeping = false;
        }
        return m_device->DisplayFrame();
    }
    bool SetRenderTarget(const NiRenderTargetGroup* target) override
    {
        if (m_keeping)
        {
            Keep(Kind::Target).target = target;
            Hold(target);
        }
        return m_device->SetRenderTarget(target);
    }
    void Clear(unsigned int clearMode, const NiColorA& color, float depth, unsigned int stencil,
               const NiRect<float>* rect) override
    {
        if (m_keeping)
        {
            KeptCall& call = Keep(Kind::Clear);
            call.clearMode = clearMode;
            call.color = color;
            call.depth = depth;
            call.stencil = stencil;
            call.hasRect = rect != nullptr;
            if (rect != nullptr)
            {
                call.rect = *rect;
            }
        }
        m_device->Clear(clearMode, color, depth, stencil, rect);
    }
    void SetCamera(const NiCamera* camera, const NiRect<float>& viewport) override
    {
        if (m_keeping)
        {
            KeptCall& call = Keep(Kind::Camera);
            call.camera = camera;
            call.rect = viewport;
            Hold(camera);
        }
        m_device->SetCamera(camera, viewport);
    }
    void Draw(const NiDrawPacket& packet) override
    {
        if (m_keeping)
        {
            Keep(Kind::Draw).packet = packet;
            Hold(packet.m_pkGeometry);
            Hold(packet.m_kState.m_pkBaseTexture);
            Hold(packet.m_kState.m_pkDarkTexture);
            Hold(packet.m_kState.m_pkDetailTexture);
            for (const NiTexture* map : packet.m_kState.m_apkShaderMaps)
            {
                Hold(map);
            }
        }
        m_device->Draw(packet);
    }
    bool ReadPixels(const NiRenderTargetGroup* target, std::vector<uint8_t>& rgba) override
    {
        return m_device->ReadPixels(target, rgba);
    }
    bool ReadStencil(const NiRenderTargetGroup* target, std::vector<uint8_t>& stencil) override
    {
        return m_device->ReadStencil(target, stencil);
    }
    bool ReadFrontBuffer(std::vector<uint8_t>& rgba) override { return m_device->ReadFrontBuffer(rgba); }
    void GetDisplayModes(std::vector<NiDisplayMode>& modes) const override
    {
        m_device->GetDisplayModes(modes);
    }
    bool Recreate(unsigned int width, unsigned int height) override
    {
        Forget();
        return m_device->Recreate(width, height);
    }
    void ReleaseTexture(const NiTexture* texture) override { m_device->ReleaseTexture(texture); }
    size_t GetResourceBytes() const override { return m_device->GetResourceBytes(); }
    void ReleaseAllResources() override
    {
        Forget();
        m_device->ReleaseAllResources();
    }
    unsigned int GetMaxTextureSize() const override { return m_device->GetMaxTextureSize(); }
    unsigned int GetMaxRenderTargetSize() const override { return m_device->GetMaxRenderTargetSize(); }
    DeviceCounts GetDeviceCounts() const override { return m_device->GetDeviceCounts(); }
    uint64_t GetStateChanges() const { return m_device->GetStateChanges(); }

private:
    enum class Kind
    {
        Begin,
        End,
        Display,
        Target,
        Clear,
        Camera,
        Draw,
    };
    struct KeptCall
    {
        Kind kind = Kind::Draw;
        NiDrawPacket packet;
        const NiRenderTargetGroup* target = nullptr;
        const NiCamera* camera = nullptr;
        unsigned int clearMode = 0;
        NiColorA color;
        float depth = 1.0f;
        unsigned int stencil = 0;
        bool hasRect = false;
        NiRect<float> rect;
    };

    // Kept alive until the frame is let go, when something else holds it already.
    void Hold(const NiRefObject* object)
    {
        if (object != nullptr && object->GetRefCount() > 0)
        {
            object->IncRefCount();
            m_held.push_back(object);
        }
    }

    KeptCall& Keep(Kind kind)
    {
        m_calls.emplace_back().kind = kind;
        return m_calls.back();
    }

    std::unique_ptr<NiGLBackend> m_device;
    std::vector<KeptCall> m_calls;
    std::vector<const NiRefObject*> m_held;
    bool m_keepNext = false;
    bool m_keeping = false;
};

// The device the client would make, wrapped so that a frame can be drawn again: for the window when it is
// open, else off screen where `offscreen` allows it. `bare` is left at the wrapper.
std::unique_ptr<NiRenderBackend> MakeReplayDevice(SDLWindow& window,
                                                  const KYNRenderInterface::RendererArguments& arguments,
                                                  bool offscreen, ReplayBackend*& bare)
{
    std::unique_ptr<NiGLBackend> device;
    if (window.IsOpen())
    {
        device = NiGLBackend::CreateForWindow(window.GetSdlWindow(), window.GetGLContext());
    }
    else if (offscreen)
    {
        device = NiGLBackend::CreateOffscreen(arguments.width, arguments.height);
    }
    if (!device)
    {
        return nullptr;
    }
    device->SetPresentationInterval(arguments.presentationInterval);
    auto replay = std::make_unique<ReplayBackend>(std::move(device));
    bare = replay.get();
    return replay;
}

// Set by KYN_BENCH_PROFILE_OBJECTS (see main): the run ends the process right after its timed frames.
bool gStopAfterTimedFrames = false;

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
    // The peak resident size and the heap in use, in bytes, after the first kEarlyFrames timed frames (0
    // when fewer were timed) and at the end of the timed frames.
    double earlyPeakBytes = 0.0;
    double peakBytes = 0.0;
    double earlyHeapBytes = 0.0;
    double heapBytes = 0.0;
    // The resident size at the end of the timed frames, in bytes.
    double residentBytes = 0.0;
    // Over OpenGL: the last frame drawn again by the bare renderer, each time's seconds, with what the
    // device was given in one and the state changes of its draw list.
    std::vector<double> bareTimes;
    double bareDrawCallsPerFrame = 0.0;
    double bareVerticesPerFrame = 0.0;
    double stateChangesPerFrame = 0.0;
    // The GL state calls the device made in a timed frame, and in one of the bare renderer's.
    double glStateCallsPerFrame = 0.0;
    double bareGLStateCallsPerFrame = 0.0;
    // The timed frames the device found unchanged and neither drew nor presented, on either side, and
    // whether the bare renderer's first replay showed exactly the picture the client's last frame showed.
    double framesKept = 0.0;
    double bareFramesKept = 0.0;
    double samePicture = 0.0;
    // The start-up's stages, each one's end in seconds from the start (StartUpStage), and the selection's
    // own work within its stage: the stage's frames beyond their median, and (as measured before) its
    // frames longer than the median alone.
    std::array<double, 7> stageEnds = {};
    double selectionOwnSeconds = 0.0;
    double selectionLongFramesSeconds = 0.0;
};

// The stages of the start-up in their order, and the log line that closes each one that the client logs.
enum StartUpStage
{
    kWindowStage,
    kInterfacesStage,
    kDataCacheStage,
    kLoginStage,
    kSelectionStage,
    kZoneLoadStage,
    kFirstFrameStage,
};
constexpr const char* kStageNames[] = {"window",    "interfaces", "data_cache", "login",
                                       "selection", "zone_load",  "first_frame"};

constexpr size_t kHeaderValues = 25;

// The times at which the client logged the lines that close the login and the selection, from the start.
class StageReporter : public KynLogger::Reporter
{
public:
    explicit StageReporter(Clock::time_point start) : Reporter(0), m_start(start) {}

    bool Log(const char16_t* text, int32_t) override
    {
        const std::u16string_view line(text);
        const std::lock_guard<std::mutex> lock(m_mutex);
        Mark(line, u"Received the character list", m_characterList);
        Mark(line, u"Logging in character", m_characterLogin);
        return true;
    }
    double CharacterList() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_characterList;
    }
    double CharacterLogin() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_characterLogin;
    }

private:
    void Mark(std::u16string_view line, std::u16string_view needle, double& at) const
    {
        if (at == 0.0 && line.find(needle) != std::u16string_view::npos)
        {
            at = std::chrono::duration<double>(Clock::now() - m_start).count();
        }
    }

    Clock::time_point m_start;
    mutable std::mutex m_mutex;
    double m_characterList = 0.0;
    double m_characterLogin = 0.0;
};

// The test server polled on a thread of its own, as a server in a process of its own answers: while the
// client's frame draws as well as between two frames. From Start until Stop only that thread touches the host
// (the thread's start and its join order everything the caller does before and after), so the host, its
// server and its network bases need no lock; the client's transport is a network base of its own, and the
// two share nothing the polls write: the networking kit's process-wide set-up is done once under a once-flag,
// the game messages' registry is made once and only read, and the logger takes a lock of its own.
class ServerThread
{
public:
    explicit ServerThread(KynTestServerHost& host) : m_host(host) {}
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;
    ~ServerThread() { Stop(); }

    // Every `interval` from now on.
    void Start(std::chrono::microseconds interval)
    {
        SetInterval(interval);
        m_thread = std::thread(
            [this]
            {
                while (!m_stop.load(std::memory_order_relaxed))
                {
                    m_host.Poll();
                    std::this_thread::sleep_for(
                        std::chrono::microseconds(m_intervalMicros.load(std::memory_order_relaxed)));
                }
            });
    }
    // Taken after the current sleep.
    void SetInterval(std::chrono::microseconds interval)
    {
        m_intervalMicros.store(interval.count(), std::memory_order_relaxed);
    }
    // Waits for the poll under way; the host is the caller's again afterwards.
    void Stop()
    {
        if (m_thread.joinable())
        {
            m_stop.store(true, std::memory_order_relaxed);
            m_thread.join();
        }
    }

private:
    KynTestServerHost& m_host;
    std::atomic<int64_t> m_intervalMicros{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The server's polls while the client starts up and logs in (a server in a process of its own polls about as
// often), and once the world shows: the timed frames share the processors with fewer wake-ups, and the other
// player's ten updates a second still leave on time.
constexpr std::chrono::microseconds kStartUpPollInterval{1000};
constexpr std::chrono::microseconds kWorldPollInterval{16000};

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
    const auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    auto stages = std::make_unique<StageReporter>(start);
    const StageReporter& marks = *stages;
    GetKynLogger().AddReporter(std::move(stages));
    RunResult result;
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
    ReplayBackend* bare = nullptr;
    if (backend == Backend::Recording)
    {
        options.createRenderBackend = [](const KYNRenderInterface::RendererArguments&)
        { return std::make_unique<NiRecordingBackend>(); };
    }
    else
    {
        // The device the client would make, wrapped so that a frame can be drawn again.
        options.createRenderBackend = [&window, &bare](const KYNRenderInterface::RendererArguments& arguments)
        { return MakeReplayDevice(window, arguments, true, bare); };
    }
    KYNClientAssembly assembly(client, frameTimer, window, std::move(options));
    result.stageEnds[kWindowStage] = since();
    KYNClientShell::Hooks hooks;
    hooks.createInterface = [&assembly](int32_t id) { return assembly.CreateInterface(id); };
    hooks.createWindow = [] {};
    hooks.timeMs = [&frameTimer] { return frameTimer.GetTimeMs(); };
    KYNClientShell shell(table, hooks);
    shell.CreateClient();
    KYNClientAssembly::RegisterComponentCreators(table);
    result.stageEnds[kInterfacesStage] = since();
    client.Startup();
    result.stageEnds[kDataCacheStage] = since();

    // The times' own room is taken and written before the first frame, so that the memory the timed frames
    // add is all the client's.
    std::vector<double>& times = result.times;
    times.resize(static_cast<size_t>(timedFrames) + 1);
    times.clear();
    result.bareTimes.resize(static_cast<size_t>(timedFrames));
    result.bareTimes.clear();
    const auto frame = [&client] { client.FrameStep(); };
    ServerThread server(host);
    server.Start(kStartUpPollInterval);
    // Each start-up frame's start and length, for the stages the frames close.
    std::vector<std::pair<double, double>> startUpFrames;
    while (!WorldShown(table) && Clock::now() - start < std::chrono::duration<double>(kStartUpLimitSeconds))
    {
        const double begun = since();
        frame();
        startUpFrames.emplace_back(begun, since() - begun);
    }
    if (WorldShown(table))
    {
        server.SetInterval(kWorldPollInterval);
        times.push_back(since());
        result.stageEnds[kLoginStage] = marks.CharacterList();
        result.stageEnds[kSelectionStage] = marks.CharacterLogin();
        result.stageEnds[kFirstFrameStage] = times.back();
        result.stageEnds[kZoneLoadStage] = startUpFrames.empty() ? times.back() : startUpFrames.back().first;
        // The selection's frames at their median cost are its animations playing; what its frames take in
        // all beyond that is the selection's own work (its scene, the choice, the character's login). A
        // frame shorter than the median counts too: most of them follow a longer one whose wait for the
        // rasteriser took the share of the frame after it (a frame of 4.0 ms, then one of 1.9 ms, where the
        // median is 3.0 ms), and counting the longer half alone counted work that was never done, some
        // 0.1 s over the stage's 450 or so frames.
        std::vector<double> selection;
        for (const auto& [begun, length] : startUpFrames)
        {
            if (begun >= result.stageEnds[kLoginStage] && begun < result.stageEnds[kSelectionStage])
            {
                selection.push_back(length);
            }
        }
        if (!selection.empty())
        {
            std::vector<double> sorted = selection;
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                             sorted.end());
            const double median = sorted[sorted.size() / 2];
            for (const double length : selection)
            {
                result.selectionOwnSeconds += length - median;
                result.selectionLongFramesSeconds += std::max(0.0, length - median);
            }
            result.selectionOwnSeconds = std::max(0.0, result.selectionOwnSeconds);
        }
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
        // Over OpenGL the two sides take turns, a block of the client's frames and then a block of the bare
        // renderer's replays of the last of them, so that both meet the machine as it is at that moment: one
        // side timed whole after the other met it seconds apart, and the ratio moved with whatever else the
        // machine did meanwhile. Each block starts with untimed frames of its own side, as many as the
        // device lets be in flight, so that no timed frame waits for the other side's drawing.
        const int blocks = bare != nullptr ? kTimingBlocks : 1;
        const int blockFrames = timedFrames / blocks;
        const auto counts = []
        {
            NiRenderer* renderer = NiRenderer::GetRenderer();
            return renderer != nullptr ? renderer->GetDeviceCounts() : NiRenderBackend::DeviceCounts();
        };
        uint64_t drawCalls = 0;
        uint64_t vertices = 0;
        uint64_t stateCalls = 0;
        uint64_t kept = 0;
        uint64_t bareDrawCalls = 0;
        uint64_t bareVertices = 0;
        uint64_t bareStateCalls = 0;
        uint64_t bareKept = 0;
        int timed = 0;
        for (int block = 0; block < blocks; ++block)
        {
            if (bare != nullptr)
            {
                // The device keeps unchanged frames, as it does for the client in every run.
                bare->KeepUnchangedFrames();
                for (int i = 0; i < kLeadInFrames; ++i)
                {
                    frame();
                }
            }
            const NiRenderBackend::DeviceCounts first = counts();
            const uint64_t firstStateCalls = bare != nullptr ? bare->GetStateChanges() : 0;
            const uint64_t firstKept = bare != nullptr ? bare->GetFramesKept() : 0;
            const int frames = block + 1 == blocks ? timedFrames - timed : blockFrames;
            for (int i = 0; i < frames; ++i, ++timed)
            {
                const Clock::time_point before = Clock::now();
                client.FrameStep();
                times.push_back(std::chrono::duration<double>(Clock::now() - before).count());
                if (timed + 1 == kEarlyFrames)
                {
                    result.earlyPeakBytes = static_cast<double>(KynPeakMemory::StatusBytes("VmHWM:"));
                    result.earlyHeapBytes = static_cast<double>(mallinfo2().uordblks);
                }
            }
            const NiRenderBackend::DeviceCounts last = counts();
            drawCalls += last.m_uiDrawCalls - first.m_uiDrawCalls;
            vertices += last.m_uiVertices - first.m_uiVertices;
            if (bare != nullptr)
            {
                stateCalls += bare->GetStateChanges() - firstStateCalls;
                kept += bare->GetFramesKept() - firstKept;
            }
            if (block + 1 == blocks)
            {
                result.peakBytes = static_cast<double>(KynPeakMemory::StatusBytes("VmHWM:"));
                result.heapBytes = static_cast<double>(mallinfo2().uordblks);
                result.residentBytes = static_cast<double>(KynPeakMemory::StatusBytes("VmRSS:"));
                if (gStopAfterTimedFrames)
                {
                    // What is still held now is what a heap profiler reports as held at the exit.
                    std::printf("peak %.0f resident %.0f heap %.0f bytes\n", result.peakBytes,
                                result.residentBytes, result.heapBytes);
                    std::fflush(stdout);
                    _exit(0);
                }
            }
            if (bare == nullptr)
            {
                continue;
            }
            bare->KeepNextFrame();
            frame();
            if (!bare->HasFrame())
            {
                break;
            }
            if (block == 0)
            {
                // Once before the timing: the replay must put on the screen what the client's frame put there.
                std::vector<uint8_t> shown;
                std::vector<uint8_t> replayed;
                const bool read = bare->ReadFrontBuffer(shown);
                bare->DrawEveryFrame();
                bare->Replay();
                result.samePicture =
                    read && bare->ReadFrontBuffer(replayed) && !shown.empty() && replayed == shown ? 1.0 : 0.0;
                result.stateChangesPerFrame = bare->StateChanges();
            }
            else
            {
                bare->DrawEveryFrame();
            }
            for (int i = 0; i < kLeadInFrames; ++i)
            {
                bare->Replay();
            }
            const uint64_t keptBefore = bare->GetFramesKept();
            const NiRenderBackend::DeviceCounts before = bare->GetDeviceCounts();
            const uint64_t stateCallsBefore = bare->GetStateChanges();
            for (int i = 0; i < frames; ++i)
            {
                const Clock::time_point replayed = Clock::now();
                bare->Replay();
                result.bareTimes.push_back(std::chrono::duration<double>(Clock::now() - replayed).count());
            }
            const NiRenderBackend::DeviceCounts after = bare->GetDeviceCounts();
            bareDrawCalls += after.m_uiDrawCalls - before.m_uiDrawCalls;
            bareVertices += after.m_uiVertices - before.m_uiVertices;
            bareStateCalls += bare->GetStateChanges() - stateCallsBefore;
            bareKept += bare->GetFramesKept() - keptBefore;
            bare->Forget();
        }
        const auto perFrame = [timedFrames](uint64_t total)
        { return static_cast<double>(total) / static_cast<double>(timedFrames); };
        result.drawCallsPerFrame = perFrame(drawCalls);
        result.verticesPerFrame = perFrame(vertices);
        if (bare != nullptr)
        {
            result.glStateCallsPerFrame = perFrame(stateCalls);
            result.framesKept = static_cast<double>(kept);
            if (!result.bareTimes.empty())
            {
                const auto perReplay = [&result](uint64_t total)
                { return static_cast<double>(total) / static_cast<double>(result.bareTimes.size()); };
                result.bareDrawCallsPerFrame = perReplay(bareDrawCalls);
                result.bareVerticesPerFrame = perReplay(bareVertices);
                result.bareGLStateCallsPerFrame = perReplay(bareStateCalls);
                result.bareFramesKept = static_cast<double>(bareKept);
            }
        }
    }
    server.Stop();
    shell.Shutdown();
    shell.DestroyClient();
    AudioEngine::Install(nullptr);
    std::filesystem::remove_all(home);
    return result;
}

// RunClient in a child process, its log kept out of the benchmark's output. The pipe carries the device's
// counts and the memory figures, then the times and the bare renderer's.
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
        std::vector<double> values = {result.drawCallsPerFrame,    result.verticesPerFrame,
                                      result.earlyPeakBytes,       result.peakBytes,
                                      result.earlyHeapBytes,       result.heapBytes,
                                      result.residentBytes,        result.bareDrawCallsPerFrame,
                                      result.bareVerticesPerFrame, result.stateChangesPerFrame,
                                      result.selectionOwnSeconds};
        values.insert(values.end(), result.stageEnds.begin(), result.stageEnds.end());
        values.push_back(result.glStateCallsPerFrame);
        values.push_back(result.bareGLStateCallsPerFrame);
        values.push_back(result.framesKept);
        values.push_back(result.bareFramesKept);
        values.push_back(result.samePicture);
        values.push_back(result.selectionLongFramesSeconds);
        values.push_back(static_cast<double>(result.bareTimes.size()));
        values.insert(values.end(), result.times.begin(), result.times.end());
        values.insert(values.end(), result.bareTimes.begin(), result.bareTimes.end());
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
    if (values.size() >= kHeaderValues)
    {
        result.drawCallsPerFrame = values[0];
        result.verticesPerFrame = values[1];
        result.earlyPeakBytes = values[2];
        result.peakBytes = values[3];
        result.earlyHeapBytes = values[4];
        result.heapBytes = values[5];
        result.residentBytes = values[6];
        result.bareDrawCallsPerFrame = values[7];
        result.bareVerticesPerFrame = values[8];
        result.stateChangesPerFrame = values[9];
        result.selectionOwnSeconds = values[10];
        std::copy(values.begin() + 11, values.begin() + 18, result.stageEnds.begin());
        result.glStateCallsPerFrame = values[18];
        result.bareGLStateCallsPerFrame = values[19];
        result.framesKept = values[20];
        result.bareFramesKept = values[21];
        result.samePicture = values[22];
        result.selectionLongFramesSeconds = values[23];
        const size_t bareCount = static_cast<size_t>(values[24]);
        if (values.size() >= kHeaderValues + bareCount)
        {
            result.times.assign(values.begin() + kHeaderValues, values.end() - static_cast<long>(bareCount));
            result.bareTimes.assign(values.end() - static_cast<long>(bareCount), values.end());
        }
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

// One run over OpenGL for each count of objects, which times both the client's frames and the bare
// renderer's.
const RunResult& OpenGLRun(int objects)
{
    static std::map<int, RunResult> runs;
    const auto found = runs.find(objects);
    if (found != runs.end())
    {
        return found->second;
    }
    return runs.emplace(objects, RunClientInChild(Backend::OpenGL, kTimedFrames, objects)).first->second;
}

// A frame of the sample zone with the avatar, the other player and the extra smashables, headless over Mesa's
// OpenGL: the frame budget is 16.7 ms. Beside the time, the GL draw calls and vertices of a frame and the
// state changes of its draw list.
void BM_SampleZoneFrameWithObjects(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    const RunResult& run = OpenGLRun(objects);
    Report(state, run, objects);
    state.counters["state_changes"] = run.stateChangesPerFrame;
    state.counters["gl_state_calls"] = run.glStateCallsPerFrame;
    state.counters["frames_kept"] = run.framesKept;
}
BENCHMARK(BM_SampleZoneFrameWithObjects)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

// The same run's last frame drawn again by the bare renderer, as often as the client's frames were timed,
// each one drawn and presented as the client's are (the device's keeping of unchanged frames is off for it),
// after one replay has shown the client's very picture: the goal is the client's frame at no more than 1.2
// times this.
void BM_BareRendererFrame(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    const RunResult& run = OpenGLRun(objects);
    if (run.bareTimes.empty())
    {
        state.SkipWithError("the client never drew the world over OpenGL");
        return;
    }
    if (run.samePicture == 0.0)
    {
        state.SkipWithError("the bare renderer's replay did not show the client's picture");
        return;
    }
    size_t at = 0;
    for (auto _ : state)
    {
        state.SetIterationTime(run.bareTimes[at]);
        at = (at + 1) % run.bareTimes.size();
    }
    state.counters["draw_calls"] = run.bareDrawCallsPerFrame;
    state.counters["vertices"] = run.bareVerticesPerFrame;
    state.counters["state_changes"] = run.stateChangesPerFrame;
    state.counters["gl_state_calls"] = run.bareGLStateCallsPerFrame;
    state.counters["frames_kept"] = run.bareFramesKept;
}
BENCHMARK(BM_BareRendererFrame)
    ->Arg(1000)
    ->Arg(10000)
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

double MeanFrameSeconds(const RunResult& result)
{
    double sum = 0.0;
    for (size_t i = 1; i < result.times.size(); ++i)
    {
        sum += result.times[i];
    }
    return result.times.size() > 1 ? sum / static_cast<double>(result.times.size() - 1) : 0.0;
}

constexpr double kMiB = 1024.0 * 1024.0;

// The peak resident size of the client in the sample zone (with the test server, which runs in the same
// process and holds little) and with 10,000 extra smashables, into the recording backend so that no
// driver's buffers count: the difference over the objects is what one extra object costs, resident and on
// the heap (its game object with its components, its scene graph copy of the template's model and its
// physics body; the model's geometry and textures are loaded once and shared).
void BM_SampleZonePeakMemory(benchmark::State& state)
{
    constexpr int kExtra = 10000;
    // Without the brick archive the smashables load no bricks, and what their brick lists hold goes
    // uncounted.
    if (!std::filesystem::exists(std::filesystem::path(KYN_SOURCE_DIR) / "res" / "brickdb.zip"))
    {
        state.SkipWithError("no res/brickdb.zip: build the kynclient_data target");
        return;
    }
    const RunResult zone = RunClientInChild(Backend::Recording, kTimedFrames, 0);
    const RunResult crowded = RunClientInChild(Backend::Recording, kTimedFrames, kExtra);
    if (zone.times.size() <= 1 || crowded.times.size() <= 1)
    {
        state.SkipWithError("the client never showed the world");
        return;
    }
    for (auto _ : state)
    {
        state.SetIterationTime(MeanFrameSeconds(crowded));
    }
    state.counters["zone_peak_MiB"] = zone.peakBytes / kMiB;
    state.counters["peak_MiB_with_10000"] = crowded.peakBytes / kMiB;
    state.counters["peak_bytes_per_object"] = (crowded.peakBytes - zone.peakBytes) / kExtra;
    state.counters["resident_bytes_per_object"] = (crowded.residentBytes - zone.residentBytes) / kExtra;
    state.counters["main_heap_bytes_per_object"] = (crowded.heapBytes - zone.heapBytes) / kExtra;
}
BENCHMARK(BM_SampleZonePeakMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A long headless run in the sample zone with the other player walking, into the recording backend: the
// peak resident size and the heap in use at the end against those after the first 1,000 frames. The goal:
// no growth beyond 1 %.
void BM_LongRunMemoryGrowth(benchmark::State& state)
{
    const RunResult run = RunClientInChild(Backend::Recording, kLongRunFrames, 0);
    if (run.times.size() <= static_cast<size_t>(kEarlyFrames) || run.earlyPeakBytes <= 0.0)
    {
        state.SkipWithError("the client never showed the world");
        return;
    }
    for (auto _ : state)
    {
        state.SetIterationTime(MeanFrameSeconds(run));
    }
    state.counters["early_peak_MiB"] = run.earlyPeakBytes / kMiB;
    state.counters["peak_MiB"] = run.peakBytes / kMiB;
    state.counters["peak_growth_pct"] = 100.0 * (run.peakBytes - run.earlyPeakBytes) / run.earlyPeakBytes;
    state.counters["heap_growth_pct"] = 100.0 * (run.heapBytes - run.earlyHeapBytes) / run.earlyHeapBytes;
}
BENCHMARK(BM_LongRunMemoryGrowth)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Start-up to the first world frame: interfaces, game data, login, zone load and the avatar, each run a fresh
// client on a warm file cache; the goal is under 2 s.
void BM_StartUpToFirstWorldFrame(benchmark::State& state)
{
    std::vector<RunResult> runs;
    for (auto _ : state)
    {
        RunResult result = RunClientInChild(Backend::OpenGL, 0);
        if (result.times.empty())
        {
            state.SkipWithError("the client never showed the world");
            return;
        }
        state.SetIterationTime(result.times[0]);
        runs.push_back(std::move(result));
    }
    // Each stage's median seconds over the runs, and the start-up less the selection's animations: what
    // the client itself spends (goal: under 0.3 s).
    const auto median = [&runs](const auto& value)
    {
        std::vector<double> values;
        for (const RunResult& run : runs)
        {
            values.push_back(value(run));
        }
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    for (size_t stage = 0; stage < std::size(kStageNames); ++stage)
    {
        state.counters[std::string("s_") + kStageNames[stage]] =
            median([stage](const RunResult& run)
                   { return run.stageEnds[stage] - (stage == 0 ? 0.0 : run.stageEnds[stage - 1]); });
    }
    state.counters["s_selection_animations"] = median(
        [](const RunResult& run)
        { return run.stageEnds[kSelectionStage] - run.stageEnds[kLoginStage] - run.selectionOwnSeconds; });
    state.counters["s_client_own"] = median(
        [](const RunResult& run)
        {
            return run.times[0] -
                   (run.stageEnds[kSelectionStage] - run.stageEnds[kLoginStage] - run.selectionOwnSeconds);
        });
    state.counters["s_client_own_long_frames_only"] = median(
        [](const RunResult& run)
        {
            return run.times[0] - (run.stageEnds[kSelectionStage] - run.stageEnds[kLoginStage] -
                                   run.selectionLongFramesSeconds);
        });
}
BENCHMARK(BM_StartUpToFirstWorldFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The idle screens against the bare renderer: the program itself (kynclient, against the test server's
// program, with a user folder of its own, as the run command starts them) left idle on the login screen, on
// character selection or in the world with nobody else there, in its window at 60 Hz; against it the bare
// renderer drawing that screen's own frame again into a window of the same size at 60 Hz, in a child that
// brought the same client to the same screen in its own process and kept the calls of one frame there. Each
// side runs in turn for a stretch while the other stands still (the program stopped, the bare renderer
// waiting), and each side's processor time over its stretch is read from /proc (the process's, all its
// threads').
enum class IdleScreen
{
    Login,
    Selection,
    World,
};

constexpr int kIdleStretches = 3;
constexpr double kIdleStretchSeconds = 2.0;
// After a side resumes, before its stretch counts: the program's first frames after a stop catch up.
constexpr double kResumeSeconds = 0.5;
// After the line that tells a screen is up, for its fades and intros to end.
constexpr double kScreenSettleSeconds = 5.0;
constexpr double kScreenLimitSeconds = 240.0;
constexpr double kRefreshSeconds = 1.0 / 60.0;
constexpr const char* kIdlePassword = "Idle-Pass-7";
constexpr const char16_t* kIdlePassword16 = u"Idle-Pass-7";
// A name the test account has no character of: the selection screen logs it and waits.
constexpr const char* kNoSuchCharacter = "Nobody";

const char* ScreenLine(IdleScreen screen)
{
    switch (screen)
    {
    case IdleScreen::Login:
        return "Login feedback 0";
    case IdleScreen::Selection:
        return "The account has no character named";
    case IdleScreen::World:
        return "First world frame";
    }
    return "";
}

double SecondsSince(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The processor seconds a process and all its threads have spent, from /proc; below 0 when it is gone.
double ProcessorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
    {
        return -1.0;
    }
    // After the name: state, then fields 4 to 13, then utime and stime (fields 14 and 15).
    std::istringstream fields(text.substr(end + 1));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i >= 14)
        {
            ticks += std::strtod(field.c_str(), nullptr);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double LoadAverage()
{
    std::ifstream load("/proc/loadavg");
    double value = 0.0;
    load >> value;
    return value;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The X display the windows open on: $DISPLAY, else a virtual one that xvfb-run -a starts for the rest of the
// program (as the road cases run), ended as the program ends. Empty with the reason when none can be had.
class IdleDisplay
{
public:
    static IdleDisplay& Get()
    {
        static IdleDisplay display;
        return display;
    }
    const std::string& Error() const { return m_error; }
    ~IdleDisplay()
    {
        if (m_xvfb > 0)
        {
            kill(-m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
        }
    }

private:
    IdleDisplay()
    {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && display[0] != 0)
        {
            return;
        }
        int ends[2];
        if (pipe(ends) != 0)
        {
            m_error = "no display, and no pipe to start xvfb-run";
            return;
        }
        m_xvfb = fork();
        if (m_xvfb == 0)
        {
            setpgid(0, 0);
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            // The display and the authority file xvfb-run made for it, one line each: without the file the
            // display turns the programs away, and the client runs without a window.
            execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", "-c",
                   "echo \"$DISPLAY\"; echo \"$XAUTHORITY\"; exec sleep 100000", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        const std::string line = ReadLine(ends[0]);
        const std::string authority = line.empty() ? std::string() : ReadLine(ends[0]);
        close(ends[0]);
        if (line.empty() || line[0] != ':')
        {
            m_error = "no display: $DISPLAY is unset and xvfb-run could not start one (install xvfb, or run "
                      "under xvfb-run -a)";
            if (m_xvfb > 0)
            {
                kill(-m_xvfb, SIGTERM);
                waitpid(m_xvfb, nullptr, 0);
            }
            m_xvfb = -1;
            return;
        }
        setenv("DISPLAY", line.c_str(), 1);
        if (!authority.empty())
        {
            setenv("XAUTHORITY", authority.c_str(), 1);
        }
    }

    std::string ReadLine(int from) const
    {
        std::string line;
        pollfd wait = {from, POLLIN, 0};
        char c = 0;
        while (m_xvfb > 0 && poll(&wait, 1, 30000) == 1 && read(from, &c, 1) == 1 && c != '\n')
        {
            line += c;
        }
        return line;
    }

    pid_t m_xvfb = -1;
    std::string m_error;
};

// The times since the start at which the client logged each screen's line (0 until it has).
class ScreenReporter : public KynLogger::Reporter
{
public:
    ScreenReporter() : Reporter(0), m_start(Clock::now()) {}

    bool Log(const char16_t* text, int32_t) override
    {
        const std::u16string_view line(text);
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (IdleScreen screen : {IdleScreen::Login, IdleScreen::Selection, IdleScreen::World})
        {
            const std::string needle = ScreenLine(screen);
            const std::u16string wide(needle.begin(), needle.end());
            double& at = m_seen[static_cast<size_t>(screen)];
            if (at == 0.0 && line.find(wide) != std::u16string_view::npos)
            {
                at = SecondsSince(m_start);
            }
        }
        return true;
    }
    bool Seen(IdleScreen screen) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen[static_cast<size_t>(screen)] != 0.0;
    }

private:
    Clock::time_point m_start;
    mutable std::mutex m_mutex;
    std::array<double, 3> m_seen = {};
};

// What the bare renderer's child reports once its frame is kept: whether the replay showed the client's very
// picture, the kept frame's draw calls, the share of the idle frames before it that the client's device left
// out as unchanged, and the window's size (0 when it failed).
struct BareReady
{
    double samePicture = 0.0;
    double drawCalls = 0.0;
    double framesLeftOut = 0.0;
    double width = 0.0;
    double height = 0.0;
    // Where it did not get that far, what failed.
    char failure[64] = {};
};

// Sleeps until the time given or until the descriptor has something to read, whichever comes first.
bool WaitForCommand(int commands, Clock::time_point until)
{
    const auto left = std::max(Clock::duration::zero(), until - Clock::now());
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout = {static_cast<time_t>(nanoseconds / 1000000000),
                              static_cast<long>(nanoseconds % 1000000000)};
    pollfd wait = {commands, POLLIN, 0};
    return ppoll(&wait, 1, &timeout, nullptr) == 1;
}

// The bare renderer's child: the client made as the program makes it, with its main window, brought to the
// screen at 60 frames a second against a test server in this process; one idle frame's calls kept and
// replayed once, whose picture must equal the client's; then, for each 'g' on the command pipe, the kept
// frame drawn and presented at 60 Hz until the next byte; 'q' ends it.
[[noreturn]] void RunBareReplayChild(IdleScreen screen, const std::filesystem::path& home, int commands,
                                     int report)
{
    const auto fail = [report](const char* what)
    {
        BareReady none;
        std::snprintf(none.failure, sizeof(none.failure), "%s", what);
        const ssize_t written = write(report, &none, sizeof(none));
        _exit(written == static_cast<ssize_t>(sizeof(none)) ? 1 : 2);
    };
    KynTestServerHost host("kynnet");
    host.GetServer().SetAccount(u"tester", kIdlePassword16);
    host.GetServer().SetOtherPlayerLifetime(-1.0f);
    if (!host.Start(0, 0))
    {
        fail("no test server");
    }
    host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
    std::filesystem::create_directories(home / "Korvane" / "Tessar");
    std::ofstream(home / "Korvane" / "Tessar" / "kyn.cfg")
        << "AUTHSERVERPORT=1:" << host.GetAuthPort() << "\n";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    if (chdir(KYN_SOURCE_DIR) != 0)
    {
        fail("no resource folder");
    }
    auto reporter = std::make_unique<ScreenReporter>();
    const ScreenReporter& screens = *reporter;
    GetKynLogger().AddReporter(std::move(reporter));

    KYNInterfaceTable& table = GetKYNInterfaceTable();
    KynFrameTimer& frameTimer = GetKynFrameTimer();
    frameTimer.Reset();
    frameTimer.Start(0);
    KYNClient client(KYNClientServices::ProcessWide());
    StandInAudioEngine audio;
    AudioEngine::Install(&audio);
    SDLWindow window;
    bool windowOpen = false;
    KYNClientAssembly::Options options;
    if (screen != IdleScreen::Login)
    {
        options.loginName = "tester";
        options.loginPassword = kIdlePassword16;
    }
    if (screen == IdleScreen::Selection)
    {
        options.characterName = kNoSuchCharacter;
    }
    ReplayBackend* bare = nullptr;
    options.createRenderBackend = [&window, &bare](const KYNRenderInterface::RendererArguments& arguments)
    { return MakeReplayDevice(window, arguments, false, bare); };
    KYNClientAssembly assembly(client, frameTimer, window, std::move(options));
    KYNClientShell::Hooks hooks;
    hooks.createInterface = [&assembly](int32_t id) { return assembly.CreateInterface(id); };
    hooks.createWindow = [&table, &window, &windowOpen]
    {
        std::string error;
        windowOpen = SDLWindow::InitialiseVideo(error) && KYNClientWindow::Create(table, window);
    };
    hooks.timeMs = [&frameTimer] { return frameTimer.GetTimeMs(); };
    KYNClientShell shell(table, hooks);
    shell.CreateClient();
    KYNClientAssembly::RegisterComponentCreators(table);
    client.Startup();
    if (!windowOpen || bare == nullptr)
    {
        fail("no window or device");
    }

    // The frames at the display's rate, as the program's pacing gives them.
    Clock::time_point slot = Clock::now();
    std::vector<WindowMessage> messages;
    const auto frame = [&]
    {
        messages.clear();
        window.PollMessages(messages);
        host.Poll();
        client.FrameStep();
        slot += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kRefreshSeconds));
        const Clock::time_point now = Clock::now();
        if (slot < now)
        {
            slot = now;
        }
        std::this_thread::sleep_until(slot);
    };
    // The program logs its first world frame from its own loop, which this one stands for.
    const auto reached = [&]
    { return screen == IdleScreen::World ? WorldShown(table) : screens.Seen(screen); };
    const Clock::time_point start = Clock::now();
    while (!reached() && SecondsSince(start) < kScreenLimitSeconds)
    {
        frame();
    }
    if (!reached())
    {
        fail("the screen never showed");
    }
    const Clock::time_point shown = Clock::now();
    while (SecondsSince(shown) < kScreenSettleSeconds)
    {
        frame();
    }
    // The idle frames the client's device leaves out, before one frame is kept.
    const uint64_t keptBefore = bare->GetFramesKept();
    int idleFrames = 0;
    for (const Clock::time_point idle = Clock::now(); SecondsSince(idle) < kIdleStretchSeconds; ++idleFrames)
    {
        frame();
    }
    BareReady ready;
    ready.framesLeftOut = static_cast<double>(bare->GetFramesKept() - keptBefore) / idleFrames;
    bare->KeepNextFrame();
    frame();
    std::vector<uint8_t> picture;
    std::vector<uint8_t> replayed;
    if (!bare->HasFrame() || !bare->ReadFrontBuffer(picture))
    {
        fail("no frame kept");
    }
    bare->DrawEveryFrame();
    const NiRenderBackend::DeviceCounts before = bare->GetDeviceCounts();
    bare->Replay();
    ready.drawCalls = static_cast<double>(bare->GetDeviceCounts().m_uiDrawCalls - before.m_uiDrawCalls);
    ready.samePicture =
        bare->ReadFrontBuffer(replayed) && !picture.empty() && replayed == picture ? 1.0 : 0.0;
    ready.width = bare->GetBackBufferWidth();
    ready.height = bare->GetBackBufferHeight();
    if (write(report, &ready, sizeof(ready)) != static_cast<ssize_t>(sizeof(ready)))
    {
        _exit(1);
    }
    char command = 0;
    while (read(commands, &command, 1) == 1 && command == 'g')
    {
        const Clock::time_point begun = Clock::now();
        slot = begun;
        double replays = 0.0;
        do
        {
            bare->Replay();
            ++replays;
            slot +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kRefreshSeconds));
            if (slot < Clock::now())
            {
                slot = Clock::now();
            }
        } while (!WaitForCommand(commands, slot));
        // The frames a second it drew and presented.
        const double rate = replays / SecondsSince(begun);
        if (read(commands, &command, 1) != 1 || write(report, &rate, sizeof(rate)) != sizeof(rate))
        {
            break;
        }
    }
    _exit(0);
}

// A program of the build started in a process group of its own, from the tree's root, with the environment
// given added and its output into the log.
pid_t StartProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment,
                   const std::filesystem::path& log)
{
    const pid_t child = fork();
    if (child == 0)
    {
        setpgid(0, 0);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0 || chdir(KYN_SOURCE_DIR) != 0)
        {
            _exit(127);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        for (const auto& [name, value] : environment)
        {
            setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// Whether the process has ended; its id is let go (-1) once it is reaped.
bool Exited(pid_t& pid)
{
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
    {
        pid = -1;
    }
    return pid <= 0;
}

void EndProcess(pid_t& pid, int signal)
{
    if (pid <= 0)
    {
        return;
    }
    kill(pid, SIGCONT);
    kill(pid, signal);
    const Clock::time_point asked = Clock::now();
    while (!Exited(pid))
    {
        if (SecondsSince(asked) > 20.0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// One screen's run: the program with its test server, the bare renderer's child, their folders; everything
// it started is ended when it goes.
class IdleRun
{
public:
    explicit IdleRun(IdleScreen screen) : m_screen(screen)
    {
        char folder[] = "/tmp/kyn-bench-idle-XXXXXX";
        if (mkdtemp(folder) != nullptr)
        {
            m_home = folder;
        }
    }
    ~IdleRun()
    {
        if (m_commands >= 0)
        {
            const ssize_t written = write(m_commands, "q", 1);
            static_cast<void>(written);
            close(m_commands);
            close(m_report);
            for (const Clock::time_point asked = Clock::now(); !Exited(m_bare) && SecondsSince(asked) < 10.0;)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        EndProcess(m_bare, SIGTERM);
        EndProcess(m_client, SIGTERM);
        EndProcess(m_server, SIGTERM);
        if (!m_home.empty())
        {
            std::filesystem::remove_all(m_home);
        }
    }

    // The program on its screen, settled; the error's text when it did not come.
    std::string StartClient()
    {
        if (m_home.empty())
        {
            return "no temporary folder";
        }
        const std::filesystem::path serverLog = m_home / "server.log";
        m_server = StartProgram({KYN_TESTSERVER_PATH, "--account", "tester", "--auth-port", "0",
                                 "--world-port", "0", "--other-player-seconds", "-1"},
                                {{"KYN_LOGIN_PASSWORD", kIdlePassword}}, serverLog);
        const std::string ports = "authentication on 127.0.0.1:";
        const Clock::time_point start = Clock::now();
        size_t at = std::string::npos;
        std::string text;
        while ((at = (text = FileText(serverLog)).find(ports)) == std::string::npos ||
               text.find('\n', at) == std::string::npos)
        {
            if (Exited(m_server) || SecondsSince(start) > 30.0)
            {
                return "the test server did not start: " + text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const long authPort = std::strtol(text.c_str() + at + ports.size(), nullptr, 10);
        std::filesystem::create_directories(m_home / "Korvane" / "Tessar");
        std::ofstream(m_home / "Korvane" / "Tessar" / "kyn.cfg") << "AUTHSERVERPORT=1:" << authPort << "\n";

        std::vector<std::string> arguments = {KYN_CLIENT_PATH, "--frames", "100000000"};
        std::vector<std::pair<std::string, std::string>> environment = {{"XDG_DATA_HOME", m_home.string()}};
        if (m_screen != IdleScreen::Login)
        {
            arguments.insert(arguments.end(), {"--login", "tester"});
            environment.emplace_back("KYN_LOGIN_PASSWORD", kIdlePassword);
        }
        if (m_screen == IdleScreen::Selection)
        {
            arguments.insert(arguments.end(), {"--character", kNoSuchCharacter});
        }
        const std::filesystem::path log = m_home / "client.log";
        m_client = StartProgram(arguments, environment, log);
        while (FileText(log).find(ScreenLine(m_screen)) == std::string::npos)
        {
            if (Exited(m_client) || SecondsSince(start) > kScreenLimitSeconds)
            {
                const std::string text = FileText(log);
                return std::string("the program never showed its screen (no \"") + ScreenLine(m_screen) +
                       "\" in its log, which ends: " +
                       text.substr(text.size() - std::min<size_t>(text.size(), 300)) + ")";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // A client without a window draws unpaced into no window at all: not the idle screen measured here.
        if (FileText(log).find("running headless") != std::string::npos)
        {
            return "the program opened no window on the display and ran headless";
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kScreenSettleSeconds));
        return "";
    }

    // The bare renderer's child on the same screen with its frame kept, its window opened after the program's
    // (and so above it, where the replay's picture is read back).
    std::string StartBare(BareReady& ready)
    {
        int commands[2];
        int report[2];
        if (pipe(commands) != 0 || pipe(report) != 0)
        {
            return "no pipes";
        }
        m_bare = fork();
        if (m_bare == 0)
        {
            close(commands[1]);
            close(report[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            RunBareReplayChild(m_screen, m_home / "bare", commands[0], report[1]);
        }
        close(commands[0]);
        close(report[1]);
        m_commands = commands[1];
        m_report = report[0];
        const bool told = read(m_report, &ready, sizeof(ready)) == static_cast<ssize_t>(sizeof(ready));
        if (!told || ready.width == 0.0)
        {
            return std::string("the bare renderer's child never kept the screen's frame: ") +
                   (told ? ready.failure : "it ended");
        }
        return "";
    }

    // The program's processors over a stretch, after it resumed.
    double ClientStretch()
    {
        kill(m_client, SIGCONT);
        return Stretch(m_client);
    }
    // The bare renderer's processors over a stretch, with the program stopped, and the frames a second it
    // drew.
    double BareStretch(double& rate)
    {
        kill(m_client, SIGSTOP);
        if (write(m_commands, "g", 1) != 1)
        {
            return -1.0;
        }
        const double processors = Stretch(m_bare);
        if (write(m_commands, "s", 1) != 1 || read(m_report, &rate, sizeof(rate)) != sizeof(rate))
        {
            return -1.0;
        }
        kill(m_client, SIGCONT);
        return processors;
    }

private:
    static double Stretch(pid_t pid)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(kResumeSeconds));
        const double first = ProcessorSeconds(pid);
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kIdleStretchSeconds));
        const double last = ProcessorSeconds(pid);
        const double seconds = SecondsSince(start);
        return first < 0.0 || last < 0.0 ? -1.0 : (last - first) / seconds;
    }

    IdleScreen m_screen;
    std::filesystem::path m_home;
    pid_t m_server = -1;
    pid_t m_client = -1;
    pid_t m_bare = -1;
    int m_commands = -1;
    int m_report = -1;
};

// The program idle on a screen (0 login, 1 character selection, 2 world) against the bare renderer drawing
// that screen's frame, in stretches of 2 s in turn: the processors each uses (client_cpus, bare_cpus) and the
// ratio (client_over_bare), with the load average at the start. An iteration is one stretch of each; its time
// is the program's processor seconds over its stretch.
void BM_IdleScreenAgainstBareRenderer(benchmark::State& state)
{
    const IdleDisplay& display = IdleDisplay::Get();
    if (!display.Error().empty())
    {
        state.SkipWithError(display.Error().c_str());
        return;
    }
    // The windows open on that display, also where the benchmarks are run with SDL's dummy video driver.
    const char* video = std::getenv("SDL_VIDEODRIVER");
    if (video != nullptr && std::string_view(video) == "dummy")
    {
        unsetenv("SDL_VIDEODRIVER");
    }
    const double load = LoadAverage();
    IdleRun run(static_cast<IdleScreen>(state.range(0)));
    std::string error = run.StartClient();
    BareReady ready;
    if (error.empty())
    {
        error = run.StartBare(ready);
    }
    if (error.empty() && ready.samePicture == 0.0)
    {
        error = "the bare renderer's replay did not show the client's picture";
    }
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }
    double client = 0.0;
    double bare = 0.0;
    double bareRate = 0.0;
    for (auto _ : state)
    {
        const double clientStretch = run.ClientStretch();
        double rate = 0.0;
        const double bareStretch = run.BareStretch(rate);
        if (clientStretch < 0.0 || bareStretch < 0.0)
        {
            state.SkipWithError("a side ended during its stretch");
            return;
        }
        state.SetIterationTime(clientStretch * kIdleStretchSeconds);
        client += clientStretch;
        bare += bareStretch;
        bareRate += rate;
    }
    const double stretches = static_cast<double>(state.iterations());
    state.counters["client_cpus"] = client / stretches;
    state.counters["bare_cpus"] = bare / stretches;
    state.counters["client_over_bare"] = bare > 0.0 ? client / bare : 0.0;
    state.counters["bare_fps"] = bareRate / stretches;
    state.counters["bare_draw_calls"] = ready.drawCalls;
    state.counters["frames_left_out"] = ready.framesLeftOut;
    state.counters["width"] = ready.width;
    state.counters["height"] = ready.height;
    state.counters["load"] = load;
}
BENCHMARK(BM_IdleScreenAgainstBareRenderer)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(kIdleStretches)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // KYN_BENCH_PROFILE_OBJECTS=N runs one client with N extra objects into the recording backend in this
    // very process and ends it after the timed frames, without shutting down: a heap profiler that does not
    // follow forks sees the run whole, and what it finds held at the exit is what the last frame held.
    if (const char* objects = std::getenv("KYN_BENCH_PROFILE_OBJECTS"))
    {
        gStopAfterTimedFrames = true;
        RunClient(Backend::Recording, kTimedFrames, std::atoi(objects));
        return 1;
    }
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_SampleZoneFrameWithObjects/1000", "BM_BareRendererFrame/1000"},
                                 {"BM_SampleZoneFrameWithObjects/10000", "BM_BareRendererFrame/10000"}},
                                {{"BM_SampleZoneFrameWithObjectsRecorded/10000", 10000,
                                  "BM_SampleZoneFrameWithObjectsRecorded/1000", 1000},
                                 {"BM_SampleZoneFrameWithObjectsRecorded/5000", 5000,
                                  "BM_SampleZoneFrameWithObjectsRecorded/1000", 1000}});
}
