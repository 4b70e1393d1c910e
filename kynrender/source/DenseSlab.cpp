/*
 * Hands out blocks of one fixed size, cut from large chunks. Released blocks form a linked list,
 * and Allocate takes from it before cutting new ones. With KYN_DENSE_SLAB_GLOBAL_NEW each block
 * comes from the global new instead, and only the live count is kept. One mutex guards the shared
 * state in both modes.
 */
#include "kynrender/DenseSlab.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace
{
// Rounds up to a multiple of the step, which must not be zero: 13 with step 8 gives 16.
size_t RoundUp(size_t uiValue, size_t uiStep)
{
    return (uiValue + uiStep - 1) / uiStep * uiStep;
}
} // namespace

// A block is at least as large and as aligned as a pointer, because a released block stores the
// link to the next one in its own first bytes.
DenseSlab::DenseSlab(size_t uiBlockSize, size_t uiAlignment)
    : m_uiBlockSize(RoundUp(std::max(uiBlockSize, sizeof(void*)), std::max(uiAlignment, alignof(void*)))),
      m_uiAlignment(std::max(uiAlignment, alignof(void*)))
{
}

void* DenseSlab::Allocate()
{
#ifdef KYN_DENSE_SLAB_GLOBAL_NEW
    void* pvBlock = ::operator new(m_uiBlockSize, std::align_val_t(m_uiAlignment));
    std::lock_guard kLock(m_kMutex);
    ++m_uiLive;
    return pvBlock;
#else
    std::lock_guard kLock(m_kMutex);
    ++m_uiLive;
    if (m_pvReleased)
    {
        void* pvBlock = m_pvReleased;
        m_pvReleased = *static_cast<void**>(pvBlock);
        return pvBlock;
    }
    if (m_pkNext == nullptr || static_cast<size_t>(m_pkEnd - m_pkNext) < m_uiBlockSize)
    {
        // A chunk's bytes come aligned for any object of the global new; a larger alignment is made here.
        const size_t uiBytes = std::max(kChunkBytes, m_uiBlockSize + m_uiAlignment);
        // The start moves by at most the alignment less one, so one whole block always fits: size
        // 32 with alignment 16 asks for at least 48 bytes and loses at most 15.
        m_kChunks.push_back(std::make_unique_for_overwrite<std::byte[]>(uiBytes));
        std::byte* pkStart = m_kChunks.back().get();
        const auto uiAddress = reinterpret_cast<uintptr_t>(pkStart);
        m_pkNext = pkStart + (RoundUp(uiAddress, m_uiAlignment) - uiAddress);
        m_pkEnd = pkStart + uiBytes;
    }
    void* pvBlock = m_pkNext;
    m_pkNext += m_uiBlockSize;
    return pvBlock;
#endif
}

void DenseSlab::Release(void* pvBlock)
{
    if (pvBlock == nullptr)
    {
        return;
    }
#ifdef KYN_DENSE_SLAB_GLOBAL_NEW
    ::operator delete(pvBlock, std::align_val_t(m_uiAlignment));
    std::lock_guard kLock(m_kMutex);
    --m_uiLive;
#else
    std::lock_guard kLock(m_kMutex);
    --m_uiLive;
    *static_cast<void**>(pvBlock) = m_pvReleased;
    m_pvReleased = pvBlock;
#endif
}

size_t DenseSlab::GetLiveBlocks() const
{
    std::lock_guard kLock(m_kMutex);
    return m_uiLive;
}
