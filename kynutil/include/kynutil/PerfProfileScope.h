#pragma once

#include "kynutil/PerfProfiler.h"

// A scope of the process's profiler for the rest of the block: pushed on construction, popped on the way out.
class PerfProfileScope
{
public:
    explicit PerfProfileScope(const char* label) { GetPerfProfiler().PushScope(label); }
    ~PerfProfileScope() { GetPerfProfiler().PopScope(); }
    PerfProfileScope(const PerfProfileScope&) = delete;
    PerfProfileScope& operator=(const PerfProfileScope&) = delete;
};
