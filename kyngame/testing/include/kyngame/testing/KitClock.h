#pragma once

#include "kynutil/KynFrameTimer.h"

#include <cstdint>

// The time a case runs at, set by the case instead of read from the machine: the process frame timer answers
// it (only the client's frame loop calls the timer's UpdateTime, which would read the machine's clock again),
// and the frames a case runs are handed the same milliseconds.
class KitClock
{
public:
    void SetMs(uint32_t ms)
    {
        mMs = ms;
        GetKynFrameTimer().SetTimeSeconds(static_cast<float>(ms) * 0.001f);
    }
    void AdvanceMs(uint32_t ms) { SetMs(mMs + ms); }
    // Advances by a frame time in seconds, rounded to whole milliseconds as the frame loop hands them on.
    void AdvanceSeconds(float seconds) { AdvanceMs(static_cast<uint32_t>(seconds * 1000.0f + 0.5f)); }
    uint32_t NowMs() const { return mMs; }
    float NowSeconds() const { return static_cast<float>(mMs) * 0.001f; }

private:
    uint32_t mMs = 0;
};
