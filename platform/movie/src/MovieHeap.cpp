/*
 * Counts the bytes in use and their peak for a realloc-style allocation callback, and can refuse
 * growth past a limit. Each heap passes its changes on to its parent, so a parent's figures
 * include its children's.
 */
#include "platform/movie/MovieHeap.h"

#include <cstdlib>

MovieHeap& MovieHeap::Global()
{
    static MovieHeap global(0, nullptr);
    return global;
}

MovieHeap::MovieHeap(size_t limit, MovieHeap* parent) : m_parent(parent), m_limit(limit) {}

MovieHeap::~MovieHeap()
{
    // Whatever a state left behind no longer counts in the global heap.
    if (m_parent != nullptr)
        m_parent->Account(m_used.load(), 0);
}

void MovieHeap::Account(size_t oldSize, size_t newSize)
{
    const size_t used = m_used += newSize;
    m_used -= oldSize;
    size_t peak = m_peak.load();
    // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
    // has stored a higher one.
    while (used > peak && !m_peak.compare_exchange_weak(peak, used))
    {
    }
    if (m_parent != nullptr)
        m_parent->Account(oldSize, newSize);
}

void* MovieHeap::Allocate(void* heap, void* block, size_t oldSize, size_t newSize)
{
    auto* self = static_cast<MovieHeap*>(heap);
    if (newSize == 0)
    {
        std::free(block);
        self->Account(oldSize, 0);
        return nullptr;
    }
    // Only growth is checked: with limit 1000 and 900 used, going from 64 to 200 would make 1036
    // and is refused, leaving the old block and the counts untouched.
    if (newSize > oldSize && self->m_enforced && self->m_limit != 0 &&
        self->m_used.load() + (newSize - oldSize) > self->m_limit)
    {
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr)
        return nullptr;
    self->Account(oldSize, newSize);
    return grown;
}
