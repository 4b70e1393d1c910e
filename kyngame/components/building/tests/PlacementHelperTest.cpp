// A modular build slot: its state machine, what each state shows, and its two ghosts.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/building/PlacementHelper.h"
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/SetVisible.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kStation = 810;

class PlacementHelperTest : public GameObjWorldTest
{
protected:
    PlacementHelperTest()
    {
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            if (wrapper.GetGameMessage().messageID == SetVisible::kID)
            {
                shown.emplace_back(wrapper.targetID,
                                   static_cast<SetVisible&>(wrapper.GetGameMessage()).visible);
            }
        };
        iface.answers[KYNGetNewObjectIDMsg::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNGetNewObjectIDMsg&>(message).newID = ++lastID;
            return true;
        };
        iface.onPost = [this](float priority, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                EXPECT_FLOAT_EQ(1.0f, priority);
                deleted.push_back(static_cast<const DeleteObjectMsg&>(message).objectID);
            }
        };
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                loads.push_back(static_cast<ResMgrLoadObjectMsg&>(message));
            }
        };
    }
    void TearDown() override
    {
        iface.onGameMessage = nullptr;
        iface.onPost = nullptr;
        resources.onMessage = nullptr;
    }

    PlacementHelper Slot()
    {
        PlacementHelper slot(&table, &services);
        ModularBuildSlotData data;
        data.partCode = 4;
        data.initialGhostTemplate = 71;
        data.equipGhostTemplate = 72;
        slot.Load(data, kStation);
        return slot;
    }

    RenderPipeProceduralServices services{&table, kStation};
    KYNOBJID lastID = 5000;
    std::vector<std::pair<KYNOBJID, bool>> shown;
    std::vector<KYNOBJID> deleted;
    std::vector<ResMgrLoadObjectMsg> loads;
};
} // namespace

// Every state under every event (and two values outside 1 to 10): the state it leads to, whether the
// initial ghost shows and how the marker glows (0: hidden).
TEST_F(PlacementHelperTest, EveryStateUnderEveryEvent)
{
    // next[state - 1][event]: events 0 and 11 are ignored.
    const int32_t next[7][12] = {
        {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 4, 2, 2, 2, 2, 3, 2, 4, 1, 2},
        {3, 2, 5, 3, 3, 3, 3, 3, 4, 5, 1, 3}, {4, 2, 4, 2, 6, 4, 2, 4, 4, 4, 1, 4},
        {5, 2, 5, 3, 7, 5, 3, 5, 5, 5, 1, 5}, {6, 2, 6, 6, 6, 4, 6, 3, 6, 6, 1, 6},
        {7, 2, 7, 7, 7, 5, 7, 3, 7, 7, 1, 7},
    };
    const bool ghostShown[8] = {false, true, true, false, true, false, true, false};
    const float glow[8] = {0, 0, 0, 0, 0.4f, 0.4f, 2.0f, 2.0f};
    const std::vector<std::vector<int32_t>> reach = {
        {}, {1}, {1, 7}, {1, 2}, {1, 7, 2}, {1, 2, 4}, {1, 7, 2, 4},
    };
    for (int32_t state = 1; state <= 7; ++state)
    {
        for (int32_t event = 0; event <= 11; ++event)
        {
            PlacementHelper slot = Slot();
            slot.InitGhosts(NiPoint3::ZERO, NiQuaternion::IDENTITY);
            for (const int32_t step : reach[static_cast<size_t>(state - 1)])
            {
                slot.HandleEvent(step);
            }
            ASSERT_EQ(state, slot.GetState());
            slot.SetPlacedModule(900);
            shown.clear();
            slot.HandleEvent(event);
            const int32_t expected = next[state - 1][event];
            const std::string cell = "state " + std::to_string(state) + " event " + std::to_string(event);
            EXPECT_EQ(expected, slot.GetState()) << cell;
            const bool ignored = event < 1 || event > 10;
            if (ignored)
            {
                EXPECT_TRUE(shown.empty()) << cell;
                EXPECT_EQ(900, slot.GetPlacedModule()) << cell;
                continue;
            }
            EXPECT_EQ(expected == 2 ? 0 : 900, slot.GetPlacedModule()) << cell;
            ASSERT_EQ(1u, shown.size()) << cell;
            EXPECT_EQ(slot.GetInitialGhost(), shown[0].first) << cell;
            EXPECT_EQ(ghostShown[expected], shown[0].second) << cell;
            EXPECT_EQ(glow[expected] > 0.0f, slot.GetMarker()->IsShown()) << cell;
            EXPECT_EQ(glow[expected] > 0.0f, slot.IsMarkerActive()) << cell;
            if (glow[expected] > 0.0f)
            {
                EXPECT_FLOAT_EQ(std::min(glow[expected], 1.0f), slot.GetMarker()->GetPartIntensity(0))
                    << cell;
                EXPECT_FLOAT_EQ(std::max(glow[expected] - 1.0f, 0.0f), slot.GetMarker()->GetPartIntensity(1))
                    << cell;
            }
            EXPECT_EQ(expected == 3 || expected == 5, slot.IsFilled()) << cell;
        }
    }
}

TEST_F(PlacementHelperTest, GhostsAreMadeOnceAndTheInitialOneIsResetAfter)
{
    PlacementHelper slot = Slot();
    slot.InitGhosts(NiPoint3(1, 2, 3), NiQuaternion(0, 0, 1, 0));
    ASSERT_EQ(2u, loads.size());
    EXPECT_EQ(5001, slot.GetInitialGhost());
    EXPECT_EQ(5002, slot.GetEquipGhost());
    const struct
    {
        size_t load;
        KYNOBJID id;
        ZIM templateID;
    } made[] = {{0, 5001, 71}, {1, 5002, 72}};
    for (const auto& m : made)
    {
        const ResMgrLoadObjectMsg& load = loads[m.load];
        EXPECT_EQ(m.id, load.objectID);
        EXPECT_EQ(kStation, load.spawnerID);
        EXPECT_EQ(m.templateID, load.templateID);
        EXPECT_EQ(NiPoint3(1, 2, 3), load.position);
        EXPECT_FLOAT_EQ(1.0f, load.rotation[1]);
        EXPECT_FLOAT_EQ(0.0f, load.rotation[3]);
        EXPECT_TRUE(load.configData.GetBool(u"equipImmed"));
        EXPECT_EQ(0, load.configData.GetInt32(u"objectWorldState"));
        EXPECT_FLOAT_EQ(0.0f, load.configData.GetFloat(u"renderLoadFadeTime"));
    }
    slot.HandleEvent(PlacementHelper::kStartBuild);
    slot.HandleEvent(PlacementHelper::kPlaced);
    slot.SetPlacedModule(900);
    slot.InitGhosts(NiPoint3(1, 2, 3), NiQuaternion::IDENTITY);
    EXPECT_EQ(2u, loads.size()) << "no second ghost";
    EXPECT_EQ(PlacementHelper::kEmpty, slot.GetState());
    EXPECT_EQ(0, slot.GetPlacedModule());
    EXPECT_EQ(5001, slot.GetInitialGhost());
}

TEST_F(PlacementHelperTest, CleanupDeletesOnlyTheGhostsThatWereMade)
{
    {
        PlacementHelper none = Slot();
        none.CleanupGhosts();
    }
    EXPECT_TRUE(deleted.empty());
    PlacementHelper slot = Slot();
    slot.InitGhosts(NiPoint3::ZERO, NiQuaternion::IDENTITY);
    slot.CleanupGhosts();
    EXPECT_EQ((std::vector<KYNOBJID>{5001, 5002}), deleted);
}

// A slot list that grows moves its slots: the ghosts stay until the slot that took them goes.
TEST_F(PlacementHelperTest, AMovedSlotKeepsItsGhosts)
{
    std::vector<PlacementHelper> slots;
    slots.push_back(Slot());
    slots.back().InitGhosts(NiPoint3::ZERO, NiQuaternion::IDENTITY);
    for (int i = 0; i < 8; ++i)
    {
        slots.push_back(Slot());
    }
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(5001, slots.front().GetInitialGhost());
    slots.clear();
    EXPECT_EQ((std::vector<KYNOBJID>{5001, 5002}), deleted);
}
