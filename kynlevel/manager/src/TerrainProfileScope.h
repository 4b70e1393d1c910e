#pragma once

#include "kynutil/PerfProfiler.h"

// A profiler scope of the terrain code, open for the life of a block.
class TerrainProfileScope
{
public:
    explicit TerrainProfileScope(const char* label) { GetPerfProfiler().PushScope(label); }
    ~TerrainProfileScope() { GetPerfProfiler().PopScope(); }
    TerrainProfileScope(const TerrainProfileScope&) = delete;
    TerrainProfileScope& operator=(const TerrainProfileScope&) = delete;
};
