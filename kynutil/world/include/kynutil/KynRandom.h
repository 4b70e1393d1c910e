#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The program's one random generator (the MT19937 recurrence over a state whose length can be changed),
// created on first use with 624 words and seeded from the time and the processor clock; tests seed it to
// replay a sequence.
class KynRandom
{
public:
    static KynRandom& Get();

    static constexpr size_t kDefaultStateWords = 624;

    void Seed(uint32_t seed);
    uint32_t Draw();
    // A new state of that many words, unseeded until the next Seed.
    void SetStateSize(size_t words);
    size_t GetStateSize() const { return mState.size(); }
    // Uniform in [0, n]: masked draws, redrawn while above n.
    uint32_t RandInt(uint32_t n);

private:
    KynRandom();
    void Twist();

    std::vector<uint32_t> mState;
    // Past the state's end: the next draw regenerates it.
    size_t mIndex;
};

// Uniform in [min, max]; callers pass min <= max.
int32_t RandomInt(int32_t min, int32_t max);
// min when min = max, 0 when min > max.
int32_t RandomIntRange(int32_t min, int32_t max);
float RandomFloat(float min, float max);
int32_t RandomSign();
// x and z each move by up to amount; y stays.
void RandomJitterXZ(NiPoint3& out, const NiPoint3& in, float amount);
