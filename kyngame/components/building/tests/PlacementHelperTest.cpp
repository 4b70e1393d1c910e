// A modular build slot: its state machine, what each state shows, and its two ghosts.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/building/PlacementHelper.h"
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"

#include "kyngame/KYNMsg5004.h"

#include "gamemessages/GetFlag.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetPickType.h"

#include "gamemessages/SetVisible.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kStation = 810;
constexpr KYNOBJID kPlayer = 600;

// Hooks the game object and resource interfaces so that what a slot sends ends up in the vectors
// below, where the tests read it back. A ghost here is just an ID and a recorded load message,
// unless a test builds an object with that ID itself. IDs, the local character and the tooltip
// flag are answered because the slot asks for them while it works.
class PlacementHelperTest : public GameObjWorldTest
{
protected:
    PlacementHelperTest()
    {
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            const GameMessageBase& message = wrapper.GetGameMessage();
            if (message.messageID == SetIconAboveHead::kID)
            {
                const auto& icon = static_cast<const SetIconAboveHead&>(message);
                icons.push_back({wrapper.targetID, icon.iconType, icon.bIconOff, icon.overrideIconZIM,
                                 icon.overrideIsClickable});
            }
            else if (message.messageID == SetPickType::kID)
            {
                picks.emplace_back(wrapper.targetID, static_cast<const SetPickType&>(message).ePickType);
            }
            else if (message.messageID == GetFlag::kID && wrapper.targetID == kPlayer)
            {
                auto& flag = static_cast<GetFlag&>(wrapper.GetGameMessage());
                // Only flag 42 can come back true, and only after a test sets tooltipSeen; a query
                // for another flag reads false even then.
                flag.bFlag = flag.iFlagID == 42 && tooltipSeen;
            }
            if (wrapper.GetGameMessage().messageID == SetVisible::kID)
            {
                shown.emplace_back(wrapper.targetID,
                                   static_cast<SetVisible&>(wrapper.GetGameMessage()).visible);
            }
        };
        iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
            return true;
        };
        iface.answers[KYNGetNewObjectIDMsg::kID] = [this](BaseMessage& message)
        {
            // Incremented before use, so the first ghost of a test gets 5001 and the second 5002.
            // Tests that name these IDs rely on the initial ghost asking first.
            static_cast<KYNGetNewObjectIDMsg&>(message).newID = ++lastID;
            return true;
        };
        iface.onPost = [this](float priority, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                // Checked inside the hook, so a deletion posted at another priority fails
                // whichever test caused it.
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
            else if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                // The markers ask for their own textures; the outlines are the slot's.
                auto& request = static_cast<ResMgrRequestResourceMsg&>(message);
                // The number has to be written into the slot's own message before the copy below
                // is taken: the slot learns its pending request from it, and the tests compare
                // that with the copy. Marker requests use up numbers too, which is why tests read
                // requestID from the copy and don't expect fixed values.
                request.requestID = ++lastRequest;
                if (request.fileName.rfind("mesh", 0) == 0)
                {
                    textureRequests.push_back(request);
                }
            }
            else if (message.msgID == ResMgrCancelRequestMsg::kID)
            {
                cancelled.push_back(static_cast<ResMgrCancelRequestMsg&>(message).requestID);
            }
        };
    }
    // The hooks write to members of this class, which are destroyed before the base fixture.
    // Clearing them here keeps messages sent while the world is torn down from reaching vectors
    // that no longer exist.
    void TearDown() override
    {
        iface.onGameMessage = nullptr;
        iface.onPost = nullptr;
        resources.onMessage = nullptr;
    }

    // A loaded slot still without ghosts: tests that need them call InitGhosts themselves. The two
    // templates differ so that a mix-up of the ghosts shows in the recorded loads.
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

    // Completes a texture request with a texture of its own.
    NiTexture* Complete(size_t request)
    {
        // The reply is a copy of the recorded message with the texture filled in, handed to the
        // completion the slot put in it. The recorded entry stays unchanged, so a request can be
        // answered late, even once its slot is gone.
        ResMgrRequestResourceMsg done = textureRequests.at(request);
        done.texture = NiSourceTexture::Create(new NiPixelData(1, 1));
        done.completion(&done);
        return done.texture;
    }

    RenderPipeProceduralServices services{&table, kStation};
    int32_t lastRequest = 0;
    bool tooltipSeen = false;
    struct Icon
    {
        KYNOBJID target;
        int32_t iconType;
        bool bIconOff;
        ZIM overrideIconZIM;
        bool overrideIsClickable;
    };
    std::vector<Icon> icons;
    std::vector<std::pair<KYNOBJID, int32_t>> picks;
    std::vector<ResMgrRequestResourceMsg> textureRequests;
    std::vector<int32_t> cancelled;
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
    // The events that bring a new slot to each state, starting with state 1. State 7, for
    // instance, takes 1, 7, 2, 4: event 1 leads from 1 to 2, event 7 to 3, event 2 to 5 and event
    // 4 to 7, all by the table above. If a transition changes, these paths have to change with it.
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
            // Set only now because entering state 2 clears the module, and each path beyond state
            // 1 begins by going there.
            slot.SetPlacedModule(900);
            shown.clear();
            slot.HandleEvent(event);
            const int32_t expected = next[state - 1][event];
            const std::string cell = "state " + std::to_string(state) + " event " + std::to_string(event);
            EXPECT_EQ(expected, slot.GetState()) << cell;
            // An event outside 1 to 10 does nothing at all, which is different from one that
            // leaves the state as it is. In state 2, event 0 keeps module 900, while event 3 stays
            // in 2 but still clears it and sends the visibility again.
            const bool ignored = event < 1 || event > 10;
            if (ignored)
            {
                EXPECT_TRUE(shown.empty()) << cell;
                EXPECT_EQ(900, slot.GetPlacedModule()) << cell;
                continue;
            }
            // State 2 is the only result that drops the module; event 10 returns the slot to state
            // 1 with 900 still in place. InitGhosts also leads to state 1, yet it does clear the
            // module, as the next test shows.
            EXPECT_EQ(expected == 2 ? 0 : 900, slot.GetPlacedModule()) << cell;
            ASSERT_EQ(1u, shown.size()) << cell;
            EXPECT_EQ(slot.GetInitialGhost(), shown[0].first) << cell;
            EXPECT_EQ(ghostShown[expected], shown[0].second) << cell;
            EXPECT_EQ(glow[expected] > 0.0f, slot.GetMarker()->IsShown()) << cell;
            EXPECT_EQ(glow[expected] > 0.0f, slot.IsMarkerActive()) << cell;
            if (glow[expected] > 0.0f)
            {
                // The glow is spread over two parts of the marker, each taking at most 1: a glow
                // of 0.4 gives 0.4 and 0, and 2.0 gives 1 and 1.
                EXPECT_FLOAT_EQ(std::min(glow[expected], 1.0f), slot.GetMarker()->GetPartIntensity(0))
                    << cell;
                EXPECT_FLOAT_EQ(std::max(glow[expected] - 1.0f, 0.0f), slot.GetMarker()->GetPartIntensity(1))
                    << cell;
            }
            // Filled is narrower than having a module: in state 7, reached from 5 by event 4, the
            // slot still holds 900 but does not count as filled.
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
        // The quaternion's constructor takes w first, while the message stores x, y, z, w: the 1
        // given as y, third in the call, arrives at index 1, and the w of 0 at index 3.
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
    // Reallocation moves the first slot and then destroys the emptied original, whose destructor
    // must not delete the ghosts it handed over. The eight slots added have no ghosts, so the two
    // IDs in deleted at the end can only come from the first.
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

namespace
{
// The caller has to attach the shape, since it is returned without a reference being held. The
// texturing property starts with no base map, so a null from BaseOf afterwards means the shape was
// left alone.
NiTriShape* Triangle(const char* name, bool textured)
{
    const NiPoint3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const unsigned short list[3] = {0, 1, 2};
    NiTriShape* shape = new NiTriShape(new NiTriShapeData(3, corners, nullptr, nullptr, nullptr, 0, 1, list));
    shape->SetName(name);
    if (textured)
    {
        shape->AttachProperty(new NiTexturingProperty());
    }
    return shape;
}

NiTexture* BaseOf(const NiAVObject* object)
{
    const auto* texturing = static_cast<NiTexturingProperty*>(object->GetProperty(NiProperty::TEXTURING));
    return texturing != nullptr ? texturing->GetBaseTexture() : nullptr;
}
} // namespace

// The textured geometry gets the base map; "shadow", untextured geometry and what hangs under a hidden
// node keep theirs; a visible node is entered.
TEST_F(PlacementHelperTest, TheOutlineDressesTheGeometryUnderVisibleNodes)
{
    NiNodePtr root = new NiNode();
    NiTriShape* body = Triangle("body", true);
    NiTriShape* shadow = Triangle("shadow", true);
    NiTriShape* bare = Triangle("bare", false);
    NiNode* hidden = new NiNode();
    hidden->SetAppCulled(true);
    // The wing itself is not culled, only its parent, so it stays untouched only if the walk turns
    // back at the hidden node.
    NiTriShape* underHidden = Triangle("wing", true);
    hidden->AttachChild(underHidden);
    NiNode* shownNode = new NiNode();
    NiTriShape* underShown = Triangle("fin", true);
    shownNode->AttachChild(underShown);
    for (NiAVObject* child : std::initializer_list<NiAVObject*>{body, shadow, bare, hidden, shownNode})
    {
        root->AttachChild(child);
    }
    NiPointer<NiTexture> texture = NiSourceTexture::Create(new NiPixelData(1, 1));
    PlacementHelper::ApplyTexture(root, texture);
    EXPECT_EQ(texture, BaseOf(body));
    EXPECT_EQ(texture, BaseOf(underShown));
    EXPECT_EQ(nullptr, BaseOf(shadow));
    EXPECT_EQ(nullptr, BaseOf(underHidden));
    EXPECT_EQ(nullptr, BaseOf(bare));
    const auto* map = static_cast<NiTexturingProperty*>(body->GetProperty(NiProperty::TEXTURING))
                          ->GetMap(NiTexturingProperty::BASE_INDEX);
    EXPECT_EQ(0u, map->GetTextureIndex());
    EXPECT_EQ(NiTexturingProperty::WRAP_S_WRAP_T, map->GetClampMode());
    EXPECT_EQ(NiTexturingProperty::FILTER_BILERP, map->GetFilterMode());
}

// Only the newest request dresses the ghost; a slot that goes with a request on its way cancels it.
TEST_F(PlacementHelperTest, AStaleTextureIsDroppedAndAPendingOneCancelled)
{
    NiNodePtr model = new NiNode();
    NiTriShape* body = Triangle("body", true);
    model->AttachChild(body);
    {
        PlacementHelper slot = Slot();
        slot.InitGhosts(NiPoint3::ZERO, NiQuaternion::IDENTITY);
        // InitGhosts only recorded a load, so the test puts an object with the ghost's ID in the
        // world itself. Its render component answers GetNode with the model, which is where the
        // slot finds the geometry to dress.
        auto ghost = Make(slot.GetInitialGhost());
        TestComponent& render = AddComponent(*ghost, "render");
        static const GetNode node;
        render.Listen(node);
        render.onHandle = [model](TestComponent&, GameMessageBase& message)
        {
            static_cast<GetNode&>(message).rnode = model;
            return true;
        };
        Enter(std::move(ghost));
        slot.RequestTexture(false);
        slot.RequestTexture(true);
        ASSERT_EQ(2u, textureRequests.size());
        EXPECT_EQ("mesh\\miscellaneous\\Outline.dds", textureRequests[0].fileName);
        EXPECT_EQ("mesh\\miscellaneous\\Blue_Outline.dds", textureRequests[1].fileName);
        // The first reply arrives after the second request was made. The slot tells them apart by
        // request number: the reply is dropped and the second stays pending.
        Complete(0);
        EXPECT_EQ(nullptr, BaseOf(body)) << "the older request is stale";
        EXPECT_EQ(textureRequests[1].requestID, slot.GetTextureRequest());
        NiTexture* newest = Complete(1);
        EXPECT_EQ(newest, BaseOf(body));
        EXPECT_EQ(-1, slot.GetTextureRequest());
        slot.RequestTexture(false);
        // Three requests and no cancel so far: being overtaken by a newer one does not cancel a
        // request, its reply is just ignored. The cancel comes from the destructor at the end of
        // this scope, for the one request still pending.
        EXPECT_TRUE(cancelled.empty());
    }
    EXPECT_EQ((std::vector<int32_t>{textureRequests[2].requestID}), cancelled);
    Complete(2); // the slot is gone: nothing to dress, nothing to crash
}

TEST_F(PlacementHelperTest, TextureName2PicksTheVehicleOutlines)
{
    // Of the values tried, only 2 selects a vehicle texture; 0 and 1 both give the common one. The
    // initial ghost's setting decides the outline and the equip ghost's the highlight,
    // independently of each other.
    const struct
    {
        int32_t initial;
        int32_t equip;
        const char* outline;
        const char* highlight;
    } cases[] = {
        {0, 0, "mesh\\miscellaneous\\Outline.dds", "mesh\\miscellaneous\\Blue_Outline.dds"},
        {2, 1, "mesh\\veh\\CarVolumes.dds", "mesh\\miscellaneous\\Blue_Outline.dds"},
        {1, 2, "mesh\\miscellaneous\\Outline.dds", "mesh\\veh\\CarVolumesBlue.dds"},
    };
    for (const auto& c : cases)
    {
        PlacementHelper slot(&table, nullptr);
        ModularBuildSlotData data;
        data.initialGhostTexture = c.initial;
        data.equipGhostTexture = c.equip;
        slot.Load(data, kStation);
        EXPECT_EQ(c.outline, slot.GetOutlineTexture()) << c.initial << " " << c.equip;
        EXPECT_EQ(c.highlight, slot.GetHighlightTexture()) << c.initial << " " << c.equip;
    }
}

// The build icon and the pick type go to the initial ghost; the tooltip indicator to the equip ghost, and
// only to a player who has not had the tooltip (flag 42).
TEST_F(PlacementHelperTest, IconsAndPickTypeGoToTheirGhosts)
{
    PlacementHelper slot = Slot();
    slot.InitGhosts(NiPoint3::ZERO, NiQuaternion::IDENTITY);
    slot.ToggleIcon(true);
    slot.ToggleIcon(false);
    slot.ToggleClickable(true);
    slot.ToggleClickable(false);
    EXPECT_EQ((std::vector<std::pair<KYNOBJID, int32_t>>{{5001, 8}, {5001, -1}}), picks);
    ASSERT_EQ(2u, icons.size());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(5001, icons[i].target);
        EXPECT_EQ(65, icons[i].iconType);
        EXPECT_EQ(i == 1, icons[i].bIconOff);
    }
    icons.clear();
    slot.ToggleTooltipIndicatorIcon(true);
    ASSERT_EQ(1u, icons.size());
    EXPECT_EQ(5002, icons[0].target);
    EXPECT_EQ(400, icons[0].iconType);
    // bIconOff is true for switching this indicator on and false for switching it off, the reverse
    // of the build icon above.
    EXPECT_TRUE(icons[0].bIconOff);
    EXPECT_EQ(3969, icons[0].overrideIconZIM);
    EXPECT_FALSE(icons[0].overrideIsClickable);
    slot.ToggleTooltipIndicatorIcon(false);
    ASSERT_EQ(2u, icons.size());
    EXPECT_EQ(0, icons[1].iconType);
    EXPECT_FALSE(icons[1].bIconOff);
    EXPECT_EQ(-1, icons[1].overrideIconZIM);
    // From here GetFlag answers true for flag 42. Switching the indicator on must then send
    // nothing at all, so the count stays at 2.
    tooltipSeen = true;
    slot.ToggleTooltipIndicatorIcon(true);
    EXPECT_EQ(2u, icons.size()) << "a player who had the tooltip sees no indicator";
}
