/*
 * Runs the client's main loop over the services it is given. Each pass of Run drains the pump,
 * sends the input message while the client has focus, steps one frame through the interface table
 * and lets the pump present it. The loop ends only when the pump reports a quit. Startup has to
 * come before Run, as it starts the interfaces that the frames run.
 */
#include "client/KYNClient.h"

#include "kyninput/UpdateInputMsg.h"

#include "client/ClientMessagePump.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfiler.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemSleeper.h"

#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace
{
// The input interface polls its devices on this message; it has no fields.
constexpr int kFrameSlot = 0;
} // namespace

KYNClientServices KYNClientServices::ProcessWide()
{
    return KYNClientServices{
        GetKYNInterfaceTable(),   GetKynFrameTimer(),
        GetPerfProfiler(),        SystemClock::Default(),
        SystemSleeper::Default(), [](const std::string& text) {
                                 std::fputs(text.c_str(), stderr); }};
}

KYNClient::KYNClient(KYNClientServices services)
    : m_services(std::move(services)), m_startMs(m_services.clock.ReadMilliseconds())
{
}

void KYNClient::Startup()
{
    std::error_code ignored;
    // Relative paths resolve under ./res from here on. If the folder can't be entered, the error
    // is dropped and the working directory stays as it was.
    std::filesystem::current_path("./res", ignored);
    m_services.table.StartupAll();
    m_services.table.PostStartupAll();
}

int KYNClient::Run(ClientMessagePump& pump)
{
    UpdateInputMsg updateInput;
    for (;;)
    {
        m_services.profiler.BeginFrame();
        // The frame is bracketed for as long as its name stays among the PIX-event names; the marker itself
        // waits for the render layer to offer performance markers.
        const bool bracketed = m_services.profiler.HasPixEventName(u"FullFrame");
        static_cast<void>(bracketed);
        int result = 0;
        // The quit is taken before the frame, so no further frame is run or presented once the
        // pump reports it, and its result becomes the return value.
        if (!pump.DrainMessages(result))
        {
            return result;
        }
        if (m_hasFocus)
        {
            m_services.table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &updateInput, KYN_MSG_SITE);
        }
        FrameStep();
        pump.PresentFrame();
        ReportFirstWorldFrame();
    }
}

void KYNClient::ReportFirstWorldFrame()
{
    if (!m_worldShown || !m_worldShown())
    {
        return;
    }
    // Dropping the check makes the report a one-time event: later passes return at the test above.
    m_worldShown = nullptr;
    const uint64_t elapsed = m_services.clock.ReadMilliseconds() - m_startMs;
    GetKynLogger().LogF(2, u"First world frame (frame %I64d) %I64d ms after start-up",
                        static_cast<int64_t>(m_frameCount), static_cast<int64_t>(elapsed));
}

void KYNClient::FrameStep()
{
    m_services.sleeper.Sleep(m_sizeState == kSizeMinimised ? kMinimisedSleepMs : 0);
    m_services.sleeper.Yield();

    KynFrameTimer& timer = m_services.frameTimer;
    // The slot runs from the Start in the previous step to this Stop, so the frame time also
    // covers presenting and message handling in between. For the first frame, main has already
    // started it.
    timer.Stop(kFrameSlot);
    if (!m_paused)
    {
        // Skipped while paused, so the time handed to the interfaces isn't advanced here.
        timer.UpdateTime();
    }
    const uint32_t timeMs = timer.GetTimeMs();
    float frameTime = m_paused ? 0.0f : timer.GetElapsed(kFrameSlot);
    // Interfaces treat a zero frame time as the stop; a running game never passes one.
    if (!(frameTime >= FLT_MIN))
    {
        // Also reached when paused, where the time is 0, and for a NaN, which fails every
        // comparison.
        frameTime = FLT_MIN;
    }
    timer.Start(kFrameSlot);

    m_services.table.RunAll(timeMs, frameTime);
    if (m_frameDrawn)
    {
        m_frameDrawn();
    }
    ++m_frameCount;
    DumpProfileWhenDue();
}

void KYNClient::DumpProfileWhenDue()
{
    if (!m_services.profiler.IsEnabled())
    {
        return;
    }
    const uint64_t now = m_services.clock.ReadMilliseconds();
    // The first call with the profiler enabled only sets the starting point, so the first dump
    // comes more than one full interval later.
    if (!m_profileDumpStarted)
    {
        m_profileDumpStarted = true;
        m_lastProfileDump = now;
        return;
    }
    if (now - m_lastProfileDump <= kProfileDumpIntervalMs)
    {
        return;
    }
    m_services.profiler.DumpText(m_profileText, false, 0.0f);
    if (m_services.debugOutput)
    {
        m_services.debugOutput(m_profileText);
    }
    m_lastProfileDump = now;
}
