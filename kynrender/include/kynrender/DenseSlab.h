#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KYN_DENSE_SLAB_GLOBAL_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KYN_DENSE_SLAB_GLOBAL_NEW 1
#endif
#endif

// Blocks of one size carved one after another from large chunks, with a list of released blocks that are
// given out again first. The frame walks thousands of small render objects (a root's entry, its render
// record, a geometry's place in its kind's set) in the order they were made; from the general heap each lies
// on a page of its own among the object's other allocations, a miss of the cache and of the address cache
// for every one. Made here in turn, they lie in turn. Safe from any thread. Under the address and thread
// sanitizers every block comes from the global new, so that the sanitizers see each one.
class DenseSlab
{
public:
#ifdef KYN_DENSE_SLAB_GLOBAL_NEW
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif

    DenseSlab(size_t uiBlockSize, size_t uiAlignment);
    DenseSlab(const DenseSlab&) = delete;
    DenseSlab& operator=(const DenseSlab&) = delete;

    void* Allocate();
    void Release(void* pvBlock);
    size_t GetBlockSize() const { return m_uiBlockSize; }
    // Blocks given out and not released.
    size_t GetLiveBlocks() const;

    // The one slab of a type's blocks, made on first use and never destroyed: blocks may be released while
    // the program ends.
    template <class T> static DenseSlab& For()
    {
        static DenseSlab& s_kSlab = *new DenseSlab(sizeof(T), alignof(T));
        return s_kSlab;
    }

private:
    static constexpr size_t kChunkBytes = 256 * 1024;

    size_t m_uiBlockSize;
    size_t m_uiAlignment;
    mutable std::mutex m_kMutex;
    std::vector<std::unique_ptr<std::byte[]>> m_kChunks;
    std::byte* m_pkNext = nullptr;
    std::byte* m_pkEnd = nullptr;
    // Released blocks, each holding the next one's address.
    void* m_pvReleased = nullptr;
    size_t m_uiLive = 0;
};

// A container allocator whose single elements come from their type's slab (a hash set's nodes); arrays come
// from the global new.
template <class T> struct DenseAllocator
{
    using value_type = T;
    DenseAllocator() = default;
    template <class U> DenseAllocator(const DenseAllocator<U>&) noexcept {}

    T* allocate(size_t n)
    {
        if (n == 1)
        {
            return static_cast<T*>(DenseSlab::For<T>().Allocate());
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n == 1)
        {
            DenseSlab::For<T>().Release(p);
            return;
        }
        std::allocator<T>().deallocate(p, n);
    }
    template <class U> bool operator==(const DenseAllocator<U>&) const noexcept { return true; }
};
