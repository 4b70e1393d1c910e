#include "kyngame/KYNObjectArena.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KYN_OBJECT_ARENA_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KYN_OBJECT_ARENA_HEAP 1
#endif
#endif

namespace
{
constexpr std::size_t kGrain = 16;
constexpr std::size_t kChunkBytes = std::size_t(2) << 20;
constexpr std::size_t kLine = 64;
// Blocks from a line up are made in whole lines and start on one, so that what a frame's run reads at the
// start of an object or a component lies in one line (a component packed at the grain crossed into a
// second line three times in four). From this size up they are large (objects), laid out apart from the
// components.
constexpr std::size_t kLargeBytes = 256;

std::size_t Rounded(std::size_t bytes)
{
    if (bytes >= kLine)
    {
        return (bytes + kLine - 1) / kLine * kLine;
    }
    return bytes == 0 ? kGrain : (bytes + kGrain - 1) / kGrain * kGrain;
}

// The region a block of a rounded size is laid out in: the small blocks (lists), the components, the objects.
std::size_t RegionOf(std::size_t size)
{
    return size < kLine ? 0 : size < kLargeBytes ? 1 : 2;
}

class Arena
{
public:
    void* Allocate(std::size_t bytes)
    {
        const std::size_t size = Rounded(bytes);
        std::lock_guard<std::mutex> lock(mMutex);
        FreeBlock*& head = mFree[size / kGrain];
        if (head != nullptr)
        {
            FreeBlock* block = head;
            head = block->next;
            return block;
        }
        Region& region = mRegions[RegionOf(size)];
        if (region.left < size)
        {
            NewChunk(region);
        }
        void* block = region.next;
        region.next += size;
        region.left -= size;
        return block;
    }

    void Free(void* block, std::size_t bytes) noexcept
    {
        const std::size_t size = Rounded(bytes);
        std::lock_guard<std::mutex> lock(mMutex);
        Keep(block, size);
    }

    bool Contains(const void* block) noexcept
    {
        const char* at = static_cast<const char*>(block);
        std::lock_guard<std::mutex> lock(mMutex);
        for (const char* chunk : mChunks)
        {
            if (at >= chunk && at < chunk + kChunkBytes)
            {
                return true;
            }
        }
        return false;
    }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    // Called with the lock held; `size` is a multiple of the grain, at most the largest block.
    void Keep(void* block, std::size_t size)
    {
        FreeBlock*& head = mFree[size / kGrain];
        head = new (block) FreeBlock{head};
    }

    // The small blocks (lists), the components and the large ones (objects) are laid out apart, each kind in
    // the order made: a frame's run then reads the lists and the components of consecutive objects from
    // consecutive lines, and each object's first line.
    struct Region
    {
        char* next = nullptr;
        std::size_t left = 0;
    };

    void NewChunk(Region& region)
    {
        // What is left of the region's chunk serves later blocks of the sizes that fit it; the small region's
        // rest, which need not start on a line, only small blocks.
        const std::size_t largest = &region == &mRegions[0] ? kLine - kGrain : KYNObjectArena::kMaxBlockBytes;
        while (region.left >= kGrain)
        {
            const std::size_t size = region.left < largest ? region.left : largest;
            Keep(region.next, size);
            region.next += size;
            region.left -= size;
        }
        void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
        if (chunk == nullptr)
        {
            throw std::bad_alloc();
        }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
#endif
        mChunks.push_back(static_cast<char*>(chunk));
        region.next = static_cast<char*>(chunk);
        region.left = kChunkBytes;
    }

    std::mutex mMutex;
    FreeBlock* mFree[KYNObjectArena::kMaxBlockBytes / kGrain + 1] = {};
    std::vector<char*> mChunks;
    Region mRegions[3];
};

#if !defined(KYN_OBJECT_ARENA_HEAP)
Arena& TheArena()
{
    // Never taken down: objects may still be freed while the process ends.
    static Arena* arena = new Arena;
    return *arena;
}
#endif
} // namespace

namespace KYNObjectArena
{
void* Allocate(std::size_t bytes)
{
#if defined(KYN_OBJECT_ARENA_HEAP)
    return ::operator new(bytes);
#else
    return bytes > kMaxBlockBytes ? ::operator new(bytes) : TheArena().Allocate(bytes);
#endif
}

void Free(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
    {
        return;
    }
#if defined(KYN_OBJECT_ARENA_HEAP)
    static_cast<void>(bytes);
    ::operator delete(block);
#else
    if (bytes > kMaxBlockBytes)
    {
        ::operator delete(block);
    }
    else
    {
        TheArena().Free(block, bytes);
    }
#endif
}

bool Contains(const void* block) noexcept
{
#if defined(KYN_OBJECT_ARENA_HEAP)
    (void)block;
    return false;
#else
    return TheArena().Contains(block);
#endif
}
} // namespace KYNObjectArena
