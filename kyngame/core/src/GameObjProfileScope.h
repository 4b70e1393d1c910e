#pragma once

#include "kynutil/PerfProfiler.h"

// Opens a profiler scope for the life of a block, so that every return closes it.
class GameObjProfileScope
{
public:
    explicit GameObjProfileScope(const char* label) { GetPerfProfiler().PushScope(label); }
    ~GameObjProfileScope() { GetPerfProfiler().PopScope(); }
    GameObjProfileScope(const GameObjProfileScope&) = delete;
    GameObjProfileScope& operator=(const GameObjProfileScope&) = delete;
};
