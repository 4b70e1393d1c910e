#pragma once

#include <atomic>
#include <cstddef>
#include <new>

// Base of the engine's heap objects and of the messages built on them: class-level allocation that
// raises std::bad_alloc when memory runs out and a delete that ignores null. It is also the engine's memory
// tracker: the bytes of the live objects allocated through it are counted (the memory graph reads them). The
// size the class-level delete is handed is counted but not passed on: the global sized delete exists only
// where the compiler enables sized deallocation (clang leaves it off), and the plain one frees the same
// block.
class NiMemObject
{
public:
    static void* operator new(std::size_t uiSize)
    {
        void* pv = ::operator new(uiSize);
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
    static void operator delete(void* pv, std::size_t uiSize) noexcept
    {
        if (pv)
        {
            ms_uiLiveBytes.fetch_sub(uiSize, std::memory_order_relaxed);
            ::operator delete(pv);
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

private:
    static inline std::atomic<std::size_t> ms_uiLiveBytes{0};
};
