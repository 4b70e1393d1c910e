#pragma once

#include <cstdint>

// The render statistics of the last frame, kept with the profiler for the performance dump.
struct PerfFrameStats
{
    int32_t forkParticles = 0;
    int32_t polyCount = 0;
    int32_t visibleObjects = 0;
    int32_t totalObjects = 0;
    int32_t drawCalls = 0;
    float gpuTime = 0.0f;
    int32_t emittersRunning = 0;
    int32_t particleCached = 0;
    int32_t emittersLoaded = 0;
    int32_t emittersActive = 0;
    int32_t particlesActive = 0;
    float fps = 0.0f;
};
