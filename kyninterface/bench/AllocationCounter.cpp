#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Kept in its own file so the compiler never pairs these with the callers' news and deletes.
namespace
{
std::atomic<int64_t> g_allocations{0};
}

int64_t AllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size))
    {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
