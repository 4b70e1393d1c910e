/*
 * Follows one placeholder handle through its life: built without an object, given one, asked about
 * it, emptied again and released. The fixture registers three recording interfaces in a table, and
 * the handle reaches the world through that table alone. What the handle sends is collected in
 * vectors, so the case can compare both the values passed on and the absence of a message.
 */
#include "kynlevel/QMPlaceHolderObjectHandle.h"

#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/InterfaceLog.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMMsg7055.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "platform/engine/NiPointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The game-object interface hands out id 77 and takes deletions, the resource manager records the load, the
// level finds no editor object.
struct QMPlaceHolderObjectHandleTest : ::testing::Test
{
    // The answers capture this and fill the vectors of the fixture, so they work only while the
    // fixture lives. Each returns true, which marks the message as handled.
    QMPlaceHolderObjectHandleTest()
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&objects);
        table.RegisterInterface(&level);
        objects.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& ask)
            {
                kinds.push_back(ask.kind);
                ask.newID = 77;
                return true;
            });
        objects.Answer<DeleteObjectMsg>(
            [this](DeleteObjectMsg& remove)
            {
                deleted.push_back(remove.objectID);
                return true;
            });
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                // The load is flattened into one string, so a single comparison covers ids, kind,
                // owner, flags and position. Only y is kept, cut to a whole number: 5.0 becomes
                // "5".
                loads.push_back(std::to_string(load.objectID) + " template " +
                                std::to_string(load.templateID) + " kind " + std::to_string(load.loadKind) +
                                " owner " + std::to_string(load.configData.GetUInt64(u"owner")) + " flags " +
                                std::to_string(load.configData.GetUInt32(u"placeholder_transform_flags")) +
                                " at " + std::to_string(static_cast<int>(load.position.y)));
                return true;
            });
        level.Answer<QMMsg7055>(
            [this](QMMsg7055& find)
            {
                // The lookup is recorded but its object is left as it came, so the handle gets an
                // answer without an editor object.
                looked.push_back(find.objectID);
                return true;
            });
    }

    InterfaceLog log;
    RecordingInterface resources{1, nullptr, &log};
    RecordingInterface objects{5, nullptr, &log};
    RecordingInterface level{8, nullptr, &log};
    KYNInterfaceTable table;
    std::vector<int32_t> kinds;
    std::vector<KYNOBJID> deleted;
    std::vector<std::string> loads;
    std::vector<KYNOBJID> looked;
};

TEST_F(QMPlaceHolderObjectHandleTest, APlaceholderIsCreatedAndDeletedThroughItsInterfaces)
{
    // The count is shared by all handles, so the case compares against the value found here and
    // not against zero.
    const int32_t before = QMPlaceHolderObjectHandle::GetLiveHandleCount();
    {
        NiPointer<QMPlaceHolderObjectHandle> handle = new QMPlaceHolderObjectHandle(&table);
        EXPECT_EQ(QMPlaceHolderObjectHandle::GetLiveHandleCount(), before + 1);
        // Without an id there is nothing to delete. The later check that only 77 was deleted also
        // shows that this call sent no deletion.
        EXPECT_FALSE(handle->DeletePlaceHolder());
        handle->CreatePlaceHolderObject(NiPoint3(0.0f, 5.0f, 0.0f), 4945, 900, NiQuaternion::IDENTITY, 3);
        EXPECT_EQ(handle->GetObjectID(), 77);
        EXPECT_EQ(kinds, (std::vector<int32_t>{0}));
        EXPECT_EQ(loads, (std::vector<std::string>{"77 template 4945 kind 13 owner 900 flags 3 at 5"}));

        // Without an editor object nothing is moved, turned or shown, and the position is the origin.
        EXPECT_FALSE(handle->Exists());
        handle->SetPosition(NiPoint3(1.0f, 1.0f, 1.0f));
        handle->SetVisible(true);
        EXPECT_EQ(handle->GetPosition(), NiPoint3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(handle->GetObjectNodeFromId(), nullptr);
        EXPECT_FALSE(looked.empty());

        EXPECT_TRUE(handle->DeletePlaceHolder());
        EXPECT_EQ(deleted, (std::vector<KYNOBJID>{77}));
        EXPECT_EQ(handle->GetObjectID(), 0);
        // Emptied so that the next checks see only new lookups: with the id back at 0, the handle
        // returns null without asking the level.
        looked.clear();
        EXPECT_EQ(handle->GetObjectNodeFromId(), nullptr);
        EXPECT_TRUE(looked.empty());
    }
    EXPECT_EQ(QMPlaceHolderObjectHandle::GetLiveHandleCount(), before);
}
} // namespace
