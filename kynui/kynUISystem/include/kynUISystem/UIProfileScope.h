#pragma once

#include "kynutil/PerfProfiler.h"

// A profiler scope of the UI, open for the life of a block.
class UIProfileScope
{
public:
    explicit UIProfileScope(const char* label) { GetPerfProfiler().PushScope(label); }
    ~UIProfileScope() { GetPerfProfiler().PopScope(); }
    UIProfileScope(const UIProfileScope&) = delete;
    UIProfileScope& operator=(const UIProfileScope&) = delete;
};
