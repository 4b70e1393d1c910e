#pragma once

#include <cstdint>

// Identity of the calling thread, as the profiler and the locks compare it.
class SystemThread
{
public:
    // The kernel's id of the calling thread; unique among the live threads of the process.
    static uint32_t CurrentThreadId();
};
