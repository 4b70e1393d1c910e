#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// Sanitizer builds hand every pooled block to the global heap, so that the sanitizers see each block on its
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

// The program's pools of small blocks. A pool's blocks are whole steps of its own size (16 bytes for the
// engine objects, a line for the game's components, a type's size for a pool of one type) up to its largest
// block, carved one after another from large chunks in the order they are asked for, so the objects of one
// pool made in one go lie side by side, away from the strings, arrays and tables the rest of the program
// allocates among them; a freed block goes on its size's free list and is the next one of that size handed
// out. Chunks are asked of the kernel on huge pages where it grants them (a frame's walks over thousands of
// objects then miss the address cache far less) and are kept for reuse. Larger requests go to the global heap.
// One lock guards a pool's lists and its carving: scene builders make nodes on worker threads, and any thread
// may drop an object's last reference.
class NiMemPool
{
public:
    // The engine pool's step and largest block.
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kLargestBlock = 1024;
    static constexpr bool kPooled = !NI_MEM_POOL_PASS_THROUGH;
    // The most block sizes a pool keeps, and the largest alignment it gives.
    static constexpr std::size_t kMostSizes = 64;
    static constexpr std::size_t kLargestAlignment = 4096;

    // The pool of every engine object (NiMemObject's class-level new): made before any constructor runs and
    // never destroyed, since objects are released by other globals' destructors at exit too.
    static NiMemPool& Engine();
    // A pool made on first use and never destroyed, whose blocks may be freed while the program ends. See the
    // constructor for the arguments.
    static NiMemPool& Lasting(std::size_t uiStep, std::size_t uiLargest, std::size_t uiAlignment);
    // The one pool of a type's objects (blocks of the type's size and alignment, one after another), so that
    // the objects of that type a walk reads by the thousand lie together in the order they were made.
    template <class T> static NiMemPool& For()
    {
        static NiMemPool& s_kPool = Lasting(BlockOf(sizeof(T), alignof(T)), BlockOf(sizeof(T), alignof(T)),
                                            AlignmentOf(alignof(T)));
        return s_kPool;
    }

    // The engine objects' pool: steps of 16 bytes up to kLargestBlock, aligned to 16.
    constexpr NiMemPool() = default;
    // Blocks of whole steps of uiStep bytes up to uiLargest (at most kMostSizes steps), each aligned to
    // uiAlignment (a power of two from 8 to kLargestAlignment dividing uiStep).
    NiMemPool(std::size_t uiStep, std::size_t uiLargest, std::size_t uiAlignment);
    NiMemPool(const NiMemPool&) = delete;
    NiMemPool& operator=(const NiMemPool&) = delete;

    // Raises std::bad_alloc when memory runs out; a zero size gets a block of its own too.
    void* Allocate(std::size_t uiSize);
    // uiSize is the size the block was asked for with; null is ignored.
    void Free(void* pv, std::size_t uiSize) noexcept;

    std::size_t GetStep() const { return m_uiStep; }
    std::size_t GetLargestBlock() const { return m_uiLargest; }
    // The bytes of the blocks handed out and not freed (rounded up to their sizes), and of the chunks taken
    // from the kernel.
    std::size_t GetBlockBytesInUse() const;
    std::size_t GetChunkBytes() const;
    // Whether the block lies in one of the pool's chunks (never in the sanitizer builds).
    bool Contains(const void* pv) const;
    // Gives every chunk back to the kernel, for a pool of its own whose blocks are all freed (the engine's
    // pool keeps its chunks).
    void ReleaseChunks();

private:
    struct FreeBlock
    {
        FreeBlock* pkNext;
    };
    static constexpr std::size_t BlockOf(std::size_t uiSize, std::size_t uiAlignment)
    {
        const std::size_t uiAlign = AlignmentOf(uiAlignment);
        const std::size_t uiAtLeast = uiSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : uiSize;
        return (uiAtLeast + uiAlign - 1) / uiAlign * uiAlign;
    }
    static constexpr std::size_t AlignmentOf(std::size_t uiAlignment)
    {
        return uiAlignment < alignof(FreeBlock) ? alignof(FreeBlock) : uiAlignment;
    }
    std::size_t SizeOf(std::size_t uiSize) const { return uiSize == 0 ? 0 : (uiSize - 1) / m_uiStep; }
    void* AllocateLarge(std::size_t uiSize) const;
    void FreeLarge(void* pv) const noexcept;
    void Lock() const;
    void Unlock() const;
    // A child forked while another thread held a lasting pool's lock would wait for it for ever: the fork
    // takes the locks first, and both sides let them go.
    static void LockForFork();
    static void UnlockAfterFork();

    std::size_t m_uiStep = kAlignment;
    std::size_t m_uiLargest = kLargestBlock;
    std::size_t m_uiAlignment = kAlignment;
    mutable std::atomic<bool> m_bLocked{false};
    FreeBlock* m_apkFree[kMostSizes] = {};
    char* m_pcNext = nullptr;
    char* m_pcEnd = nullptr;
    // The newest chunk; each chunk's first bytes hold the one before it.
    char* m_pcChunks = nullptr;
    std::size_t m_uiBlockBytes = 0;
    std::size_t m_uiChunkBytes = 0;
    // The lasting pool made before this one.
    NiMemPool* m_pkNextLasting = nullptr;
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

// A container allocator whose single elements come from their type's pool (NiMemPool::For: a hash set's
// nodes, in the order they were made); arrays come from the global new.
template <class T> struct NiTypePoolAllocator
{
    using value_type = T;
    NiTypePoolAllocator() = default;
    template <class U> NiTypePoolAllocator(const NiTypePoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t uiCount)
    {
        if (uiCount == 1)
        {
            return static_cast<T*>(NiMemPool::For<T>().Allocate(sizeof(T)));
        }
        return std::allocator<T>().allocate(uiCount);
    }
    void deallocate(T* p, std::size_t uiCount) noexcept
    {
        if (uiCount == 1)
        {
            NiMemPool::For<T>().Free(p, sizeof(T));
            return;
        }
        std::allocator<T>().deallocate(p, uiCount);
    }
    template <class U> bool operator==(const NiTypePoolAllocator<U>&) const noexcept { return true; }
};
