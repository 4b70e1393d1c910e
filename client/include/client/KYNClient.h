#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class ClientMessagePump;
class KYNInterfaceTable;
class KynFrameTimer;
class PerfProfiler;
class SystemClock;
class SystemSleeper;

// What the main loop drives and reads; tests hand in their own clock, sleeper and table.
struct KYNClientServices
{
    KYNInterfaceTable& table;
    KynFrameTimer& frameTimer;
    PerfProfiler& profiler;
    const SystemClock& clock;
    SystemSleeper& sleeper;
    // The debugger output that the periodic profiler text goes to.
    std::function<void(const std::string&)> debugOutput;

    // The process-wide table, frame timer and profiler on the system clock; debug output to stderr.
    static KYNClientServices ProcessWide();
};

// The client's main loop and frame step: pumps the thread's messages and runs every interface once per frame.
class KYNClient
{
public:
    static constexpr int32_t kSizeRestored = 0;
    static constexpr int32_t kSizeMinimised = 1;
    static constexpr int32_t kSizeMaximised = 2;
    static constexpr uint32_t kMinimisedSleepMs = 67;
    static constexpr uint64_t kProfileDumpIntervalMs = 5000;

    explicit KYNClient(KYNClientServices services);

    // Enters "./res" (a failure is ignored), then starts every interface.
    void Startup();
    // Until the pump reports the quit; returns the pump's result.
    int Run(ClientMessagePump& pump);
    // One frame of every interface.
    void FrameStep();
    // Asked after each presented frame until it first answers true: that frame is logged as the first world
    // frame with the time since the client was made.
    void SetWorldShownCheck(std::function<bool()> check) { m_worldShown = std::move(check); }
    // Called at the end of each frame step, once every interface has run the frame (the render's drawing
    // included): what came in while the frame drew may be taken up now rather than a frame later.
    void SetFrameDrawnHook(std::function<void()> hook) { m_frameDrawn = std::move(hook); }

    // Written by the window's event handling.
    void SetSizeState(int32_t sizeState) { m_sizeState = sizeState; }
    void SetHasFocus(bool hasFocus) { m_hasFocus = hasFocus; }
    // The render interface's debug pause: frames pass the smallest normal float and a frozen time.
    void SetPaused(bool paused) { m_paused = paused; }
    int32_t GetSizeState() const { return m_sizeState; }
    bool HasFocus() const { return m_hasFocus; }
    bool IsPaused() const { return m_paused; }
    uint64_t GetFrameCount() const { return m_frameCount; }

private:
    void DumpProfileWhenDue();
    void ReportFirstWorldFrame();

    KYNClientServices m_services;
    int32_t m_sizeState = kSizeRestored;
    bool m_hasFocus = false;
    bool m_paused = false;
    bool m_profileDumpStarted = false;
    uint64_t m_lastProfileDump = 0;
    uint64_t m_frameCount = 0;
    uint64_t m_startMs = 0;
    std::function<bool()> m_worldShown;
    std::function<void()> m_frameDrawn;
    std::string m_profileText;
};
