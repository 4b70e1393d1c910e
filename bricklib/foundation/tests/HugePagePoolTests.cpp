#include "bricklib/BasicArray.h"
#include "bricklib/HugePagePool.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{

using BRIK::HugePagePool;

std::uintptr_t Address(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block);
}

bool InOneChunk(const void* a, const void* b)
{
    return Address(a) / HugePagePool::kChunkBytes == Address(b) / HugePagePool::kChunkBytes;
}

// Every size up to the largest block and past it comes back aligned, apart from every other block and
// writable to its last byte; the pool's own blocks lie in chunks of their own size and alignment.
TEST(HugePagePool, BlocksOfEverySizeAreAlignedApartAndWholeAndOnlySmallOnesArePooled)
{
    const std::size_t sizes[] = {0,   1,   15,  16,   17,   24,   100,  255,  256,  720,
                                 1080, 1500, 2032, 2047, 2048, 2049, 4096, 70000};
    const std::size_t liveBefore = HugePagePool::LiveBlocks();
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (const std::size_t size : sizes)
    {
        auto* block = static_cast<unsigned char*>(HugePagePool::Allocate(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Address(block) % 16, 0u) << size;
        std::memset(block, static_cast<int>(size & 0xff), size);
        if (HugePagePool::kPooled && size > 0 && size <= HugePagePool::kLargestBlock)
        {
            EXPECT_TRUE(InOneChunk(block, block + size - 1)) << size;
        }
        blocks.emplace_back(block, size);
    }
    if (HugePagePool::kPooled)
    {
        EXPECT_EQ(HugePagePool::LiveBlocks() - liveBefore, 15u); // the sizes up to 2048
    }
    std::sort(blocks.begin(), blocks.end());
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        EXPECT_LE(Address(blocks[i].first) + blocks[i].second, Address(blocks[i + 1].first));
    for (const auto& [block, size] : blocks)
    {
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(block[i], static_cast<unsigned char>(size & 0xff)) << size;
        HugePagePool::Release(block, size);
    }
    HugePagePool::Release(nullptr, 16);
    EXPECT_EQ(HugePagePool::LiveBlocks(), liveBefore);
    void* const tried = HugePagePool::TryAllocate(32);
    EXPECT_NE(tried, nullptr);
    HugePagePool::Release(tried, 32);
    EXPECT_EQ(HugePagePool::LiveBlocks(), liveBefore);
}

// Blocks asked one after another lie one after another (within a chunk, which may end between two of
// them); a released block is the next one given out for its size, and never for another size.
TEST(HugePagePool, BlocksAreCarvedInTurnAndAReleasedOneServesItsSizeFirst)
{
    if (!HugePagePool::kPooled)
        GTEST_SKIP() << "every block comes from the global heap in this build";
    constexpr std::size_t size = 208;
    std::vector<char*> blocks;
    for (int i = 0; i < 30000; ++i) // about three chunks
        blocks.push_back(static_cast<char*>(HugePagePool::Allocate(size)));
    int breaks = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i] != blocks[i - 1] + size)
        {
            ++breaks;
            EXPECT_FALSE(InOneChunk(blocks[i], blocks[i - 1])) << i;
            EXPECT_EQ(Address(blocks[i]) % HugePagePool::kChunkBytes, 0u) << "a new chunk starts at its start";
        }
    EXPECT_GE(breaks, 2);
    EXPECT_LE(breaks, 4); // carving may also have started in the middle of an earlier test's chunk
    EXPECT_GE(HugePagePool::ChunkCount(), 3u);

    char* middle = blocks[1234];
    HugePagePool::Release(middle, size);
    void* other = HugePagePool::Allocate(size + 16);
    EXPECT_NE(other, middle) << "a block of another size class";
    void* again = HugePagePool::Allocate(size - 15); // the same 16-byte class
    EXPECT_EQ(again, middle);
    HugePagePool::Release(other, size + 16);
    for (char* block : blocks)
        HugePagePool::Release(block, size);
}

// Threads allocate, write and release at once, a third of each thread's blocks released by another thread:
// every block stays its owner's (its pattern intact), and the live count comes back to where it started.
TEST(HugePagePool, ManyThreadsAtOnceKeepEachBlockWholeAndTheCountRight)
{
    constexpr int threads = 8;
    constexpr int perThread = 20000;
    const std::size_t liveBefore = HugePagePool::LiveBlocks();
    std::vector<std::vector<std::uint32_t*>> handedOver(threads);
    std::vector<int> faults(threads, 0);
    auto size = [](int i) { return static_cast<std::size_t>(8 + (i % 40) * 12); };
    {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back(
                [&, t]
                {
                    std::vector<std::uint32_t*> own;
                    for (int i = 0; i < perThread; ++i)
                    {
                        auto* block = static_cast<std::uint32_t*>(HugePagePool::Allocate(size(i)));
                        block[0] = static_cast<std::uint32_t>(t * perThread + i);
                        block[1] = ~block[0];
                        own.push_back(block);
                        if (i % 5 == 4)
                        {
                            HugePagePool::Release(own[own.size() - 2], size(i - 1));
                            own[own.size() - 2] = nullptr;
                        }
                    }
                    for (int i = 0; i < perThread; ++i)
                    {
                        std::uint32_t* block = own[static_cast<std::size_t>(i)];
                        if (!block)
                            continue;
                        if (block[0] != static_cast<std::uint32_t>(t * perThread + i) || block[1] != ~block[0])
                            ++faults[static_cast<std::size_t>(t)];
                        if (i % 3 == 0)
                            handedOver[static_cast<std::size_t>(t)].push_back(block);
                        else
                            HugePagePool::Release(block, size(i));
                    }
                });
        for (std::thread& worker : workers)
            worker.join();
    }
    {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back(
                [&, t]
                {
                    // The blocks of the next thread, whose sizes follow from their numbers.
                    for (std::uint32_t* block : handedOver[static_cast<std::size_t>((t + 1) % threads)])
                        HugePagePool::Release(block, size(static_cast<int>(block[0] % perThread)));
                });
        for (std::thread& worker : workers)
            worker.join();
    }
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(faults[static_cast<std::size_t>(t)], 0) << t;
    EXPECT_EQ(HugePagePool::LiveBlocks(), liveBefore);
}

struct Pooled : public virtual BRIK::Object, public BRIK::HugePageObject
{
    double values[5] = {};
};

// Reached through a second base, as the scene's bricks are, and larger than its base.
struct Other : public virtual BRIK::Object
{
    int other = 0;
};
struct LargerPooled : public Other, public Pooled
{
    char more[300] = {};
};

struct alignas(64) OverAligned : public BRIK::HugePageObject
{
    char bytes[64] = {};
};

// A class on the pool and its derived class are made and freed through it (a derived object released
// through its base's last reference gives its own size back), nothrow and over-aligned new work, and an
// array on the pool's allocator grows and shrinks with the live count.
TEST(HugePagePool, PooledClassesAndArraysAreMadeAndFreedThroughThePool)
{
    const std::size_t liveBefore = HugePagePool::LiveBlocks();
    const std::size_t expectPooled = HugePagePool::kPooled ? 1 : 0;
    {
        BRIK::RefPointer<Pooled> small(new Pooled());
        EXPECT_EQ(HugePagePool::LiveBlocks() - liveBefore, expectPooled);
        BRIK::RefPointer<Pooled> large(new LargerPooled());
        EXPECT_EQ(HugePagePool::LiveBlocks() - liveBefore, 2 * expectPooled);
        Pooled* nothrow = new (std::nothrow) LargerPooled();
        ASSERT_NE(nothrow, nullptr);
        EXPECT_EQ(HugePagePool::LiveBlocks() - liveBefore, 3 * expectPooled);
        void* const block = dynamic_cast<void*>(nothrow);
        delete nothrow;
        // The released block is the next one of its size.
        LargerPooled* reused = new LargerPooled();
        if (HugePagePool::kPooled)
        {
            EXPECT_EQ(static_cast<void*>(reused), block);
        }
        delete reused;
    }
    EXPECT_EQ(HugePagePool::LiveBlocks(), liveBefore);

    auto* aligned = new OverAligned();
    EXPECT_EQ(Address(aligned) % 64, 0u);
    delete aligned;
    EXPECT_EQ(HugePagePool::LiveBlocks(), liveBefore);

    {
        BRIK::BasicArray<std::uint64_t, BRIK::HugePageAllocator<std::uint64_t>> values;
        for (std::uint64_t i = 0; i < 200; ++i)
            values.push_back(i * i);
        EXPECT_EQ(HugePagePool::LiveBlocks() - liveBefore, expectPooled);
        for (std::uint64_t i = 0; i < 200; ++i)
            ASSERT_EQ(values[i], i * i);
        values.clear();
        values.shrink_to_fit();
        EXPECT_EQ(HugePagePool::LiveBlocks(), liveBefore);
        values.resize(1000); // 8,000 bytes: from the global heap
        EXPECT_EQ(HugePagePool::LiveBlocks(), liveBefore);
    }
    EXPECT_EQ(HugePagePool::LiveBlocks(), liveBefore);
}

} // namespace
