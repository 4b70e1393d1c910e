#include "platform/engine/NiMemPool.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <thread>

#include <pthread.h>

#if !NI_MEM_POOL_PASS_THROUGH
#include <sys/mman.h>
#endif

namespace
{
// A huge page's size and alignment, so that a chunk can be one.
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
// The chunk's link to the one before it, ahead of its first block: at least this many bytes, and a whole
// alignment of the pool's blocks.
constexpr std::size_t kChunkHeader = 16;

// The newest lasting pool; each holds the one made before it.
constinit std::atomic<NiMemPool*> g_pkLasting{nullptr};

// Once, by the first block of any pool (the handlers take every lasting pool's lock).
void SetForkHandlers(void (*pfnLock)(), void (*pfnUnlock)())
{
    static const bool s_bSet = (pthread_atfork(pfnLock, pfnUnlock, pfnUnlock), true);
    static_cast<void>(s_bSet);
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

NiMemPool& NiMemPool::Lasting(std::size_t uiStep, std::size_t uiLargest, std::size_t uiAlignment)
{
    auto* pkPool = new NiMemPool(uiStep, uiLargest, uiAlignment);
    pkPool->m_pkNextLasting = g_pkLasting.load(std::memory_order_relaxed);
    while (!g_pkLasting.compare_exchange_weak(pkPool->m_pkNextLasting, pkPool, std::memory_order_acq_rel))
    {
    }
    return *pkPool;
}

NiMemPool::NiMemPool(std::size_t uiStep, std::size_t uiLargest, std::size_t uiAlignment)
    : m_uiStep(uiStep), m_uiLargest(uiLargest), m_uiAlignment(uiAlignment)
{
    const bool bPowerOfTwo = uiAlignment != 0 && (uiAlignment & (uiAlignment - 1)) == 0;
    if (!bPowerOfTwo || uiAlignment < alignof(FreeBlock) || uiAlignment > kLargestAlignment || uiStep == 0 ||
        uiStep % uiAlignment != 0 || uiLargest < uiStep || uiLargest % uiStep != 0 ||
        uiLargest / uiStep > kMostSizes)
    {
        throw std::invalid_argument("a pool's blocks are whole steps, each a whole alignment, of a few sizes");
    }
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
    for (NiMemPool* pk = g_pkLasting.load(std::memory_order_acquire); pk; pk = pk->m_pkNextLasting)
    {
        pk->Lock();
    }
}

void NiMemPool::UnlockAfterFork()
{
    for (NiMemPool* pk = g_pkLasting.load(std::memory_order_acquire); pk; pk = pk->m_pkNextLasting)
    {
        pk->Unlock();
    }
    Engine().Unlock();
}

void* NiMemPool::AllocateLarge(std::size_t uiSize) const
{
    if (m_uiAlignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    {
        return ::operator new(uiSize, std::align_val_t(m_uiAlignment));
    }
    return ::operator new(uiSize);
}

void NiMemPool::FreeLarge(void* pv) const noexcept
{
    if (m_uiAlignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    {
        ::operator delete(pv, std::align_val_t(m_uiAlignment));
        return;
    }
    ::operator delete(pv);
}

void* NiMemPool::Allocate(std::size_t uiSize)
{
    if (uiSize > m_uiLargest)
    {
        return AllocateLarge(uiSize);
    }
    const std::size_t uiSizeIndex = SizeOf(uiSize);
    const std::size_t uiBlock = (uiSizeIndex + 1) * m_uiStep;
#if NI_MEM_POOL_PASS_THROUGH
    void* pv = AllocateLarge(uiBlock);
    SetForkHandlers(LockForFork, UnlockAfterFork);
    Lock();
#else
    Lock();
    void* pv = m_apkFree[uiSizeIndex];
    if (pv)
    {
        m_apkFree[uiSizeIndex] = m_apkFree[uiSizeIndex]->pkNext;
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
            SetForkHandlers(LockForFork, UnlockAfterFork);
            *reinterpret_cast<char**>(pcChunk) = m_pcChunks;
            m_pcChunks = pcChunk;
            m_pcNext = pcChunk + (m_uiAlignment > kChunkHeader ? m_uiAlignment : kChunkHeader);
            m_pcEnd = pcChunk + kChunkBytes;
            m_uiChunkBytes += kChunkBytes;
        }
        pv = m_pcNext;
        m_pcNext += uiBlock;
    }
#endif
    m_uiBlockBytes += uiBlock;
    Unlock();
    return pv;
}

void NiMemPool::Free(void* pv, std::size_t uiSize) noexcept
{
    if (!pv)
    {
        return;
    }
    if (uiSize > m_uiLargest)
    {
        FreeLarge(pv);
        return;
    }
    const std::size_t uiSizeIndex = SizeOf(uiSize);
#if NI_MEM_POOL_PASS_THROUGH
    FreeLarge(pv);
    Lock();
#else
    auto* pkBlock = static_cast<FreeBlock*>(pv);
    Lock();
    pkBlock->pkNext = m_apkFree[uiSizeIndex];
    m_apkFree[uiSizeIndex] = pkBlock;
#endif
    m_uiBlockBytes -= (uiSizeIndex + 1) * m_uiStep;
    Unlock();
}

bool NiMemPool::Contains(const void* pv) const
{
    const auto* pc = static_cast<const char*>(pv);
    bool bInside = false;
    Lock();
    for (const char* pcChunk = m_pcChunks; pcChunk && !bInside; pcChunk = *reinterpret_cast<char* const*>(pcChunk))
    {
        bInside = pc >= pcChunk && pc < pcChunk + kChunkBytes;
    }
    Unlock();
    return bInside;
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
