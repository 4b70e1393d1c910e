#include "bricklib/HugePagePool.h"

#include <atomic>
#include <cstdint>
#include <thread>

#ifndef BRIK_HUGE_PAGE_POOL_OFF
#include <pthread.h>
#include <sys/mman.h>
#endif

namespace BRIK
{

#ifdef BRIK_HUGE_PAGE_POOL_OFF

void* HugePagePool::Allocate(std::size_t bytes)
{
    return ::operator new(bytes);
}

void* HugePagePool::TryAllocate(std::size_t bytes) noexcept
{
    return ::operator new(bytes, std::nothrow);
}

void HugePagePool::Release(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

std::size_t HugePagePool::LiveBlocks()
{
    return 0;
}

std::size_t HugePagePool::ChunkCount()
{
    return 0;
}

#else

namespace
{

constexpr std::size_t kClassCount = HugePagePool::kLargestBlock / HugePagePool::kGranule;

struct FreeBlock
{
    FreeBlock* next;
};

// Constant-initialised, so that objects made during other units' static initialisation find it ready.
struct PoolState
{
    std::atomic_flag busy;
    bool forkHandlersSet = false;
    char* cursor = nullptr;
    char* end = nullptr;
    std::size_t live = 0;
    std::size_t chunks = 0;
    FreeBlock* free[kClassCount] = {};
};

constinit PoolState g_pool;

// A holder keeps the lock for a few dozen instructions; one that was preempted while holding it is waited
// for by giving the processor up rather than spinning through its time slice.
void Lock() noexcept
{
    while (g_pool.busy.test_and_set(std::memory_order_acquire))
        for (int spins = 0; g_pool.busy.test(std::memory_order_relaxed); ++spins)
            if (spins >= 64)
                std::this_thread::yield();
}

void Unlock() noexcept
{
    g_pool.busy.clear(std::memory_order_release);
}

struct Held
{
    Held() noexcept { Lock(); }
    ~Held() { Unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

// The lock is held across a fork, so that the child never starts with the lists half changed.
extern "C" void LockBeforeFork()
{
    Lock();
}

extern "C" void UnlockAfterFork()
{
    Unlock();
}

// A chunk of kChunkBytes at an address that is a multiple of its size, advised for huge pages.
char* MapChunk() noexcept
{
    constexpr std::size_t size = HugePagePool::kChunkBytes;
    void* mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char* start = static_cast<char*>(mapped);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
    char* aligned = start + ((size - address % size) % size);
    if (aligned != start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    char* tail = aligned + size;
    char* mappedEnd = start + 2 * size;
    if (tail != mappedEnd)
        munmap(tail, static_cast<std::size_t>(mappedEnd - tail));
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

std::size_t ClassOf(std::size_t bytes)
{
    return bytes == 0 ? 0 : (bytes - 1) / HugePagePool::kGranule;
}

void* Carve(std::size_t bytes) noexcept
{
    const std::size_t sizeClass = ClassOf(bytes);
    const std::size_t rounded = (sizeClass + 1) * HugePagePool::kGranule;
    Held held;
    if (FreeBlock* reused = g_pool.free[sizeClass])
    {
        g_pool.free[sizeClass] = reused->next;
        ++g_pool.live;
        return reused;
    }
    if (static_cast<std::size_t>(g_pool.end - g_pool.cursor) < rounded)
    {
        // The rest of the old chunk (less than the largest block) stays unused.
        char* chunk = MapChunk();
        if (!chunk)
            return nullptr;
        if (!g_pool.forkHandlersSet)
        {
            pthread_atfork(&LockBeforeFork, &UnlockAfterFork, &UnlockAfterFork);
            g_pool.forkHandlersSet = true;
        }
        g_pool.cursor = chunk;
        g_pool.end = chunk + HugePagePool::kChunkBytes;
        ++g_pool.chunks;
    }
    void* block = g_pool.cursor;
    g_pool.cursor += rounded;
    ++g_pool.live;
    return block;
}

} // namespace

void* HugePagePool::TryAllocate(std::size_t bytes) noexcept
{
    if (bytes > kLargestBlock)
        return ::operator new(bytes, std::nothrow);
    return Carve(bytes);
}

void* HugePagePool::Allocate(std::size_t bytes)
{
    void* block = TryAllocate(bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void HugePagePool::Release(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes > kLargestBlock)
    {
        ::operator delete(block);
        return;
    }
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    const std::size_t sizeClass = ClassOf(bytes);
    Held held;
    freed->next = g_pool.free[sizeClass];
    g_pool.free[sizeClass] = freed;
    --g_pool.live;
}

std::size_t HugePagePool::LiveBlocks()
{
    Held held;
    return g_pool.live;
}

std::size_t HugePagePool::ChunkCount()
{
    Held held;
    return g_pool.chunks;
}

#endif

} // namespace BRIK
