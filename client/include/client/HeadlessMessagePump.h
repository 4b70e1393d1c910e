#pragma once

#include "client/ClientMessagePump.h"

#include <cstdint>

// The message pump of a run without a window: quits after a set number of frames, or on SIGINT or SIGTERM.
class HeadlessMessagePump : public ClientMessagePump
{
public:
    // A frame limit of 0 runs until a stop signal arrives.
    explicit HeadlessMessagePump(uint32_t frameLimit);
    ~HeadlessMessagePump() override;

    bool DrainMessages(int& result) override;

private:
    uint32_t m_frameLimit;
    uint32_t m_passes = 0;
};
