#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the render statistics overlay shows of the particle system, read (and the frame counters reset) by
// ParticleSystem::GetStats.
struct ParticleStats
{
    static constexpr size_t kMaxDetails = 200;

    int32_t cachedEffects = 0;
    int32_t instances = 0;
    int32_t textureSheets = 0;
    int32_t emittersTotal = 0;
    int32_t emittersActive = 0;
    int32_t particlesTotal = 0;
    int32_t particlesActive = 0;
    int32_t buffersDrawn = 0;
    int32_t particlesDrawn = 0;
    bool submitOverflow = false;
    bool overBudget = false;
    // The names of the emitters simulated, in bucket order.
    std::vector<std::string> details;
};
