#pragma once

#include <cstdint>

class SystemClock;
class SystemSleeper;

// Paces a windowed loop at the display's refresh where its presents do not: each frame ends no sooner than
// its slot of the refresh, by sleeping out the rest of the slot. That is every frame where the driver refused
// a swap interval, and elsewhere each frame the renderer did not present (it showed nothing new).
class FramePacer
{
public:
    // Taken when the display does not say its refresh.
    static constexpr int32_t kDefaultRefreshHz = 60;

    // A refresh of 0 or less (unknown) paces at the default.
    FramePacer(const SystemClock& clock, SystemSleeper& sleeper, int32_t refreshHz);

    // Called once a frame has been presented; sleeps until the frame's slot is over. A loop that fell more
    // than a slot behind starts afresh from now rather than running fast to catch up.
    void EndFrame();
    // Called once a frame has been presented by a present that waited for the display: the next slot starts
    // now.
    void FramePresentedOnRefresh();

    int32_t GetRefreshHz() const { return m_refreshHz; }

private:
    const SystemClock& m_clock;
    SystemSleeper& m_sleeper;
    int32_t m_refreshHz;
    int64_t m_period;
    int64_t m_deadline = 0;
    bool m_started = false;
};
