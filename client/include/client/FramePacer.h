#pragma once

#include <cstdint>

class SystemClock;
class SystemSleeper;

// Paces a windowed loop whose presents do not wait for the display (the driver refused a swap interval): each
// frame ends no sooner than its slot of the display's refresh, by sleeping out the rest of the slot.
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

    int32_t GetRefreshHz() const { return m_refreshHz; }

private:
    const SystemClock& m_clock;
    SystemSleeper& m_sleeper;
    int32_t m_refreshHz;
    int64_t m_period;
    int64_t m_deadline = 0;
    bool m_started = false;
};
