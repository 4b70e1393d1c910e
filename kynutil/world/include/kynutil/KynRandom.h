#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <random>

// The program's one random generator (MT19937), created on first use and seeded from the time and the
// processor clock; tests seed it to replay a sequence.
class KynRandom
{
public:
    static KynRandom& Get();

    void Seed(uint32_t seed) { mEngine.seed(seed); }
    uint32_t Draw() { return static_cast<uint32_t>(mEngine()); }
    // Uniform in [0, n]: masked draws, redrawn while above n.
    uint32_t RandInt(uint32_t n);

private:
    KynRandom();
    std::mt19937 mEngine;
};

// Uniform in [min, max]; callers pass min <= max.
int32_t RandomInt(int32_t min, int32_t max);
// min when min = max, 0 when min > max.
int32_t RandomIntRange(int32_t min, int32_t max);
float RandomFloat(float min, float max);
int32_t RandomSign();
// x and z each move by up to amount; y stays.
void RandomJitterXZ(NiPoint3& out, const NiPoint3& in, float amount);
