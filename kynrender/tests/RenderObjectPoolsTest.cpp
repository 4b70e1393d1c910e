#include "kynrender/ShaderCommon.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/SubmittedRoot.h"

#include "platform/engine/NiMemObject.h"
#include "platform/engine/NiMemPool.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{
NiTriShapePtr MakeTriangle()
{
    const NiPoint3 verts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const unsigned short tris[3] = {0, 1, 2};
    return new NiTriShape(new NiTriShapeData(3, verts, nullptr, nullptr, nullptr, 0, 1, tris));
}
} // namespace

// The objects the frame walks by the thousand come from pools of their own and go back to them: render records,
// roots' entries and the nodes of a kind's geometry set (the block a release gives back is the next one out).
// The records, engine objects, count in the engine's live bytes.
TEST(RenderObjectPools, RecordsEntriesAndGeometrySetNodesComeFromTheirPoolsAndRecordsCountAsEngineObjects)
{
    NiMemPool& kRecords = NiMemPool::For<ShaderObjectData>();
    NiMemPool& kEntries = NiMemPool::For<SubmittedRoot>();
    const size_t uiRecordsBefore = kRecords.GetBlockBytesInUse();
    const size_t uiEntriesBefore = kEntries.GetBlockBytesInUse();
    const size_t uiRecordBlock = kRecords.GetLargestBlock();
    const size_t uiEntryBlock = kEntries.GetLargestBlock();
    EXPECT_GE(uiRecordBlock, sizeof(ShaderObjectData));
    EXPECT_LT(uiRecordBlock, sizeof(ShaderObjectData) + alignof(ShaderObjectData) + 8);
    EXPECT_GE(uiEntryBlock, sizeof(SubmittedRoot));

    NiNodePtr spNode = new NiNode;
    const size_t uiLiveBefore = NiMemObject::GetLiveBytes();
    spNode->SetRenderRecord(new ShaderObjectData);
    EXPECT_EQ(NiMemObject::GetLiveBytes(), uiLiveBefore + sizeof(ShaderObjectData));
    const void* pvRecord = spNode->GetRenderRecord();
    auto pkEntry = std::make_unique<SubmittedRoot>(spNode, spNode);
    const void* pvEntry = pkEntry.get();
    EXPECT_EQ(kRecords.GetBlockBytesInUse(), uiRecordsBefore + uiRecordBlock);
    EXPECT_EQ(kEntries.GetBlockBytesInUse(), uiEntriesBefore + uiEntryBlock);
    if (NiMemPool::kPooled)
    {
        EXPECT_TRUE(kRecords.Contains(pvRecord));
        EXPECT_TRUE(kEntries.Contains(pvEntry));
        EXPECT_FALSE(NiMemPool::Engine().Contains(pvRecord));
    }
    // A record replaced on its node goes back to its pool, and out of the live bytes.
    spNode->SetRenderRecord(new ShaderObjectData);
    EXPECT_EQ(NiMemObject::GetLiveBytes(), uiLiveBefore + sizeof(ShaderObjectData));
    EXPECT_EQ(kRecords.GetBlockBytesInUse(), uiRecordsBefore + uiRecordBlock);
    if (NiMemPool::kPooled)
    {
        void* pvAgain = kRecords.Allocate(sizeof(ShaderObjectData));
        EXPECT_EQ(pvAgain, pvRecord);
        kRecords.Free(pvAgain, sizeof(ShaderObjectData));
    }
    pkEntry.reset();
    EXPECT_EQ(kEntries.GetBlockBytesInUse(), uiEntriesBefore);
    if (NiMemPool::kPooled)
    {
        void* pvAgain = kEntries.Allocate(sizeof(SubmittedRoot));
        EXPECT_EQ(pvAgain, pvEntry);
        kEntries.Free(pvAgain, sizeof(SubmittedRoot));
    }
    spNode->SetRenderRecord(nullptr);
    EXPECT_EQ(NiMemObject::GetLiveBytes(), uiLiveBefore);
    spNode = nullptr;
    EXPECT_EQ(kRecords.GetBlockBytesInUse(), uiRecordsBefore);
    EXPECT_EQ(kEntries.GetBlockBytesInUse(), uiEntriesBefore);

    NiTriShapePtr spGeometry = MakeTriangle();
    auto kSet = std::make_unique<ShaderCommon::GeometrySet>();
    kSet->insert(spGeometry);
    const void* pvSetNode = &*kSet->begin();
    kSet.reset();
    ShaderCommon::GeometrySet kNext;
    kNext.insert(spGeometry);
    if (NiMemPool::kPooled)
    {
        EXPECT_EQ(static_cast<const void*>(&*kNext.begin()), pvSetNode);
    }
}
