/*
 * Checks that a pair of placeholder markers is created, read, shown and deleted together, and that
 * a marker whose object has vanished is left out. The pair talks to a small simulated world
 * through the interface table: loads add entries to a map, deletions remove them, and lookups
 * return pointers into it. The editor-object operations are swapped for ones that read these
 * entries, so a world has to exist before the pair is used and puts the default operations back
 * when it ends.
 */
#include "kynlevel/QMPlaceHolderPair.h"

#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/InterfaceLog.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMMsg7055.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
// A world of placeholder objects behind the interfaces: new ids from 100 up, each load makes a stand-in
// editor object at the loaded position, a deletion removes it. The editor-object operations read and steer
// the stand-ins, so that the pair sees objects that exist and objects that are gone.
struct MarkerWorld
{
    // Passed around as a QMBaseObject pointer through reinterpret_cast, and cast back by the
    // installed operations before a field is read. Any other access through that pointer would be
    // invalid, as no QMBaseObject lies behind it.
    struct StandIn
    {
        NiPoint3 position;
        bool shown = false;
    };

    MarkerWorld()
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&objects);
        table.RegisterInterface(&level);
        objects.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& ask)
            {
                // The old value is handed out before the step, so a fresh world gives 100 first,
                // then 101.
                ask.newID = nextID++;
                return true;
            });
        objects.Answer<DeleteObjectMsg>(
            [this](DeleteObjectMsg& remove)
            {
                deleted.push_back(remove.objectID);
                markers.erase(remove.objectID);
                return true;
            });
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                // The message keeps the scalar part of the rotation last, while the constructor
                // takes it first, hence index 3 before 0, 1 and 2.
                const NiQuaternion turn(load.rotation[3], load.rotation[0], load.rotation[1],
                                        load.rotation[2]);
                loads.push_back(std::to_string(load.objectID) + " template " +
                                std::to_string(load.templateID) + " owner " +
                                std::to_string(load.configData.GetUInt64(u"owner")) + " flags " +
                                std::to_string(load.configData.GetUInt32(u"placeholder_transform_flags")) +
                                (turn == NiQuaternion::IDENTITY ? " unturned" : " turned"));
                markers[load.objectID].position = load.position;
                return true;
            });
        level.Answer<QMMsg7055>(
            [this](QMMsg7055& find)
            {
                auto found = markers.find(find.objectID);
                // A std::map keeps its elements in place, so this pointer stays valid while other
                // markers come and go, until its own entry is erased.
                find.object =
                    found == markers.end() ? nullptr : reinterpret_cast<QMBaseObject*>(&found->second);
                return true;
            });
        QMEditorObjectOperations operations;
        operations.getPosition = [](const QMBaseObject& object)
        { return reinterpret_cast<const StandIn&>(object).position; };
        operations.setVisible = [](QMBaseObject& object, bool show)
        { reinterpret_cast<StandIn&>(object).shown = show; };
        // The operations are set globally, not per table, so two worlds alive at once would share
        // them, and the first to end would reset them for both.
        SetQMEditorObjectOperations(operations);
    }
    ~MarkerWorld() { SetQMEditorObjectOperations(QMEditorObjectOperations{}); }

    InterfaceLog log;
    RecordingInterface resources{1, nullptr, &log};
    RecordingInterface objects{5, nullptr, &log};
    RecordingInterface level{8, nullptr, &log};
    KYNInterfaceTable table;
    KYNOBJID nextID = 100;
    std::map<KYNOBJID, StandIn> markers;
    std::vector<std::string> loads;
    std::vector<KYNOBJID> deleted;
};

struct QMPlaceHolderPairTest : ::testing::Test
{
    MarkerWorld world;
    // Declared after the world because it is built with the address of the world's table; it is
    // also destroyed before it.
    QMPlaceHolderPair pair{&world.table};
};

TEST_F(QMPlaceHolderPairTest, TheSecondMarkerIsCreatedFirstAndBothBelongToTheOwner)
{
    EXPECT_FALSE(pair.BothExist());
    pair.CreateBoth(NiPoint3(1.0f, 2.0f, 3.0f), NiPoint3(4.0f, 5.0f, 6.0f), 900);
    // Ids follow the order of creation, so the second marker holds 100 with template 2182 and the
    // first holds 101 with template 2181.
    EXPECT_EQ(world.loads, (std::vector<std::string>{"100 template 2182 owner 900 flags 0 unturned",
                                                     "101 template 2181 owner 900 flags 0 unturned"}));
    EXPECT_EQ(pair.First().GetObjectID(), 101);
    EXPECT_EQ(pair.Second().GetObjectID(), 100);
    EXPECT_TRUE(pair.BothExist());

    NiPoint3 first;
    NiPoint3 second;
    pair.GetPositions(first, second);
    EXPECT_EQ(first, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(second, NiPoint3(4.0f, 5.0f, 6.0f));

    pair.SetVisible(true);
    EXPECT_TRUE(world.markers[100].shown);
    EXPECT_TRUE(world.markers[101].shown);

    pair.DeleteBoth();
    // Deletion runs the other way round from creation: the first marker, 101, goes before the
    // second, 100.
    EXPECT_EQ(world.deleted, (std::vector<KYNOBJID>{101, 100}));
    EXPECT_FALSE(pair.BothExist());
    EXPECT_EQ(pair.First().GetObjectID(), 0);
    EXPECT_EQ(pair.Second().GetObjectID(), 0);
}

// One marker's object gone (deleted by hand in the editor): every operation touches only the one left.
TEST(QMPlaceHolderPair, AHalfGonePairTouchesOnlyTheMarkerThatExists)
{
    struct Case
    {
        const char* gone;
        bool firstGone;
    };
    for (const Case& c : std::array<Case, 2>{{{"first", true}, {"second", false}}})
    {
        SCOPED_TRACE(c.gone);
        // A new world for each case starts again at id 100 with empty records, so nothing carries
        // over from the case before.
        MarkerWorld local;
        QMPlaceHolderPair half(&local.table);
        half.CreateBoth(NiPoint3(1.0f, 1.0f, 1.0f), NiPoint3(2.0f, 2.0f, 2.0f), 7);
        QMPlaceHolderObjectHandle& gone = c.firstGone ? half.First() : half.Second();
        QMPlaceHolderObjectHandle& left = c.firstGone ? half.Second() : half.First();
        const KYNOBJID goneID = gone.GetObjectID();
        const KYNOBJID leftID = left.GetObjectID();
        // Erasing the entry directly sends no deletion message, so the handle keeps its id while
        // lookups for it now find nothing.
        local.markers.erase(goneID);
        EXPECT_FALSE(half.BothExist());

        half.SetVisible(true);
        EXPECT_TRUE(local.markers[leftID].shown);
        // Uses count because the index operator would insert the missing marker and bring the gone
        // object back.
        EXPECT_EQ(local.markers.count(goneID), 0u);

        // The starting values differ from each other and from the marker positions, so an output
        // that was written, or swapped with the other, shows up.
        NiPoint3 first(-1.0f, -1.0f, -1.0f);
        NiPoint3 second(-2.0f, -2.0f, -2.0f);
        half.GetPositions(first, second);
        EXPECT_EQ(first, c.firstGone ? NiPoint3(-1.0f, -1.0f, -1.0f) : NiPoint3(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(second, c.firstGone ? NiPoint3(2.0f, 2.0f, 2.0f) : NiPoint3(-2.0f, -2.0f, -2.0f));

        half.DeleteBoth();
        EXPECT_EQ(local.deleted, (std::vector<KYNOBJID>{leftID}));
        EXPECT_EQ(left.GetObjectID(), 0);
        // The gone marker's handle is not touched: it still holds the id nobody knows any more.
        EXPECT_EQ(gone.GetObjectID(), goneID);
    }
}

TEST_F(QMPlaceHolderPairTest, BothObjectsGoneLeaveTheOutputsUntouched)
{
    NiPoint3 first(8.0f, 8.0f, 8.0f);
    NiPoint3 second(9.0f, 9.0f, 9.0f);
    // Asked twice: here the handles have no ids yet, and below they hold ids whose objects are
    // gone. Neither call may write to the outputs.
    pair.GetPositions(first, second);
    pair.CreateBoth(NiPoint3(1.0f, 1.0f, 1.0f), NiPoint3(2.0f, 2.0f, 2.0f), 7);
    world.markers.clear();
    pair.GetPositions(first, second);
    EXPECT_EQ(first, NiPoint3(8.0f, 8.0f, 8.0f));
    EXPECT_EQ(second, NiPoint3(9.0f, 9.0f, 9.0f));
    pair.DeleteBoth();
    EXPECT_TRUE(world.deleted.empty());
}
} // namespace
