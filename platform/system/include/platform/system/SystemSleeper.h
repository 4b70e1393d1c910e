#pragma once

#include <cstdint>

// Gives up the calling thread's time: a sleep in milliseconds or the rest of its time slice.
class SystemSleeper
{
public:
    virtual ~SystemSleeper() = default;

    virtual void Sleep(uint32_t milliseconds);
    virtual void Yield();

    // The process-wide sleeper over the host's scheduler.
    static SystemSleeper& Default();
};
