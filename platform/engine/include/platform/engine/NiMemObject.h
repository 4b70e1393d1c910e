#pragma once

#include "platform/engine/NiMemPool.h"

#include <atomic>
#include <cstddef>
#include <new>

// Base of the engine's heap objects and of the messages built on them: class-level allocation that
// raises std::bad_alloc when memory runs out and a delete that ignores null. It is also the engine's memory
// tracker: the bytes of the live objects allocated through it are counted (the memory graph reads them).
// Single objects live in the engine's own pool (NiMemPool), which files a block by the size the class-level
// delete is handed (an object's deleting destructor passes its own size); arrays and over-aligned objects
// come from the global heap. A class whose objects a walk reads by the thousand may keep them in a pool of
// its own (NiMemPool::For) through AllocateIn and FreeIn, counted like the others.
class NiMemObject
{
public:
    static void* operator new(std::size_t uiSize) { return AllocateIn(NiMemPool::Engine(), uiSize); }
    static void* operator new(std::size_t uiSize, std::align_val_t eAlign)
    {
        void* pv = ::operator new(uiSize, eAlign);
        ms_uiLiveBytes.fetch_add(uiSize, std::memory_order_relaxed);
        return pv;
    }
    static void* operator new[](std::size_t uiSize)
    {
        void* pv = ::operator new[](uiSize);
        ms_uiLiveBytes.fetch_add(uiSize, std::memory_order_relaxed);
        return pv;
    }
    static void* operator new(std::size_t, void* pvPlace) noexcept { return pvPlace; }
    static void operator delete(void* pv, std::size_t uiSize) noexcept { FreeIn(NiMemPool::Engine(), pv, uiSize); }
    static void operator delete(void* pv, std::size_t uiSize, std::align_val_t eAlign) noexcept
    {
        if (pv)
        {
            ms_uiLiveBytes.fetch_sub(uiSize, std::memory_order_relaxed);
            ::operator delete(pv, eAlign);
        }
    }
    static void operator delete[](void* pv, std::size_t uiSize) noexcept
    {
        if (pv)
        {
            ms_uiLiveBytes.fetch_sub(uiSize, std::memory_order_relaxed);
            ::operator delete[](pv);
        }
    }
    static void operator delete(void*, void*) noexcept {}

    // Bytes held by the live objects allocated through the class-level new (the objects' own sizes; what
    // their members allocate elsewhere is not counted).
    static std::size_t GetLiveBytes() { return ms_uiLiveBytes.load(std::memory_order_relaxed); }

protected:
    // A class-level new and delete over another pool, counted in the live bytes.
    static void* AllocateIn(NiMemPool& kPool, std::size_t uiSize)
    {
        void* pv = kPool.Allocate(uiSize);
        ms_uiLiveBytes.fetch_add(uiSize, std::memory_order_relaxed);
        return pv;
    }
    static void FreeIn(NiMemPool& kPool, void* pv, std::size_t uiSize) noexcept
    {
        if (pv)
        {
            ms_uiLiveBytes.fetch_sub(uiSize, std::memory_order_relaxed);
            kPool.Free(pv, uiSize);
        }
    }

private:
    static inline std::atomic<std::size_t> ms_uiLiveBytes{0};
};
