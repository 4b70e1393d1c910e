#pragma once

#include <cstddef>
#include <new>

// Base of the engine's heap objects and of the messages built on them: class-level allocation that
// raises std::bad_alloc when memory runs out and a delete that ignores null. The size the class-level delete
// is handed is not passed on: the global sized delete exists only where the compiler enables sized
// deallocation (clang leaves it off), and the plain one frees the same block.
class NiMemObject
{
public:
    static void* operator new(std::size_t uiSize) { return ::operator new(uiSize); }
    static void* operator new[](std::size_t uiSize) { return ::operator new[](uiSize); }
    static void* operator new(std::size_t, void* pvPlace) noexcept { return pvPlace; }
    static void operator delete(void* pv, std::size_t) noexcept
    {
        if (pv)
        {
            ::operator delete(pv);
        }
    }
    static void operator delete[](void* pv) noexcept
    {
        if (pv)
        {
            ::operator delete[](pv);
        }
    }
    static void operator delete(void*, void*) noexcept {}
};
