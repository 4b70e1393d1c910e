#pragma once

#include <cstdint>
#include <memory>

class Emitter;

// The fixed pool of emitters, handed out one at a time; nothing is allocated after construction.
class EmitterPool
{
public:
    static constexpr int32_t kCapacity = 2048;

    explicit EmitterPool(int32_t capacity = kCapacity);
    ~EmitterPool();
    EmitterPool(const EmitterPool&) = delete;
    EmitterPool& operator=(const EmitterPool&) = delete;

    // Null when none is free.
    Emitter* Take();
    void Give(Emitter* emitter);
    void RebuildFreeList();

    int32_t GetInUseCount() const { return m_inUse; }
    int32_t GetFreeCount() const { return m_capacity - m_inUse; }

private:
    // The free list's (next, object) links.
    struct Link
    {
        Link* next;
        Emitter* emitter;
    };

    int32_t m_capacity;
    std::unique_ptr<Emitter[]> m_emitters;
    std::unique_ptr<Link[]> m_links;
    Link* m_free = nullptr;
    int32_t m_inUse = 0;
};
