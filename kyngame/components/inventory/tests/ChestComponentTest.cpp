// The loot chest: the owner's glow and pick, the grey chest of another player, the loot selection window as
// the server's updates and the player's moves open and close it, its replica and creator.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/inventory/InventoryComponentCreators.h"
#include "kyngame/components/inventory/KYNChestComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/AttachGrayscaleEffect.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/IsLootableChest.h"
#include "gamemessages/LootCloseWindow.h"
#include "gamemessages/LootOpenWindow.h"
#include "gamemessages/LootSelectionUpdate.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/TerminateInteraction.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Prototypes for AddChest, which passes them to the probe's Listen; these are the messages whose
// arrival the tests want to see.
const PlayFXEffect kPlayFXEffect;
const StopFXEffect kStopFXEffect;
const PlayAnimation kPlayAnimation;
const AttachGrayscaleEffect kAttachGrayscaleEffect;
const SetIconAboveHead kSetIconAboveHead;

// Puts a real chest component beside a probe on one object. The probe and the UI hook both append
// text lines to seen, so a test compares game effects and window messages in a single list, in the
// order they happened.
class ChestComponentTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kChest = 800;
    static constexpr KYNOBJID kCharacter = 10;
    static constexpr KYNOBJID kOtherPlayer = 11;

    ChestComponentTest()
    {
        // Reads localCharacter at the moment of the question, so a test can switch the local
        // player halfway by assigning the field.
        iface.answers[KYNMsg5004::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = localCharacter;
            return true;
        };
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID != UISendMessage::kID)
            {
                return;
            }
            auto& send = static_cast<UISendMessage&>(message);
            const GFxValue& args = send.args;
            std::string line = std::string("ui ") + send.name.GetString();
            // Only the members a message carries add to its line; a toggle that hides the window,
            // for instance, reads "ui ToggleLootSelection hidden" with neither object nor items.
            if (const GFxValue* visible = args.FindMember("visible"))
            {
                line += visible->GetBool() ? " visible" : " hidden";
            }
            if (const GFxValue* object = args.FindMember("loot_obj"))
            {
                line += std::string(" obj ") + object->GetString();
            }
            if (const GFxValue* items = args.FindMember("items"))
            {
                line += " items";
                // Template ids are listed in array order, and an empty array leaves the bare word
                // items.
                for (uint32_t i = 0; i < items->GetSize(); ++i)
                {
                    const GFxValue* templateID = items->GetElement(i)->FindMember("templateID");
                    line += " " + std::to_string(static_cast<int>(templateID->GetNumber()));
                }
            }
            seen.push_back(line);
        };
    }

    KYNChestComponent& AddChest()
    {
        auto object = Make(kChest);
        // The probe is in place before the chest starts, so messages the chest sends while
        // starting would be recorded as well.
        TestComponent& probe = AddComponent(*object, "chest");
        for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                 &kPlayFXEffect, &kStopFXEffect, &kPlayAnimation, &kAttachGrayscaleEffect, &kSetIconAboveHead})
        {
            probe.Listen(*prototype);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            char line[160];
            switch (message.messageID)
            {
            case PlayFXEffect::kID:
            {
                const auto& play = static_cast<PlayFXEffect&>(message);
                std::snprintf(line, sizeof(line), "play %s %s %d", play.name.c_str(),
                              WStringToUTF8(play.effectType).c_str(), play.effectID);
                break;
            }
            case StopFXEffect::kID:
                std::snprintf(line, sizeof(line), "stop %s", static_cast<StopFXEffect&>(message).name.c_str());
                break;
            case PlayAnimation::kID:
            {
                const auto& play = static_cast<PlayAnimation&>(message);
                std::snprintf(line, sizeof(line), "animation %s %.2f", WStringToUTF8(play.animationID).c_str(),
                              static_cast<double>(play.fPriority));
                break;
            }
            case AttachGrayscaleEffect::kID:
            {
                const auto& grey = static_cast<AttachGrayscaleEffect&>(message);
                std::snprintf(line, sizeof(line), "grey %.1f %.1f %.1f %.1f", static_cast<double>(grey.effectTime),
                              static_cast<double>(grey.fadeStart), static_cast<double>(grey.fadeEnd),
                              static_cast<double>(grey.alpha));
                break;
            }
            // Only SetIconAboveHead is left of the five messages listened to, so the cast in the
            // default case holds. A sixth one needs its own case.
            default:
                std::snprintf(line, sizeof(line), "icon %d", static_cast<SetIconAboveHead&>(message).iconType);
                break;
            }
            seen.push_back(line);
            return true;
        };
        // The reference is taken before the pointer moves into the object, which owns the chest
        // from then on. It stays valid until the object is deleted, as by DeleteAllObjects.
        auto owned = std::make_unique<KYNChestComponent>(&table);
        KYNChestComponent& chest = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&chest);
        Enter(std::move(object));
        return chest;
    }

    // Writes what Unserialize expects of a new chest: the owner's id, then a 32-bit value. The
    // final true marks the block as the construction one.
    static void Construct(KYNChestComponent& chest, KYNOBJID owner, int32_t value)
    {
        BitStream stream;
        stream.Write(owner);
        stream.Write(value);
        BitStream read(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
        chest.Unserialize(read, true);
    }

    // Finds the object by id, so AddChest must have run first. A result above 0 is reported as
    // true, which is how the IsLootableChest checks get their answer.
    bool Give(GameMessageBase& message) { return FindObject(kChest)->iSendMessage(message) > 0; }

    // Entries land in a map keyed by item id, so the order written in the test is not the order
    // sent: {5, 3002}, {2, 3001} comes out as 3001 3002.
    static TMapItem Loot(std::initializer_list<std::pair<KYNOBJID, ZIM>> entries)
    {
        TMapItem loot;
        for (const auto& [id, templateID] : entries)
        {
            InventoryItem item;
            item.id = id;
            item.templateID = templateID;
            item.count = 1;
            loot[id] = item;
        }
        return loot;
    }

    void Update(const TMapItem& loot)
    {
        LootSelectionUpdate update;
        update.lootList = loot;
        Give(update);
    }

    // Starts as kCharacter; assign kOtherPlayer to look at the chest as someone else.
    KYNOBJID localCharacter = kCharacter;
    std::vector<std::string> seen;
};

TEST_F(ChestComponentTest, TheOwnersChestGlowsAndIsPickedOnlyByItsOwner)
{
    KYNChestComponent& chest = AddChest();
    Construct(chest, kCharacter, 4711);
    EXPECT_EQ(chest.GetChestOwnerID(), kCharacter);
    EXPECT_EQ(chest.GetOwnerValue(), 4711);
    EXPECT_TRUE(seen.empty());

    RenderComponentReady ready;
    Give(ready);
    EXPECT_EQ(seen, (std::vector<std::string>{"play chestComp idiot 99"}));
    EXPECT_TRUE(chest.OwnerEffectPlayed());

    GetInteraction interaction;
    Give(interaction);
    EXPECT_EQ(interaction.type, InteractionType::LOOTBOX);

    struct Case
    {
        KYNOBJID local;
        float current;
        int32_t type;
        float after;
    };
    // The chest claims the pick only for its owner and only above the current priority: 0.5 is
    // raised to 0.7 with type 1, 0.7 is not beaten by an equal 0.7, and for the other player even
    // 0.0 stays with type -1.
    for (const Case& c : {Case{kCharacter, 0.5f, 1, 0.7f}, Case{kCharacter, 0.7f, -1, 0.7f},
                          Case{kOtherPlayer, 0.0f, -1, 0.0f}})
    {
        localCharacter = c.local;
        GetPriorityPickListType pick;
        pick.fCurrentPickTypePriority = c.current;
        Give(pick);
        EXPECT_EQ(pick.ePickType, c.type) << c.local << " " << c.current;
        EXPECT_EQ(pick.fCurrentPickTypePriority, c.after);
    }
}

TEST_F(ChestComponentTest, AnotherPlayersChestIsGreyWithoutAnIcon)
{
    KYNChestComponent& chest = AddChest();
    Construct(chest, kOtherPlayer, 4711);
    // The 4711 in the block is not kept when the chest belongs to another player; the getter gives
    // -1.
    EXPECT_EQ(chest.GetOwnerValue(), -1);
    RenderComponentReady ready;
    Give(ready);
    EXPECT_EQ(seen, (std::vector<std::string>{"icon 0", "grey 0.0 0.0 1.0 1.0"}));
    EXPECT_FALSE(chest.OwnerEffectPlayed());
    GetPriorityPickListType pick;
    Give(pick);
    EXPECT_EQ(pick.ePickType, -1);
}

TEST_F(ChestComponentTest, TheWindowOpensOnceAndFollowsTheSelection)
{
    KYNChestComponent& chest = AddChest();
    Construct(chest, kCharacter, 1);
    IsLootableChest lootable;
    EXPECT_FALSE(Give(lootable));

    LootOpenWindow open;
    Give(open);
    // The old effect stops before the glow starts, and the window message comes last. Nothing has
    // been received yet, so items is empty.
    EXPECT_EQ(seen, (std::vector<std::string>{"stop chestcomp", "play chestcomp glow 99", "animation open 1.07",
                                              "ui ToggleLootSelection visible obj 800 items"}));
    seen.clear();
    Give(open);
    EXPECT_TRUE(seen.empty());
    // Open but nothing received: not lootable.
    EXPECT_FALSE(Give(lootable));

    Update(Loot({{5, 3002}, {2, 3001}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"ui UpdateLootSelection items 3001 3002"}));
    EXPECT_TRUE(Give(lootable));

    seen.clear();
    Update(Loot({}));
    // Running empty after holding items closes the window without an update message first.
    EXPECT_EQ(seen, (std::vector<std::string>{"ui ToggleLootSelection hidden"}));
    EXPECT_FALSE(chest.IsWindowOpen());
    EXPECT_FALSE(Give(lootable));

    // Reopened: a second empty update leaves the window open with no items.
    Give(open);
    // Drops the lines of the reopening, so the next check sees the update alone.
    seen.clear();
    Update(Loot({}));
    EXPECT_EQ(seen, (std::vector<std::string>{"ui UpdateLootSelection items"}));
    EXPECT_TRUE(chest.IsWindowOpen());
}

// Unlike the test above, no item ever arrived here: the very first update is already empty, and it
// closes the window too.
TEST_F(ChestComponentTest, TheFirstEmptySelectionClosesTheWindow)
{
    KYNChestComponent& chest = AddChest();
    Construct(chest, kCharacter, 1);
    LootOpenWindow open;
    Give(open);
    seen.clear();
    Update(Loot({}));
    EXPECT_EQ(seen, (std::vector<std::string>{"ui ToggleLootSelection hidden"}));
    EXPECT_FALSE(chest.IsWindowOpen());
    // Closed, the list still follows the updates.
    Update(Loot({{7, 3003}}));
    EXPECT_EQ(chest.GetLootList().size(), 1u);
    // Still the one line from closing: the list grew to one item without a UI message.
    EXPECT_EQ(seen.size(), 1u);
}

// Each case opens a fresh chest, does one thing to it and checks whether the window is still open.
// Of the terminations, only range closes it; user and fromInteraction leave it open.
TEST_F(ChestComponentTest, LeavingRangeOrScopeOrTheServerClosesTheWindow)
{
    struct Case
    {
        const char* name;
        std::function<void(KYNChestComponent&)> act;
        bool stays;
    };
    const Case cases[] = {
        {"range", [this](KYNChestComponent&) {
             TerminateInteraction end;
             end.type = TerminateInteractionType::range;
             Give(end);
         }, false},
        {"user", [this](KYNChestComponent&) {
             TerminateInteraction end;
             end.type = TerminateInteractionType::user;
             Give(end);
         }, true},
        {"from interaction", [this](KYNChestComponent&) {
             TerminateInteraction end;
             end.type = TerminateInteractionType::fromInteraction;
             Give(end);
         }, true},
        {"close window", [](KYNChestComponent& chest) {
             LootCloseWindow close;
             chest.iSendMessage(close);
         }, false},
        {"leaving scope", [](KYNChestComponent& chest) { chest.OnLeaveScope(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every round reuses the id 800, so the chest of the round before has to go first.
        DeleteAllObjects();
        KYNChestComponent& chest = AddChest();
        Construct(chest, kCharacter, 1);
        LootOpenWindow open;
        Give(open);
        seen.clear();
        c.act(chest);
        EXPECT_EQ(chest.IsWindowOpen(), c.stays);
        EXPECT_EQ(seen, c.stays ? std::vector<std::string>{}
                                : std::vector<std::string>{"ui ToggleLootSelection hidden"});
        // Closing a closed window sends nothing.
        seen.clear();
        chest.CloseUI();
        // CloseUI sends one line if the window had survived the case and none if it was closed
        // already.
        EXPECT_EQ(seen.size(), c.stays ? 1u : 0u);
    }
}

TEST_F(ChestComponentTest, AShortOrLaterReplicaChangesNothing)
{
    KYNChestComponent& chest = AddChest();
    KynLogCapture::Get().Clear();
    BitStream stream;
    stream.Write(KYNOBJID{kCharacter});
    // Two bytes where Unserialize expects a four-byte value, so the block ends too early.
    stream.Write(uint16_t{7});
    BitStream shortBlock(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
    chest.Unserialize(shortBlock, true);
    // The owner's id was readable in full, yet it is not taken over either: the block counts as a
    // whole or not at all.
    EXPECT_EQ(chest.GetChestOwnerID(), 0);
    EXPECT_EQ(chest.GetOwnerValue(), -1);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"without its owner", 3));

    BitStream whole;
    whole.Write(KYNOBJID{kCharacter});
    whole.Write(int32_t{3});
    BitStream later(whole.GetData(), whole.GetNumberOfBytesUsed(), false);
    chest.Unserialize(later, false);
    EXPECT_EQ(chest.GetChestOwnerID(), 0);
    // Offset 0 shows that the complete block was not even touched, because the call was not a
    // construction.
    EXPECT_EQ(later.GetReadOffset(), 0u);
}

TEST_F(ChestComponentTest, TheObjectLoaderMakesOneForType22)
{
    ObjectComponentRegistry registry;
    InventoryComponentCreators::Register(registry, &table);
    auto object = Make(kChest);
    ResMgrLoadObjectMsg request;
    const ObjectComponentRegistry::Context context{*object, request, 301};
    // An ASSERT, since the next statement dereferences the result.
    ASSERT_NE(registry.Find(KYNChestComponent::kComponentType), nullptr);
    // Runs the first creator registered for the type. The component stays with made and is not
    // added to the object.
    std::unique_ptr<KYNComponent> made = registry.Find(KYNChestComponent::kComponentType)->front()(context);
    auto* chest = dynamic_cast<KYNChestComponent*>(made.get());
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetComponentID(), -1);
    EXPECT_FLOAT_EQ(chest->GetBaseFloat(), 0.7f);
    // A set without keys, so LoadConfigData finds nothing to load and reports false.
    KynNameValue none;
    EXPECT_FALSE(chest->LoadConfigData(none));
    EXPECT_FALSE(chest->LoadDataFromTemplate(false));
}
} // namespace
