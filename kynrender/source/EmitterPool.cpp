/*
 * Hands out emitters from a fixed array and takes them back without searching, by means of a free
 * list in which link i belongs to emitter i.
 */
#include "kynrender/EmitterPool.h"

#include "kynrender/Emitter.h"

EmitterPool::EmitterPool(int32_t capacity)
    : m_capacity(capacity), m_emitters(new Emitter[capacity]), m_links(new Link[capacity])
{
    RebuildFreeList();
}

EmitterPool::~EmitterPool() = default;

void EmitterPool::RebuildFreeList()
{
    if (m_inUse != 0)
        return;
    m_free = nullptr;
    // Filling from the last slot down leaves slot 0 at the head, so a fresh pool hands out
    // emitters in array order.
    for (int32_t i = m_capacity - 1; i >= 0; --i)
    {
        m_links[i] = {m_free, &m_emitters[i]};
        m_free = &m_links[i];
    }
}

Emitter* EmitterPool::Take()
{
    if (m_free == nullptr)
        return nullptr;
    Link* link = m_free;
    m_free = link->next;
    ++m_inUse;
    return link->emitter;
}

void EmitterPool::Give(Emitter* emitter)
{
    // Every emitter keeps the link of its own slot, so giving back needs no search.
    Link* link = &m_links[emitter - m_emitters.get()];
    link->next = m_free;
    m_free = link;
    --m_inUse;
}
