#pragma once

#include "kynutil/PerfProfiler.h"

// A profiler scope of the render code, open for the life of a block.
class RenderProfileScope
{
public:
    explicit RenderProfileScope(const char* pcLabel) { GetPerfProfiler().PushScope(pcLabel); }
    ~RenderProfileScope() { GetPerfProfiler().PopScope(); }
    RenderProfileScope(const RenderProfileScope&) = delete;
    RenderProfileScope& operator=(const RenderProfileScope&) = delete;
};
