#include "platform/engine/NiMemPool.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPointLight.h"
#include "platform/engine/NiRefObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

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
