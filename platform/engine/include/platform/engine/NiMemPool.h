#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

// Sanitizer builds hand every engine object to the global heap, so that the sanitizers see each block on its
// own (a pooled block freed and reused would hide a use after free or a race on it).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NI_MEM_POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define NI_MEM_POOL_PASS_THROUGH 1
#endif
#endif
#ifndef NI_MEM_POOL_PASS_THROUGH
#define NI_MEM_POOL_PASS_THROUGH 0
#endif

// The engine objects' own heap. Blocks of one size class (16-byte steps up to kLargestBlock) are carved one
// after another from large chunks in the order they are asked for, so the nodes, geometry and properties of
// an object built in one go lie side by side, away from the strings, arrays and tables the rest of the
// program allocates among them; a freed block goes on its class's free list and is the next one of that
// class handed out. Chunks are asked of the kernel on huge pages where it grants them (a frame's walks over
// thousands of objects then miss the address cache far less) and are kept for reuse. Larger requests go to
// the global heap. One lock guards the lists and the carving: scene builders make nodes on worker threads,
// and any thread may drop an object's last reference.
class NiMemPool
{
public:
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kLargestBlock = 1024;
    static constexpr bool kPooled = !NI_MEM_POOL_PASS_THROUGH;
    static constexpr std::size_t kClassCount = kLargestBlock / kAlignment;

    // The pool of every engine object (NiMemObject's class-level new): made before any constructor runs and
    // never destroyed, since objects are released by other globals' destructors at exit too.
    static NiMemPool& Engine();

    constexpr NiMemPool() = default;
    NiMemPool(const NiMemPool&) = delete;
    NiMemPool& operator=(const NiMemPool&) = delete;

    // Raises std::bad_alloc when memory runs out; a zero size gets a block of its own too.
    void* Allocate(std::size_t uiSize);
    // uiSize is the size the block was asked for with; null is ignored.
    void Free(void* pv, std::size_t uiSize) noexcept;

    // The bytes of the blocks handed out and not freed (rounded up to their classes), and of the chunks
    // taken from the kernel.
    std::size_t GetBlockBytesInUse() const;
    std::size_t GetChunkBytes() const;
    // Gives every chunk back to the kernel, for a pool of its own whose blocks are all freed (the engine's
    // pool keeps its chunks).
    void ReleaseChunks();

private:
    struct FreeBlock
    {
        FreeBlock* pkNext;
    };
    void Lock() const;
    void Unlock() const;
    // A child forked while another thread held the engine pool's lock would wait for it for ever: the fork
    // takes the lock first, and both sides let it go.
    static void LockForFork();
    static void UnlockAfterFork();

    mutable std::atomic<bool> m_bLocked{false};
    FreeBlock* m_apkFree[kClassCount] = {};
    char* m_pcNext = nullptr;
    char* m_pcEnd = nullptr;
    // The newest chunk; each chunk's first bytes hold the one before it.
    char* m_pcChunks = nullptr;
    std::size_t m_uiBlockBytes = 0;
    std::size_t m_uiChunkBytes = 0;
    bool m_bForkHandlersSet = false;
};

// A standard allocator over the engine's pool, for the small arrays an engine object keeps and a frame's
// walks read with it (a node's children, its extra data, the lights on it): they then lie among the engine
// objects made with them, rather than among everything else the program allocates.
template <class T> class NiPoolAllocator
{
public:
    static_assert(alignof(T) <= NiMemPool::kAlignment, "the pool's blocks are aligned to 16 bytes");
    using value_type = T;

    NiPoolAllocator() = default;
    template <class U> NiPoolAllocator(const NiPoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t uiCount)
    {
        if (uiCount > static_cast<std::size_t>(-1) / sizeof(T))
        {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(NiMemPool::Engine().Allocate(uiCount * sizeof(T)));
    }
    void deallocate(T* p, std::size_t uiCount) noexcept { NiMemPool::Engine().Free(p, uiCount * sizeof(T)); }

    template <class U> bool operator==(const NiPoolAllocator<U>&) const noexcept { return true; }
};

template <class T> using NiPoolVector = std::vector<T, NiPoolAllocator<T>>;
