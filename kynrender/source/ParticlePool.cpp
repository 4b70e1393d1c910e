/*
 * Lends particles as null-terminated chains cut from the front of a free list that runs through
 * one fixed array.
 */
#include "kynrender/ParticlePool.h"

ParticlePool::ParticlePool(int32_t capacity) : m_capacity(capacity), m_records(new Particle[capacity])
{
    RebuildFreeList();
}

void ParticlePool::RebuildFreeList()
{
    if (m_inUse != 0)
        return;
    // Walking down from the last record leaves record 0 at the head.
    m_free = nullptr;
    for (int32_t i = m_capacity - 1; i >= 0; --i)
    {
        m_records[i] = Particle();
        m_records[i].next = m_free;
        m_free = &m_records[i];
    }
}

Particle* ParticlePool::Take(int32_t n)
{
    if (n <= 0 || n > GetFreeCount())
        return nullptr;
    Particle* chain = m_free;
    Particle* last = chain;
    for (int32_t i = 1; i < n; ++i)
        last = last->next;
    m_free = last->next;
    last->next = nullptr;
    m_inUse += n;
    return chain;
}

void ParticlePool::Give(Particle* chain, int32_t count)
{
    while (chain != nullptr)
    {
        Particle* next = chain->next;
        *chain = Particle();
        chain->next = m_free;
        m_free = chain;
        chain = next;
    }
    // The caller's count must match the chain's length, or m_inUse no longer agrees with the list.
    m_inUse -= count;
}
