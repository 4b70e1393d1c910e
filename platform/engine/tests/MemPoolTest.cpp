#include "platform/engine/NiMemPool.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPointLight.h"
#include "platform/engine/NiRefObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::uintptr_t Address(const void* pv)
{
    return reinterpret_cast<std::uintptr_t>(pv);
}

std::size_t Rounded(std::size_t uiSize)
{
    return std::max<std::size_t>(1, (uiSize + NiMemPool::kAlignment - 1) / NiMemPool::kAlignment) *
           NiMemPool::kAlignment;
}

// A block filled with a byte of its own, checked before it is freed: a block handed out twice, or one
// overlapping another, shows as a wrong byte.
struct Filled
{
    unsigned char* pc;
    std::size_t uiSize;
    unsigned char ucByte;
};

// A pool of the test's own, so that what other tests freed into the engine's pool does not count.
struct ScopedPool : NiMemPool
{
    ~ScopedPool() { ReleaseChunks(); }
};

Filled MakeFilled(NiMemPool& kPool, std::size_t uiSize, unsigned char ucByte)
{
    auto* pc = static_cast<unsigned char*>(kPool.Allocate(uiSize));
    std::memset(pc, ucByte, uiSize);
    return {pc, uiSize, ucByte};
}

bool Intact(const Filled& k)
{
    return std::all_of(k.pc, k.pc + k.uiSize, [&](unsigned char uc) { return uc == k.ucByte; });
}

template <std::size_t N> struct Sized : NiRefObject
{
    unsigned char aucPad[N] = {};
};
// A node that tells how many slots its arrays hold.
struct OpenNode : NiNode
{
    std::size_t ArrayBytes() const
    {
        return Rounded(m_kChildren.capacity() * sizeof(NiAVObjectPtr)) +
               Rounded(m_kEffects.capacity() * sizeof(NiDynamicEffectPtr)) +
               Rounded(m_kExtraData.capacity() * sizeof(NiExtraDataPtr));
    }
};
struct alignas(64) OverAligned : NiRefObject
{
    float afLane[16] = {};
};
} // namespace

TEST(MemPool, BlocksOfEveryClassAndLargerOnesAreAlignedAndApart)
{
    // Each class's edges, the largest pooled block, and sizes the global heap serves.
    const std::size_t auiSizes[] = {0,   1,   15,  16,  17,   48,   80,   104,  288,
                                    336, 488, 999, 1008, 1023, 1024, 1025, 4096, 70000};
    ScopedPool kPool;
    std::vector<Filled> kBlocks;
    std::size_t uiPooledBytes = 0;
    unsigned char ucByte = 1;
    for (int iRound = 0; iRound < 3; ++iRound)
    {
        for (std::size_t uiSize : auiSizes)
        {
            kBlocks.push_back(MakeFilled(kPool, uiSize, ucByte++));
            EXPECT_EQ(Address(kBlocks.back().pc) % NiMemPool::kAlignment, 0u) << uiSize;
            if (uiSize <= NiMemPool::kLargestBlock)
            {
                uiPooledBytes += Rounded(uiSize);
            }
        }
    }
    if (NiMemPool::kPooled)
    {
        EXPECT_EQ(kPool.GetBlockBytesInUse(), uiPooledBytes);
        EXPECT_GE(kPool.GetChunkBytes(), uiPooledBytes);
    }
    for (const Filled& k : kBlocks)
    {
        EXPECT_TRUE(Intact(k)) << k.uiSize;
        kPool.Free(k.pc, k.uiSize);
    }
    EXPECT_EQ(kPool.GetBlockBytesInUse(), 0u);
    kPool.Free(nullptr, 16);
}

TEST(MemPool, BlocksAreCarvedInTurnAndAFreedOneIsTheNextOfItsClass)
{
    if (!NiMemPool::kPooled)
    {
        GTEST_SKIP() << "sanitizer builds hand every block to the global heap";
    }
    // Made one after another, blocks of any classes follow each other in memory, across chunks full of them.
    ScopedPool kPool;
    const std::size_t auiSizes[] = {336, 488, 176, 80, 160, 48, 336, 17};
    std::vector<void*> kBlocks;
    for (std::size_t uiSize : auiSizes)
    {
        kBlocks.push_back(kPool.Allocate(uiSize));
    }
    for (std::size_t ui = 1; ui < kBlocks.size(); ++ui)
    {
        EXPECT_EQ(Address(kBlocks[ui]), Address(kBlocks[ui - 1]) + Rounded(auiSizes[ui - 1])) << ui;
    }
    std::size_t uiBreaks = 0;
    void* pvLast = kBlocks.back();
    std::size_t uiLastSize = Rounded(auiSizes[7]);
    for (int i = 0; i < 20000; ++i)
    {
        void* pv = kPool.Allocate(1000);
        uiBreaks += Address(pv) == Address(pvLast) + uiLastSize ? 0 : 1;
        pvLast = pv;
        uiLastSize = 1008;
    }
    EXPECT_EQ(uiBreaks, kPool.GetChunkBytes() / (std::size_t{2} << 20) - 1);

    // A freed block comes back for a request of its class, the last freed first, and never for another class.
    kPool.Free(kBlocks[0], 336);
    kPool.Free(kBlocks[6], 330);
    void* pvOther = kPool.Allocate(320);
    EXPECT_NE(pvOther, kBlocks[0]);
    EXPECT_NE(pvOther, kBlocks[6]);
    EXPECT_EQ(kPool.Allocate(325), kBlocks[6]);
    EXPECT_EQ(kPool.Allocate(336), kBlocks[0]);
}

TEST(MemPool, ThreadsAllocatingAndFreeingAtOnceNeverShareABlock)
{
    // Each thread keeps a window of filled blocks of mixed classes and frees the oldest, and hands some to
    // the next thread to free, as a loader thread's nodes are released by the main thread.
    constexpr int kThreads = 8;
    constexpr int kBlocksEach = 20000;
    ScopedPool kPool;
    std::mutex kHandOffLock;
    std::vector<Filled> akHandOff[kThreads];
    std::atomic<int> iBroken{0};
    std::vector<std::thread> kThreadList;
    for (int t = 0; t < kThreads; ++t)
    {
        kThreadList.emplace_back([&, t] {
            std::mt19937 kRandom(1234u + static_cast<unsigned>(t));
            std::uniform_int_distribution<std::size_t> kSize(1, 1100);
            std::vector<Filled> kWindow;
            for (int i = 0; i < kBlocksEach; ++i)
            {
                kWindow.push_back(MakeFilled(kPool, kSize(kRandom), static_cast<unsigned char>(t * 31 + i)));
                if (kWindow.size() > 64)
                {
                    const Filled k = kWindow.front();
                    kWindow.erase(kWindow.begin());
                    if (i % 3 == 0)
                    {
                        std::lock_guard<std::mutex> kGuard(kHandOffLock);
                        akHandOff[(t + 1) % kThreads].push_back(k);
                        continue;
                    }
                    iBroken += Intact(k) ? 0 : 1;
                    kPool.Free(k.pc, k.uiSize);
                }
                if (i % 100 == 0)
                {
                    std::vector<Filled> kMine;
                    {
                        std::lock_guard<std::mutex> kGuard(kHandOffLock);
                        kMine.swap(akHandOff[t]);
                    }
                    for (const Filled& k : kMine)
                    {
                        iBroken += Intact(k) ? 0 : 1;
                        kPool.Free(k.pc, k.uiSize);
                    }
                }
            }
            for (const Filled& k : kWindow)
            {
                iBroken += Intact(k) ? 0 : 1;
                kPool.Free(k.pc, k.uiSize);
            }
        });
    }
    for (std::thread& k : kThreadList)
    {
        k.join();
    }
    for (std::vector<Filled>& kList : akHandOff)
    {
        for (const Filled& k : kList)
        {
            iBroken += Intact(k) ? 0 : 1;
            kPool.Free(k.pc, k.uiSize);
        }
    }
    EXPECT_EQ(iBroken.load(), 0);
    EXPECT_EQ(kPool.GetBlockBytesInUse(), 0u);
}

TEST(MemPool, EngineObjectsOfEverySizeCountTheirLiveBytes)
{
    const std::size_t uiLiveBefore = NiMemObject::GetLiveBytes();
    NiMemPool& kPool = NiMemPool::Engine();
    const std::size_t uiInUseBefore = kPool.GetBlockBytesInUse();
    {
        NiPointer<NiRefObject> spSmall = new Sized<8>;
        NiPointer<NiRefObject> spNode = new NiNode;
        NiPointer<NiRefObject> spLarge = new Sized<3000>;
        auto* pkAligned = new OverAligned;
        EXPECT_EQ(Address(pkAligned) % alignof(OverAligned), 0u);
        const std::size_t uiObjects =
            sizeof(Sized<8>) + sizeof(NiNode) + sizeof(Sized<3000>) + sizeof(OverAligned);
        EXPECT_EQ(NiMemObject::GetLiveBytes(), uiLiveBefore + uiObjects);
        if (NiMemPool::kPooled)
        {
            // The large and the over-aligned object come from the global heap.
            EXPECT_EQ(kPool.GetBlockBytesInUse(), uiInUseBefore + Rounded(sizeof(Sized<8>)) + Rounded(sizeof(NiNode)));
        }
        delete pkAligned;
        // Released through its base, each object gives its own size back, to its own class.
        spSmall = nullptr;
        NiPointer<NiRefObject> spAgain = new Sized<8>;
        EXPECT_EQ(NiMemObject::GetLiveBytes(), uiLiveBefore + uiObjects - sizeof(OverAligned));
    }
    EXPECT_EQ(NiMemObject::GetLiveBytes(), uiLiveBefore);
    EXPECT_EQ(kPool.GetBlockBytesInUse(), uiInUseBefore);
}

TEST(MemPool, ANodesChildrenLightsAndExtraDataArraysComeFromThePoolWithIt)
{
    // The arrays a frame's walks read with the node lie among the engine objects, not in the global heap.
    NiMemPool& kPool = NiMemPool::Engine();
    const std::size_t uiInUseBefore = kPool.GetBlockBytesInUse();
    {
        NiPointer<OpenNode> spNode = new OpenNode;
        for (int i = 0; i < 3; ++i)
        {
            spNode->AttachChild(new NiNode);
        }
        NiDynamicEffectPtr spLight = new NiPointLight;
        spNode->AttachEffect(spLight);
        NiPointer<NiFloatExtraData> spData = new NiFloatExtraData(1.0f);
        spNode->AddExtraData("first", spData);
        spNode->AddExtraData("second", new NiFloatExtraData(2.0f));
        ASSERT_EQ(spNode->GetArrayCount(), 3u);
        ASSERT_EQ(spNode->GetEffectList().size(), 1u);
        ASSERT_EQ(spNode->GetExtraDataSize(), 2u);
        if (NiMemPool::kPooled)
        {
            const std::size_t uiObjects = Rounded(sizeof(OpenNode)) + 3 * Rounded(sizeof(NiNode)) +
                                          Rounded(sizeof(NiPointLight)) + 2 * Rounded(sizeof(NiFloatExtraData));
            EXPECT_EQ(kPool.GetBlockBytesInUse(), uiInUseBefore + uiObjects + spNode->ArrayBytes());
        }
        // A copy's arrays come from the pool too, and the children are its own.
        NiObjectPtr spCopy = spNode->Clone();
        auto* pkCopy = NiDynamicCast<NiNode>(spCopy.data());
        ASSERT_NE(pkCopy, nullptr);
        EXPECT_EQ(pkCopy->GetArrayCount(), 3u);
        EXPECT_NE(pkCopy->GetAt(0), spNode->GetAt(0));
        EXPECT_EQ(pkCopy->GetAt(0)->GetParent(), pkCopy);
        EXPECT_EQ(pkCopy->GetEffectList().size(), 1u);
        spNode->DetachEffect(spLight);
        EXPECT_TRUE(spNode->GetEffectList().empty());
    }
    EXPECT_EQ(kPool.GetBlockBytesInUse(), uiInUseBefore);
}

namespace
{
// A pool of one block size, as NiMemPool::For makes for a type, but of the test's own.
struct ScopedTypePool : NiMemPool
{
    ScopedTypePool(std::size_t uiSize, std::size_t uiAlignment)
        : NiMemPool(Block(uiSize, uiAlignment), Block(uiSize, uiAlignment), std::max<std::size_t>(uiAlignment, 8))
    {
    }
    ~ScopedTypePool() { ReleaseChunks(); }
    static std::size_t Block(std::size_t uiSize, std::size_t uiAlignment)
    {
        const std::size_t uiAlign = std::max<std::size_t>(uiAlignment, 8);
        return (std::max<std::size_t>(uiSize, 8) + uiAlign - 1) / uiAlign * uiAlign;
    }
};

struct alignas(32) TypeOfItsOwn
{
    unsigned char aucPad[72];
};
} // namespace

// A pool of one type's blocks, for sizes and alignments across the range: every block is aligned, holds its
// size without touching another, and a freed block is given out again before a new one is carved.
TEST(MemPool, ATypesPoolGivesAlignedBlocksApartAndReusesAFreedOneFirst)
{
    struct Case
    {
        std::size_t size;
        std::size_t alignment;
    };
    const Case kCases[] = {{1, 1}, {8, 8}, {24, 8}, {40, 8}, {96, 16}, {100, 4}, {64, 64}, {300, 32}, {88, 4096}};
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.size);
        ScopedTypePool kPool(kCase.size, kCase.alignment);
        EXPECT_GE(kPool.GetLargestBlock(), kCase.size);
        std::vector<void*> kBlocks;
        // More than one chunk's worth for the large alignment.
        for (int i = 0; i < 3000; ++i)
        {
            void* pv = kPool.Allocate(kCase.size);
            ASSERT_EQ(Address(pv) % std::max<std::size_t>(kCase.alignment, 8), 0u);
            std::memset(pv, i & 0xff, kCase.size);
            kBlocks.push_back(pv);
        }
        EXPECT_EQ(kPool.GetBlockBytesInUse(), 3000 * kPool.GetLargestBlock());
        for (std::size_t i = 0; i < kBlocks.size(); ++i)
        {
            const auto* pc = static_cast<const unsigned char*>(kBlocks[i]);
            ASSERT_EQ(pc[0], i & 0xff);
            ASSERT_EQ(pc[kCase.size - 1], i & 0xff);
        }
        std::vector<void*> kSorted = kBlocks;
        std::sort(kSorted.begin(), kSorted.end());
        for (std::size_t i = 1; i < kSorted.size(); ++i)
        {
            ASSERT_GE(Address(kSorted[i]) - Address(kSorted[i - 1]), kCase.size);
        }
        void* const pvTenth = kBlocks[10];
        void* const pvTwentieth = kBlocks[20];
        kBlocks[10] = kBlocks[20] = nullptr;
        kPool.Free(pvTenth, kCase.size);
        kPool.Free(pvTwentieth, kCase.size);
        kPool.Free(nullptr, kCase.size);
        EXPECT_EQ(kPool.GetBlockBytesInUse(), 2998 * kPool.GetLargestBlock());
        std::size_t uiTaken = 0;
        if (NiMemPool::kPooled)
        {
            EXPECT_EQ(kPool.Allocate(kCase.size), pvTwentieth);
            EXPECT_EQ(kPool.Allocate(kCase.size), pvTenth);
            uiTaken = 2;
            EXPECT_EQ(kPool.GetBlockBytesInUse(), 3000 * kPool.GetLargestBlock());
        }
        for (void* pv : kBlocks)
        {
            kPool.Free(pv, kCase.size);
        }
        EXPECT_EQ(kPool.GetBlockBytesInUse(), uiTaken * kPool.GetLargestBlock());
        if (uiTaken != 0)
        {
            kPool.Free(pvTenth, kCase.size);
            kPool.Free(pvTwentieth, kCase.size);
        }
    }
    // Steps that are not whole alignments, or more sizes than a pool keeps, are refused.
    EXPECT_THROW(NiMemPool(24, 24, 16), std::invalid_argument);
    EXPECT_THROW(NiMemPool(16, 16, 12), std::invalid_argument);
    EXPECT_THROW(NiMemPool(16, 16 * (NiMemPool::kMostSizes + 1), 16), std::invalid_argument);
    EXPECT_THROW(NiMemPool(8192, 8192, 8192), std::invalid_argument);
}

// Blocks of a type's pool carved in turn lie in turn, whatever else the heap and the engine's pool give out
// between them: one block apart, but where a chunk ends. The lasting pool of a type is the one for it.
TEST(MemPool, ATypesBlocksMadeInTurnLieOneAfterAnother)
{
    if (!NiMemPool::kPooled)
    {
        GTEST_SKIP() << "sanitizer builds hand every block to the global heap";
    }
    NiMemPool& kPool = NiMemPool::For<TypeOfItsOwn>();
    EXPECT_EQ(&kPool, &NiMemPool::For<TypeOfItsOwn>());
    EXPECT_EQ(kPool.GetLargestBlock(), sizeof(TypeOfItsOwn));
    const std::size_t uiInUseBefore = kPool.GetBlockBytesInUse();
    std::vector<std::unique_ptr<char[]>> kBetween;
    std::vector<NiPointer<NiRefObject>> kEngineObjects;
    std::vector<void*> kBlocks;
    // 40,000 blocks of 96 bytes take two chunks at least.
    for (int i = 0; i < 40000; ++i)
    {
        kBlocks.push_back(kPool.Allocate(sizeof(TypeOfItsOwn)));
        EXPECT_TRUE(kPool.Contains(kBlocks.back()));
        if (i % 16 == 0)
        {
            kBetween.push_back(std::make_unique<char[]>(3000));
            kEngineObjects.push_back(new Sized<8>);
        }
    }
    int iApart = 0;
    for (std::size_t i = 1; i < kBlocks.size(); ++i)
    {
        iApart += Address(kBlocks[i]) - Address(kBlocks[i - 1]) == sizeof(TypeOfItsOwn) ? 0 : 1;
        EXPECT_EQ(Address(kBlocks[i]) % alignof(TypeOfItsOwn), 0u);
    }
    EXPECT_GE(iApart, 1);
    EXPECT_LE(iApart, 2);
    EXPECT_FALSE(kPool.Contains(kBetween.front().get()));
    EXPECT_FALSE(kPool.Contains(kEngineObjects.front().data()));
    EXPECT_TRUE(NiMemPool::Engine().Contains(kEngineObjects.front().data()));
    for (void* pv : kBlocks)
    {
        kPool.Free(pv, sizeof(TypeOfItsOwn));
    }
    EXPECT_EQ(kPool.GetBlockBytesInUse(), uiInUseBefore);
}

// Many threads allocating and freeing in one type's pool at once never get one block twice, and the count
// comes back.
TEST(MemPool, ThreadsInATypesPoolAtOnceEachGetBlocksOfTheirOwn)
{
    ScopedTypePool kPool(48, 8);
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::vector<void*>> kKept(kThreads);
    std::vector<std::thread> kWorkers;
    for (int t = 0; t < kThreads; ++t)
    {
        kWorkers.emplace_back(
            [&kPool, &kKept, t]
            {
                std::vector<void*> kMine;
                for (int i = 0; i < kRounds; ++i)
                {
                    auto* pi = static_cast<int*>(kPool.Allocate(48));
                    *pi = t;
                    kMine.push_back(pi);
                    if (i % 3 == 2)
                    {
                        // Freed again, after checking no other thread wrote into it.
                        ASSERT_EQ(*static_cast<int*>(kMine[kMine.size() - 2]), t);
                        kPool.Free(kMine[kMine.size() - 2], 48);
                        kMine.erase(kMine.end() - 2);
                    }
                }
                for (void* pv : kMine)
                {
                    ASSERT_EQ(*static_cast<int*>(pv), t);
                }
                kKept[static_cast<std::size_t>(t)] = std::move(kMine);
            });
    }
    for (std::thread& kWorker : kWorkers)
    {
        kWorker.join();
    }
    std::set<void*> kAll;
    for (const std::vector<void*>& kMine : kKept)
    {
        kAll.insert(kMine.begin(), kMine.end());
    }
    EXPECT_EQ(kAll.size(), static_cast<std::size_t>(kThreads) * (kRounds - kRounds / 3));
    EXPECT_EQ(kPool.GetBlockBytesInUse(), kAll.size() * 48);
    for (void* pv : kAll)
    {
        kPool.Free(pv, 48);
    }
    EXPECT_EQ(kPool.GetBlockBytesInUse(), 0u);
}

namespace
{
struct ForkedType
{
    unsigned char aucPad[40];
};
} // namespace

// A child forked while another thread is inside a lasting pool (a type's own, the game's arena) finds the
// pool free: the fork takes the lock of every lasting pool first. Without that, a child forked while the
// other thread held the lock waits for it for ever at its first block.
TEST(MemPool, AChildForkedWhileAnotherThreadIsInALastingPoolCanUseIt)
{
    if (!NiMemPool::kPooled)
    {
        GTEST_SKIP() << "the sanitizers' runtimes take over fork";
    }
    NiMemPool& kPool = NiMemPool::For<ForkedType>();
    std::atomic<bool> bStop{false};
    std::thread kBusy(
        [&]
        {
            std::vector<void*> kBlocks(16);
            while (!bStop.load(std::memory_order_relaxed))
            {
                for (void*& pv : kBlocks)
                {
                    pv = kPool.Allocate(sizeof(ForkedType));
                }
                for (void* pv : kBlocks)
                {
                    kPool.Free(pv, sizeof(ForkedType));
                }
            }
        });
    // Stops at the first child stuck for two seconds.
    int iStuck = 0;
    for (int i = 0; i < 100; ++i)
    {
        const pid_t iChild = fork();
        ASSERT_GE(iChild, 0);
        if (iChild == 0)
        {
            void* pv = kPool.Allocate(sizeof(ForkedType));
            kPool.Free(pv, sizeof(ForkedType));
            _exit(0);
        }
        int iStatus = 0;
        pid_t iDone = 0;
        for (int iWait = 0; iWait < 200 && iDone == 0; ++iWait)
        {
            iDone = waitpid(iChild, &iStatus, WNOHANG);
            if (iDone == 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (iDone == 0)
        {
            ++iStuck;
            kill(iChild, SIGKILL);
            waitpid(iChild, &iStatus, 0);
            break;
        }
        EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
    }
    bStop = true;
    kBusy.join();
    EXPECT_EQ(iStuck, 0);
}
