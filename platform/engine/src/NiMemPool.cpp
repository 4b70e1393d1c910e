#include "platform/engine/NiMemPool.h"

#include <cstdint>
#include <new>
#include <thread>

#if !NI_MEM_POOL_PASS_THROUGH
#include <pthread.h>
#include <sys/mman.h>
#endif

namespace
{
// A huge page's size and alignment, so that a chunk can be one.
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
// The chunk's link to the one before it, ahead of its first block.
constexpr std::size_t kChunkHeader = NiMemPool::kAlignment;

std::size_t ClassOf(std::size_t uiSize)
{
    return uiSize == 0 ? 0 : (uiSize - 1) / NiMemPool::kAlignment;
}

#if !NI_MEM_POOL_PASS_THROUGH
// A chunk on a huge-page boundary: the kernel is asked for one more huge page's worth and the ends beyond
// the boundaries are given back. Null when the kernel has no memory left.
char* MapChunk()
{
    const std::size_t uiAsked = kChunkBytes * 2;
    void* pv = mmap(nullptr, uiAsked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pv == MAP_FAILED)
    {
        return nullptr;
    }
    const auto uiStart = reinterpret_cast<std::uintptr_t>(pv);
    const std::uintptr_t uiAligned = (uiStart + kChunkBytes - 1) & ~(std::uintptr_t{kChunkBytes} - 1);
    if (uiAligned > uiStart)
    {
        munmap(pv, uiAligned - uiStart);
    }
    const std::uintptr_t uiTail = uiAligned + kChunkBytes;
    if (uiTail < uiStart + uiAsked)
    {
        munmap(reinterpret_cast<void*>(uiTail), uiStart + uiAsked - uiTail);
    }
    auto* pcChunk = reinterpret_cast<char*>(uiAligned);
#ifdef MADV_HUGEPAGE
    // Only a request: without transparent huge pages the chunk is ordinary pages.
    madvise(pcChunk, kChunkBytes, MADV_HUGEPAGE);
#endif
    return pcChunk;
}
#endif
} // namespace

NiMemPool& NiMemPool::Engine()
{
    static constinit NiMemPool s_kPool;
    return s_kPool;
}

// A spin lock: the sections it guards are a few loads and stores (a chunk's mapping, once in thousands of
// blocks, the longest); a waiter whose holder lost its processor gives its own up.
void NiMemPool::Lock() const
{
    while (m_bLocked.exchange(true, std::memory_order_acquire))
    {
        unsigned int uiSpins = 0;
        while (m_bLocked.load(std::memory_order_relaxed))
        {
            if (++uiSpins < 64)
            {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
            else
            {
                std::this_thread::yield();
                uiSpins = 0;
            }
        }
    }
}

void NiMemPool::Unlock() const
{
    m_bLocked.store(false, std::memory_order_release);
}

void NiMemPool::LockForFork()
{
    Engine().Lock();
}

void NiMemPool::UnlockAfterFork()
{
    Engine().Unlock();
}

void* NiMemPool::Allocate(std::size_t uiSize)
{
#if NI_MEM_POOL_PASS_THROUGH
    return ::operator new(uiSize);
#else
    if (uiSize > kLargestBlock)
    {
        return ::operator new(uiSize);
    }
    const std::size_t uiClass = ClassOf(uiSize);
    const std::size_t uiBlock = (uiClass + 1) * kAlignment;
    Lock();
    void* pv = m_apkFree[uiClass];
    if (pv)
    {
        m_apkFree[uiClass] = m_apkFree[uiClass]->pkNext;
    }
    else
    {
        if (static_cast<std::size_t>(m_pcEnd - m_pcNext) < uiBlock)
        {
            // The rest of the old chunk (less than the largest block) is left unused.
            char* pcChunk = MapChunk();
            if (!pcChunk)
            {
                Unlock();
                throw std::bad_alloc();
            }
            if (!m_bForkHandlersSet && this == &Engine())
            {
                pthread_atfork(LockForFork, UnlockAfterFork, UnlockAfterFork);
                m_bForkHandlersSet = true;
            }
            *reinterpret_cast<char**>(pcChunk) = m_pcChunks;
            m_pcChunks = pcChunk;
            m_pcNext = pcChunk + kChunkHeader;
            m_pcEnd = pcChunk + kChunkBytes;
            m_uiChunkBytes += kChunkBytes;
        }
        pv = m_pcNext;
        m_pcNext += uiBlock;
    }
    m_uiBlockBytes += uiBlock;
    Unlock();
    return pv;
#endif
}

void NiMemPool::Free(void* pv, std::size_t uiSize) noexcept
{
    if (!pv)
    {
        return;
    }
#if NI_MEM_POOL_PASS_THROUGH
    static_cast<void>(uiSize);
    ::operator delete(pv);
#else
    if (uiSize > kLargestBlock)
    {
        ::operator delete(pv);
        return;
    }
    const std::size_t uiClass = ClassOf(uiSize);
    auto* pkBlock = static_cast<FreeBlock*>(pv);
    Lock();
    pkBlock->pkNext = m_apkFree[uiClass];
    m_apkFree[uiClass] = pkBlock;
    m_uiBlockBytes -= (uiClass + 1) * kAlignment;
    Unlock();
#endif
}

std::size_t NiMemPool::GetBlockBytesInUse() const
{
    Lock();
    const std::size_t ui = m_uiBlockBytes;
    Unlock();
    return ui;
}

std::size_t NiMemPool::GetChunkBytes() const
{
    Lock();
    const std::size_t ui = m_uiChunkBytes;
    Unlock();
    return ui;
}

void NiMemPool::ReleaseChunks()
{
    Lock();
#if !NI_MEM_POOL_PASS_THROUGH
    while (m_pcChunks)
    {
        char* pcChunk = m_pcChunks;
        m_pcChunks = *reinterpret_cast<char**>(pcChunk);
        munmap(pcChunk, kChunkBytes);
    }
#endif
    for (FreeBlock*& pk : m_apkFree)
    {
        pk = nullptr;
    }
    m_pcNext = m_pcEnd = nullptr;
    m_uiChunkBytes = 0;
    Unlock();
}
