#pragma once

#include "kynrender/Particle.h"

#include <cstdint>
#include <memory>

// The fixed pool of particles: handed out n at a time as a chain, given back as a chain; nothing is allocated
// after construction.
class ParticlePool
{
public:
    static constexpr int32_t kCapacity = 16384;

    explicit ParticlePool(int32_t capacity = kCapacity);
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    // A chain of n particles linked by next, the last one's next null; null (and nothing taken) when fewer
    // than n are free or n is not positive.
    Particle* Take(int32_t n);
    // Gives back a chain of count particles; each is reset as it goes back.
    void Give(Particle* chain, int32_t count);
    // Relinks every record as free; only while none is in use.
    void RebuildFreeList();

    int32_t GetInUseCount() const { return m_inUse; }
    int32_t GetFreeCount() const { return m_capacity - m_inUse; }
    int32_t GetCapacity() const { return m_capacity; }

private:
    int32_t m_capacity;
    std::unique_ptr<Particle[]> m_records;
    Particle* m_free = nullptr;
    int32_t m_inUse = 0;
};
