#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRIK_HUGE_PAGE_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BRIK_HUGE_PAGE_POOL_OFF 1
#endif
#endif

namespace BRIK
{

// Memory for what a brick scene reads brick after brick (its elements, the connection fields and their
// lattice points): blocks carved in request order from 2 MiB chunks aligned to and advised for huge pages,
// so that the objects of bricks made one after another lie side by side and a search over thousands of
// bricks needs few address translations. Sizes are rounded up to 16 bytes, a released block is given out
// first again for its size (and only for it), and the chunks stay with the process. Blocks above
// kLargestBlock come from the global heap, as does every block in the sanitizer builds, so that those see
// each object on its own. Any thread may allocate and release: one spin lock, which a fork takes first.
class HugePagePool
{
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargestBlock = 2048;
    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
#ifdef BRIK_HUGE_PAGE_POOL_OFF
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif

    // At least 16-byte aligned; throws std::bad_alloc when no memory is left.
    static void* Allocate(std::size_t bytes);
    // Null instead of the exception.
    static void* TryAllocate(std::size_t bytes) noexcept;
    // The size given is the one the block was allocated with; null is ignored.
    static void Release(void* block, std::size_t bytes) noexcept;

    // Blocks of the pool itself handed out and not released, and the chunks mapped so far.
    static std::size_t LiveBlocks();
    static std::size_t ChunkCount();
};

// A base that gives a class (and every class derived from it) new and delete through the pool. Deleting
// through a virtual destructor hands the pool the size of the object's own class.
class HugePageObject
{
public:
    static void* operator new(std::size_t bytes) { return HugePagePool::Allocate(bytes); }
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
    {
        return HugePagePool::TryAllocate(bytes);
    }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void* operator new(std::size_t bytes, std::align_val_t alignment)
    {
        return ::operator new(bytes, alignment);
    }
    static void operator delete(void* block, std::size_t bytes) noexcept
    {
        HugePagePool::Release(block, bytes);
    }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept
    {
        ::operator delete(block, alignment);
    }
};

// A standard allocator over the pool, for the arrays that belong with pooled objects.
template <class T> struct HugePageAllocator
{
    using value_type = T;

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(HugePagePool::Allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { HugePagePool::Release(block, count * sizeof(T)); }

    template <class U> bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }
};

} // namespace BRIK
