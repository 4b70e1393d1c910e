#pragma once

#include <cmath>
#include <cstdint>

// The particle runtime's two random sequences, integers and floats, each its own linear congruential state
// (state × 1,664,525 + 1,013,904,223 modulo 2^32); seedable so that a simulation can be replayed.
class ParticleRandom
{
public:
    explicit ParticleRandom(uint32_t intSeed = 1, uint32_t floatSeed = 1)
        : m_intState(intSeed), m_floatState(floatSeed)
    {
    }

    void Seed(uint32_t intSeed, uint32_t floatSeed)
    {
        m_intState = intSeed;
        m_floatState = floatSeed;
    }

    uint32_t NextInt()
    {
        m_intState = Step(m_intState);
        return m_intState;
    }

    // A number in [0, max): state × max / 2^32 in double, kept below max where float rounding would reach it.
    float NextFloat(float max = 1.0f)
    {
        m_floatState = Step(m_floatState);
        float value = static_cast<float>(static_cast<double>(m_floatState) * max / 4294967296.0);
        if (max > 0 && value >= max)
            value = std::nextafter(max, 0.0f);
        return value;
    }

private:
    static uint32_t Step(uint32_t state) { return state * 1664525u + 1013904223u; }

    uint32_t m_intState;
    uint32_t m_floatState;
};
