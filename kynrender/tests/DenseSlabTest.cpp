#include "kynrender/DenseSlab.h"
#include "kynrender/ShaderCommon.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/SubmittedRoot.h"

#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
constexpr bool kFromTheGlobalNew = !DenseSlab::kPooled;

NiTriShapePtr MakeTriangle()
{
    const NiPoint3 verts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const unsigned short tris[3] = {0, 1, 2};
    return new NiTriShape(new NiTriShapeData(3, verts, nullptr, nullptr, nullptr, 0, 1, tris));
}

uintptr_t Address(const void* pv)
{
    return reinterpret_cast<uintptr_t>(pv);
}
} // namespace

// Sizes across the classes: every block is aligned, holds its size without touching another, and a
// released block is given out again before a new one is carved.
TEST(DenseSlab, BlocksOfEverySizeAreAlignedApartAndReusedAfterRelease)
{
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    const Case kCases[] = {{1, 1}, {8, 8}, {24, 8}, {40, 8}, {96, 16}, {100, 4}, {64, 64}, {300, 32}};
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.size);
        DenseSlab kSlab(kCase.size, kCase.alignment);
        EXPECT_GE(kSlab.GetBlockSize(), kCase.size);
        std::vector<void*> kBlocks;
        // More than one chunk's worth for the small sizes.
        for (int i = 0; i < 3000; ++i)
        {
            void* pv = kSlab.Allocate();
            ASSERT_EQ(Address(pv) % std::max(kCase.alignment, alignof(void*)), 0u);
            std::memset(pv, i & 0xff, kCase.size);
            kBlocks.push_back(pv);
        }
        EXPECT_EQ(kSlab.GetLiveBlocks(), 3000u);
        for (size_t i = 0; i < kBlocks.size(); ++i)
        {
            const auto* pc = static_cast<const unsigned char*>(kBlocks[i]);
            ASSERT_EQ(pc[0], i & 0xff);
            ASSERT_EQ(pc[kCase.size - 1], i & 0xff);
        }
        std::vector<void*> kSorted = kBlocks;
        std::sort(kSorted.begin(), kSorted.end());
        for (size_t i = 1; i < kSorted.size(); ++i)
        {
            ASSERT_GE(Address(kSorted[i]) - Address(kSorted[i - 1]), kCase.size);
        }
        void* const pvTenth = kBlocks[10];
        void* const pvTwentieth = kBlocks[20];
        kBlocks[10] = kBlocks[20] = nullptr;
        kSlab.Release(pvTenth);
        kSlab.Release(pvTwentieth);
        kSlab.Release(nullptr);
        EXPECT_EQ(kSlab.GetLiveBlocks(), 2998u);
        if (!kFromTheGlobalNew)
        {
            EXPECT_EQ(kSlab.Allocate(), pvTwentieth);
            EXPECT_EQ(kSlab.Allocate(), pvTenth);
            EXPECT_EQ(kSlab.GetLiveBlocks(), 3000u);
        }
        for (void* pv : kBlocks)
        {
            kSlab.Release(pv);
        }
        EXPECT_EQ(kSlab.GetLiveBlocks(), kFromTheGlobalNew ? 0u : 2u);
    }
}

// Many threads allocating and releasing at once never get one block twice, and the count comes back.
TEST(DenseSlab, ThreadsAllocatingAndReleasingAtOnceEachGetBlocksOfTheirOwn)
{
    DenseSlab kSlab(48, 8);
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::vector<void*>> kKept(kThreads);
    std::vector<std::thread> kWorkers;
    for (int t = 0; t < kThreads; ++t)
    {
        kWorkers.emplace_back(
            [&kSlab, &kKept, t]
            {
                std::vector<void*> kMine;
                for (int i = 0; i < kRounds; ++i)
                {
                    auto* pi = static_cast<int*>(kSlab.Allocate());
                    *pi = t;
                    kMine.push_back(pi);
                    if (i % 3 == 2)
                    {
                        // Released again, after checking no other thread wrote into it.
                        ASSERT_EQ(*static_cast<int*>(kMine[kMine.size() - 2]), t);
                        kSlab.Release(kMine[kMine.size() - 2]);
                        kMine.erase(kMine.end() - 2);
                    }
                }
                for (void* pv : kMine)
                {
                    ASSERT_EQ(*static_cast<int*>(pv), t);
                }
                kKept[static_cast<size_t>(t)] = std::move(kMine);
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
    EXPECT_EQ(kAll.size(), static_cast<size_t>(kThreads) * (kRounds - kRounds / 3));
    EXPECT_EQ(kSlab.GetLiveBlocks(), kAll.size());
    for (void* pv : kAll)
    {
        kSlab.Release(pv);
    }
    EXPECT_EQ(kSlab.GetLiveBlocks(), 0u);
}

// Blocks carved in turn lie in turn, whatever else the heap gives out between them: one block size apart,
// but where a chunk ends.
TEST(DenseSlab, BlocksMadeInTurnLieOneAfterAnother)
{
    if (kFromTheGlobalNew)
    {
        GTEST_SKIP() << "the sanitizers' build takes every block from the global new";
    }
    DenseSlab kSlab(88, 8);
    std::vector<std::unique_ptr<char[]>> kBetween;
    std::vector<uintptr_t> kAddresses;
    for (int i = 0; i < 6000; ++i)
    {
        kAddresses.push_back(Address(kSlab.Allocate()));
        kBetween.push_back(std::make_unique<char[]>(3000));
    }
    int iApart = 0;
    for (size_t i = 1; i < kAddresses.size(); ++i)
    {
        iApart += kAddresses[i] - kAddresses[i - 1] == kSlab.GetBlockSize() ? 0 : 1;
    }
    // 6,000 blocks of 88 bytes take three chunks.
    EXPECT_LE(iApart, 2);
    EXPECT_GE(iApart, 1);
}

// The objects the frame walks by the thousand come from their slabs and go back to them: render records,
// roots' entries and the nodes of a kind's geometry set (the block a release gives back is the next one out).
TEST(DenseSlab, RecordsEntriesAndGeometrySetNodesComeFromTheirSlabs)
{
    if (kFromTheGlobalNew)
    {
        GTEST_SKIP() << "the sanitizers' build takes every block from the global new";
    }
    DenseSlab& kRecords = DenseSlab::For<ShaderObjectData>();
    DenseSlab& kEntries = DenseSlab::For<SubmittedRoot>();
    const size_t uiRecordsBefore = kRecords.GetLiveBlocks();
    const size_t uiEntriesBefore = kEntries.GetLiveBlocks();

    NiNodePtr spNode = new NiNode;
    spNode->SetRenderRecord(new ShaderObjectData);
    const void* pvRecord = spNode->GetRenderRecord();
    auto pkEntry = std::make_unique<SubmittedRoot>(spNode, spNode);
    const void* pvEntry = pkEntry.get();
    EXPECT_EQ(kRecords.GetLiveBlocks(), uiRecordsBefore + 1);
    EXPECT_EQ(kEntries.GetLiveBlocks(), uiEntriesBefore + 1);
    // A record replaced on its node goes back to the slab.
    spNode->SetRenderRecord(new ShaderObjectData);
    void* pvAgain = kRecords.Allocate();
    EXPECT_EQ(pvAgain, pvRecord);
    kRecords.Release(pvAgain);
    pkEntry.reset();
    pvAgain = kEntries.Allocate();
    EXPECT_EQ(pvAgain, pvEntry);
    kEntries.Release(pvAgain);
    spNode = nullptr;
    EXPECT_EQ(kRecords.GetLiveBlocks(), uiRecordsBefore);
    EXPECT_EQ(kEntries.GetLiveBlocks(), uiEntriesBefore);

    NiTriShapePtr spGeometry = MakeTriangle();
    auto kSet = std::make_unique<ShaderCommon::GeometrySet>();
    kSet->insert(spGeometry);
    const void* pvSetNode = &*kSet->begin();
    kSet.reset();
    ShaderCommon::GeometrySet kNext;
    kNext.insert(spGeometry);
    EXPECT_EQ(static_cast<const void*>(&*kNext.begin()), pvSetNode);
}
