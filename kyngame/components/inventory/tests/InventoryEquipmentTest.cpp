/*
 * Drives the inventory's equipment code through server updates and the player's own requests, and
 * checks what ends up worn and in which order the items and the wearer are told. Each case starts
 * a player first and then lists items in its bags, mostly from specs whose objects carry a probe.
 * The inventory questions and commands these probes; they answer from the specs and flags held by
 * the test object and write what they are told into one shared trace. Reading the trace empties
 * it, so a case works in steps: act, compare, act again. The last case uses the real item
 * component instead of an item probe and checks scene nodes.
 */
#include "InventoryWorld.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNTranslator.h"
#include "kyngame/components/inventory/KYNItemComponent.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/AttachItem.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/ClientEquipModeWasChanged.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/EquipItem.h"
#include "gamemessages/FreezeInventory.h"
#include "gamemessages/GetIsItemEquippedByZIM.h"
#include "gamemessages/GetItemEquipTransform.h"
#include "gamemessages/GetItemSlot.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/HideEquipedWeapon.h"
#include "gamemessages/HideItem.h"
#include "gamemessages/IsItemEquippable.h"
#include "gamemessages/IsItemEquipped.h"
#include "gamemessages/ItemEquipped.h"
#include "gamemessages/NotifyAppearanceChangedMsg.h"
#include "gamemessages/PostLoadEquip.h"
#include "gamemessages/SetItemEquipTransform.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShowAttack.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/UnEquipItem.h"
#include "gamemessages/UnHideEquipedWeapon.h"
#include "gamemessages/UseItemRequirementsResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One instance of each message the probes listen for, since Listen is given a message object. They
// only register interest; the answers are chosen by messageID in AnswerAsItem and AnswerAsWearer,
// so a message added here also needs a case there.
const GetItemSlot kGetItemSlot;
const IsItemEquipped kIsItemEquipped;
const GetZIM kGetZIM;
const IsItemEquippable kIsItemEquippable;
const CheckUseRequirements kCheckUseRequirements;
const EquipItem kEquipItem;
const UnEquipItem kUnEquipItem;
const HideItem kHideItem;
const ItemEquipped kItemEquipped;
const ChangeObjectWorldState kChangeObjectWorldState;
const SetVisible kSetVisible;
const GetStunned kGetStunned;
const NotifyAppearanceChangedMsg kAppearanceChanged;
const ShowAttack kShowAttack;
const GetVisible kGetVisible;
const UseItemRequirementsResponse kUseResponse;
const AttachItem kAttachItem;
const DetachItem kDetachItem;

// Templates of the kit's inventory data: 1001 binds on equip, 1005 has an equippable component, 12 keeps its
// object in the bag.
constexpr ZIM kPlain = 1003;
constexpr ZIM kBindsOnEquip = 1001;
constexpr ZIM kEquippable = 1005;
constexpr ZIM kKeepAlive = 12;

// What an item's object answers, and its own equipped flag.
struct ItemSpec
{
    // The defaults describe an item that can be worn without objection: usable, fit to wear,
    // one-handed and not yet worn. A case sets only what it is about. The slot has no useful
    // default and has to be given, which Hand does.
    ZIM templateID = kPlain;
    std::u16string slot;
    bool twoHanded = false;
    // Changed by the item's probe when EquipItem or UnEquipItem arrives, so the inventory reads
    // back the result of its own commands. It lives in the spec and not in the object, and so
    // outlasts an object that is deleted and made again.
    bool equipped = false;
    bool canUse = true;
    uint32_t useResponse = 0;
    bool equippable = true;
    std::u16string failedReason;
    // The record's flag, as the server sends it.
    bool bindOnEquip = false;
};

// Worn items as objects of their own whose probes stand in for the item component: each answers its slot
// and template and keeps its own equipped flag as the item does. What the inventory tells the items and
// the wearer goes into one trace; the resource manager makes an item's object at once unless a case holds
// the loads back.
class InventoryEquipment : public InventoryWorld
{
protected:
    using Recipe = ItemSpec;

    // Installs the answer to load requests once per test. The request is traced before the object
    // is made, so the load line comes ahead of whatever the new object is told.
    InventoryEquipment()
    {
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                trace.push_back("load " + std::to_string(load.objectID) + " " + std::to_string(load.templateID) +
                                " equip " + std::to_string(load.configData.GetBool(u"equip")) + " subkey " +
                                std::to_string(load.configData.GetUInt64(u"subkey")));
                // With loaderMakes off the request is still answered with true, but no object
                // appears; the case then makes it by hand when it wants the load to finish.
                if (loaderMakes)
                {
                    MakeItemObject(load.objectID);
                }
                return true;
            });
    }

    // The local player (or another) with the probe that answers for the wearer; its equipment is real.
    RecordingInventory& Start(bool local = true)
    {
        // The set-up function adds the wearer's probe to the player's object. The lambda captures
        // the test object and reads canEquip and wearerVisible only when a question comes, so a
        // case may change them after the start.
        StartPlayer(local, KynNameValue(),
                    [this](KYNGameObject& player)
                    {
                        TestComponent& probe = AddComponent(player, "wearer");
                        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                                 &kGetStunned, &kAppearanceChanged, &kShowAttack, &kGetVisible, &kUseResponse,
                                 &kAttachItem, &kDetachItem})
                        {
                            probe.Listen(*heard);
                        }
                        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
                        { return AnswerAsWearer(message); };
                    });
        inventory->forward = true;
        return *inventory;
    }

    // An item in a bag, with what its object will answer; its object exists only when asked for.
    void Define(KYNOBJID id, const Recipe& recipe, int32_t bag = 0, bool withObject = true)
    {
        // The spec is stored first because MakeItemObject, called below or later by the loader,
        // takes the template from it. Storing it also resets the equipped flag of an id that is
        // used again.
        recipes[id] = recipe;
        // An item's place is the number of items already in its bag: the first gets 0, the second
        // 1. The subkey is ten times the id, so item 40 carries 400, which the load lines in the
        // trace show.
        bags[bag].push_back(Item(id, recipe.templateID, 1, static_cast<uint16_t>(bags[bag].size()), id * 10));
        bags[bag].back().bindOnEquip = recipe.bindOnEquip ? 1 : 0;
        // The whole bag is sent again for each added item, so items defined earlier in the same
        // bag are listed again with it.
        Synch(bag, bags[bag]);
        if (withObject)
        {
            MakeItemObject(id);
        }
    }

    // Makes the object with the item's id and template and a probe that hears both the questions
    // and the commands. The handler captures the id by value and looks the spec up per message, so
    // later changes to the spec count at once.
    void MakeItemObject(KYNOBJID id)
    {
        auto object = Make(id, 0, recipes[id].templateID);
        TestComponent& probe = AddComponent(*object, "item");
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kGetItemSlot, &kIsItemEquipped, &kGetZIM, &kIsItemEquippable, &kCheckUseRequirements,
                 &kEquipItem, &kUnEquipItem, &kHideItem, &kItemEquipped, &kChangeObjectWorldState, &kSetVisible})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this, id](TestComponent&, GameMessageBase& message) { return AnswerAsItem(id, message); };
        Enter(std::move(object));
    }

    // The server's list of what is worn, one item at a time.
    void ServerWears(KYNOBJID id) { inventory->EquipmentUpdate(id, recipes[id].templateID, uint64_t(id * 10)); }

    // Writes the worn items as "location=id" pairs in the map's own order, for example "hair=40
    // special_r=45". The expected strings therefore follow the order of the locations and not the
    // order in which items were put on.
    std::string Worn(const TMapEquipped& equipped) const
    {
        std::string text;
        for (const auto& [location, entry] : equipped)
        {
            text += (text.empty() ? "" : " ") + WStringToUTF8(location) + "=" + std::to_string(entry.id);
        }
        return text;
    }
    std::string Worn() const { return Worn(inventory->GetEquipped()); }

    // The trace taken, or only its lines of one kind ("UnEquipItem" and so on).
    std::vector<std::string> Take(const std::string& kind = "")
    {
        // The trace is emptied whatever kind is asked for, so lines of other kinds are lost with
        // the call. To look at several kinds from one step, take the whole trace once and filter
        // the copy with Only.
        std::vector<std::string> taken;
        for (const std::string& line : std::exchange(trace, {}))
        {
            // The space before the kind matters: "40 UnEquipItem" contains "EquipItem" but not "
            // EquipItem", so asking for one does not bring in the other. Lines that carry more
            // after the kind, such as "41 UnEquipItem at once", still match.
            if (kind.empty() || line.find(" " + kind) != std::string::npos)
            {
                taken.push_back(line);
            }
        }
        return taken;
    }
    static std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& kind)
    {
        // Filters by the same rule as Take but leaves its input untouched, so one taken trace can
        // be searched repeatedly.
        std::vector<std::string> found;
        for (const std::string& line : lines)
        {
            if (line.find(" " + kind) != std::string::npos)
            {
                found.push_back(line);
            }
        }
        return found;
    }

    // Plays the item component. Plain questions about slot, template, fitness and the equipped
    // flag are answered without a trace line, so the expected traces do not depend on how often
    // the inventory asks. Commands and the use requirement check are traced, because their order
    // is part of what the cases verify.
    bool AnswerAsItem(KYNOBJID id, GameMessageBase& message)
    {
        // A reference and not a copy, since EquipItem and UnEquipItem below must change the stored
        // flag that the next IsItemEquipped reads.
        Recipe& recipe = recipes[id];
        const std::string who = std::to_string(id) + " ";
        switch (message.messageID)
        {
        case GetItemSlot::kID:
        {
            auto& slot = static_cast<GetItemSlot&>(message);
            slot.equipslot = recipe.slot;
            slot.bTwoHanded = recipe.twoHanded;
            return true;
        }
        case IsItemEquipped::kID:
            static_cast<IsItemEquipped&>(message).bIsEquipped = recipe.equipped;
            return true;
        case GetZIM::kID:
            static_cast<GetZIM&>(message).objtemplate = recipe.templateID;
            return true;
        case IsItemEquippable::kID:
        {
            auto& check = static_cast<IsItemEquippable&>(message);
            check.check = recipe.equippable;
            check.FailedReason = recipe.failedReason;
            return true;
        }
        case CheckUseRequirements::kID:
        {
            auto& use = static_cast<CheckUseRequirements&>(message);
            // Both the user and the object to be used are written down. For a player's own request
            // they come out as the player, 1, and the item itself, as in "40 CheckUseRequirements
            // by 1 for 40 type 0".
            trace.push_back(who + "CheckUseRequirements by " + std::to_string(use.objIDUser) + " for " +
                            std::to_string(use.objIDObjectForUse) + " type " +
                            std::to_string(static_cast<int32_t>(use.useType)));
            use.bCanUse = recipe.canUse;
            use.eUseResponse = recipe.useResponse;
            return true;
        }
        case EquipItem::kID:
            // The flag flips while the command is handled, so a question that follows within the
            // same call already sees the item as worn.
            recipe.equipped = true;
            trace.push_back(who + "EquipItem" + (static_cast<EquipItem&>(message).bImmediate ? " at once" : ""));
            return true;
        case UnEquipItem::kID:
            recipe.equipped = false;
            trace.push_back(who + "UnEquipItem" + (static_cast<UnEquipItem&>(message).bImmediate ? " at once" : ""));
            return true;
        case HideItem::kID:
            trace.push_back(who + "HideItem " + std::to_string(static_cast<HideItem&>(message).hide));
            return true;
        case ItemEquipped::kID:
        {
            const auto& told = static_cast<ItemEquipped&>(message);
            trace.push_back(who + "ItemEquipped " + std::to_string(told.bIsEquipped) + " by " +
                            std::to_string(told.playerID));
            return true;
        }
        case ChangeObjectWorldState::kID:
            trace.push_back(who + "ChangeObjectWorldState " +
                            std::to_string(static_cast<int32_t>(
                                static_cast<ChangeObjectWorldState&>(message).newState)));
            return true;
        // SetVisible is the one message the item probe listens for that has no case above, so the
        // cast holds only as long as each newly heard message gets its own case.
        default:
        {
            const auto& visible = static_cast<SetVisible&>(message);
            // std::to_string writes a float with six decimals, so 0.1 becomes "0.100000" and the
            // first three characters leave "0.1". This also hides the float's rounding error from
            // the comparison.
            trace.push_back(who + "SetVisible " + std::to_string(visible.visible) + " " +
                            std::to_string(visible.fadeTime).substr(0, 3));
            return true;
        }
        }
    }

    // Plays the parts of the player's object that the equipment code talks to. GetStunned and
    // GetVisible are answered from the test's flags without a trace line; the notices are traced
    // with the prefix "wearer", which keeps them apart from the lines that begin with an item's
    // id.
    bool AnswerAsWearer(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetStunned::kID:
            static_cast<GetStunned&>(message).bCanEquip = canEquip;
            return true;
        case NotifyAppearanceChangedMsg::kID:
            trace.push_back("wearer NotifyAppearanceChanged " +
                            static_cast<NotifyAppearanceChangedMsg&>(message).param);
            return true;
        case ShowAttack::kID:
            trace.push_back("wearer ShowAttack");
            return true;
        case GetVisible::kID:
            static_cast<GetVisible&>(message).visible = wearerVisible;
            return true;
        case AttachItem::kID:
        {
            const auto& attach = static_cast<AttachItem&>(message);
            trace.push_back("wearer AttachItem " + WStringToUTF8(attach.equiplocation) + " " +
                            std::to_string(attach.itemToAttach));
            return true;
        }
        case DetachItem::kID:
        {
            const auto& detach = static_cast<DetachItem&>(message);
            trace.push_back("wearer DetachItem " + WStringToUTF8(detach.equiplocation) + " " +
                            std::to_string(detach.itemToDetach));
            return true;
        }
        // What remains of the messages the wearer's probe hears is UseItemRequirementsResponse, so
        // the cast relies on the list in Start and the cases above staying in step.
        default:
            trace.push_back("wearer UseItemRequirementsResponse " +
                            std::to_string(static_cast<UseItemRequirementsResponse&>(message).eUseResponse));
            return true;
        }
    }

    // Specs by item id, shared by the probes and the loader. Looking up an id that was never
    // defined creates a default spec with an empty slot.
    std::map<KYNOBJID, Recipe> recipes;
    // The server's view of each bag, which Define extends and sends whole. It outlasts
    // DeleteAllObjects, so a second player started in the same test gets the earlier items too
    // unless it is cleared.
    std::map<int32_t, std::vector<InventoryItem>> bags;
    std::vector<std::string> trace;
    bool loaderMakes = true;
    // Returned as bCanEquip when the inventory asks the wearer about stuns; false plays a stunned
    // wearer.
    bool canEquip = true;
    bool wearerVisible = true;
};

// Builds the spec of an item for a slot, hand or otherwise, with the remaining fields at their
// defaults.
ItemSpec Hand(const char16_t* slot, bool twoHanded = false)
{
    ItemSpec recipe;
    recipe.slot = slot;
    recipe.twoHanded = twoHanded;
    return recipe;
}

TEST_F(InventoryEquipment, WearingAndTakingOffTellTheItemAndTheWearerInTheirOrder)
{
    Start();
    // No object is made here, so that the first server update has to go through the loader.
    Define(40, Hand(u"hair"), 0, false);
    trace.clear();
    uiLines.clear();

    // The server lists an item whose object does not exist: it is made, with its subkey, then worn.
    ServerWears(40);
    // The load asks for "equip 1" because the server has already decided. The item is unhidden
    // before it is put on, and ItemEquipped comes last, once the item itself has handled the
    // command.
    EXPECT_EQ(Take(), (std::vector<std::string>{"load 40 1003 equip 1 subkey 400", "40 HideItem 0", "40 EquipItem",
                                                "40 ItemEquipped 1 by 1"}));
    EXPECT_EQ(Worn(), "hair=40");
    EXPECT_EQ(Lines("UpdateBackpackItem").size(), 1u);
    // The item says it is worn already: nothing more.
    ServerWears(40);
    EXPECT_TRUE(Take().empty());

    uiLines.clear();
    // The four-argument form carries two flags: whether the item is to be worn, and whether the
    // change is immediate. Here both are false, so the item is taken off and its trace line lacks
    // "at once".
    inventory->EquipmentUpdate(40, kPlain, false, false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"40 UnEquipItem", "wearer NotifyAppearanceChanged equip-off",
                                                "40 ItemEquipped 0 by 1"}));
    EXPECT_EQ(Worn(), "");
    ASSERT_EQ(Lines("UpdateBackpackItem").size(), 1u);
    EXPECT_NE(Lines("UpdateBackpackItem")[0].find("isEquipped=false"), std::string::npos) << Lines("Update")[0];
    // The deletion of the item's object is checked after a frame has run, with the inventory's own
    // messages to the item already compared above.
    RunFrame(0.1f);
    EXPECT_EQ(deleted, std::vector<KYNOBJID>{40});

    // Another player's equipment does not reach the inventory movie.
    DeleteAllObjects();
    uiLines.clear();
    // Cleared after DeleteAllObjects, so that objects removed by the clean-up itself do not count
    // for the second player.
    deleted.clear();
    Start(false);
    Define(41, Hand(u"hair"));
    // Cleared a second time because adding the item may write to the UI as well; only lines caused
    // by wearing and taking off are to be judged.
    uiLines.clear();
    ServerWears(41);
    inventory->EquipmentUpdate(41, kPlain, false, true);
    EXPECT_EQ(Take("UnEquipItem"), std::vector<std::string>{"41 UnEquipItem at once"});
    EXPECT_TRUE(Lines("Update").empty());
}

// Each case wears its items from the server in order, then does one thing; what is worn afterwards and which
// items were taken off, in order.
TEST_F(InventoryEquipment, TheSlotRulesDecideWhatGoesWhenAnItemIsPutOn)
{
    // One row of the table. The items are defined in the order of their ids, as the map yields
    // them, while the list of items worn beforehand keeps the order written in the row, and that
    // order decides which item meets which.
    struct Case
    {
        const char* name;
        std::map<KYNOBJID, ItemSpec> items;
        std::vector<KYNOBJID> before;
        std::function<void()> act;
        std::string worn;
        std::vector<std::string> takenOff;
    };
    // Returns an action to be run later. The table is built before a player exists, so the id is
    // captured by value and the inventory is reached only when the row's action runs.
    const auto wear = [this](KYNOBJID id) { return [this, id] { ServerWears(id); }; };
    ItemSpec twoHandedSword = Hand(u"special_r", true);
    ItemSpec extraSlotItem = Hand(u"back");
    // The inventory recognises the item that frees Extra_1 by its template and not by its slot;
    // worn at "back", it would otherwise be an ordinary item.
    extraSlotItem.templateID = KYNInventoryComponent::kExtraSlotTemplate;
    const std::vector<Case> cases = {
        {"a two-handed item drops the other hand",
         {{40, Hand(u"special_l")}, {41, twoHandedSword}},
         {40},
         wear(41),
         "special_r=41",
         {"40 UnEquipItem"}},
        {"a one-handed item drops a two-handed one in the other hand",
         {{40, Hand(u"special_l")}, {41, twoHandedSword}},
         {41},
         wear(40),
         "special_l=40",
         {"41 UnEquipItem"}},
        {"two one-handed items are worn together",
         {{40, Hand(u"special_l")}, {41, Hand(u"special_r")}},
         {40},
         wear(41),
         "special_l=40 special_r=41",
         {}},
        {"Extra_1 drops both hands, the right first",
         {{40, Hand(u"special_l")}, {41, Hand(u"special_r")}, {42, Hand(u"Extra_1")}, {43, Hand(u"hair")}},
         {40, 41, 43},
         wear(42),
         "Extra_1=42 hair=43",
         {"41 UnEquipItem", "40 UnEquipItem"}},
        {"a hand item drops Extra_1",
         {{42, Hand(u"Extra_1")}, {41, Hand(u"special_r")}},
         {42},
         wear(41),
         "special_r=41",
         {"42 UnEquipItem"}},
        {"an item replaces the one at its location",
         {{43, Hand(u"hair")}, {44, Hand(u"hair")}},
         {43},
         wear(44),
         "hair=44",
         {"43 UnEquipItem"}},
        {"taking off the Extra_1 freeing item takes off what is worn there",
         {{42, Hand(u"Extra_1")}, {45, extraSlotItem}},
         {42, 45},
         [this]
         {
             // The item is taken off by the player's own request, so client equip mode is switched
             // on first. The item in the freed slot, 42, goes before the freeing item, 45.
             To<ClientEquipModeWasChanged>([](ClientEquipModeWasChanged& mode) { mode.bEnabled = true; });
             To<UnEquipInventory>([](UnEquipInventory& off) { off.itemtounequip = 45; });
         },
         "",
         {"42 UnEquipItem", "45 UnEquipItem"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        recipes.clear();
        // Without this the bag would still list the previous row's items, and since rows share ids
        // the same item would appear twice and new ones would not start at place 0.
        bags.clear();
        for (const auto& [id, recipe] : c.items)
        {
            Define(id, recipe);
        }
        for (KYNOBJID id : c.before)
        {
            ServerWears(id);
        }
        // Drops what the preparation caused, so that only items taken off by the row's action are
        // compared.
        trace.clear();
        c.act();
        EXPECT_EQ(Worn(), c.worn);
        EXPECT_EQ(Take("UnEquipItem"), c.takenOff);
        // Removes the player and the items, since the next row starts a new player and makes
        // objects with the same ids.
        DeleteAllObjects();
    }
}

TEST_F(InventoryEquipment, HiddenWeaponsAreShownByAChosenWeaponAndKeepOneWornAtOnce)
{
    Start();
    // One item for each hand and one that is no weapon; the hair item is worn throughout and must
    // never show up in the HideItem lines.
    Define(40, Hand(u"special_l"));
    Define(41, Hand(u"special_r"));
    Define(43, Hand(u"hair"));
    ServerWears(40);
    ServerWears(43);
    trace.clear();
    EXPECT_TRUE(To<HideEquipedWeapon>());
    EXPECT_TRUE(inventory->AreWeaponsHidden());
    EXPECT_EQ(Take(), std::vector<std::string>{"40 HideItem 1"});

    // Put on at once, the weapon joins the hidden ones.
    inventory->EquipmentUpdate(41, kPlain, true, true);
    // Only the new weapon is told to hide: 40 is hidden already, and no "41 HideItem 0" comes
    // first, as an ordinary wearing would send.
    EXPECT_EQ(Take("HideItem"), std::vector<std::string>{"41 HideItem 1"});
    EXPECT_TRUE(inventory->AreWeaponsHidden());
    // Taken off while hidden, a weapon goes at once.
    inventory->EquipmentUpdate(41, kPlain, false, false);
    // The update asks for an ordinary removal, its last flag being false, yet the item gets the
    // immediate form because the weapons are hidden.
    EXPECT_EQ(Take("UnEquipItem"), std::vector<std::string>{"41 UnEquipItem at once"});

    // Drawn by choice, the weapons show again and the wearer attacks.
    inventory->EquipmentUpdate(41, kPlain, true, false);
    // The weapon already worn is shown first, then the wearer attacks, and only then is the chosen
    // weapon put on. The "41 HideItem 0" belongs to the wearing itself, as in the case of a single
    // item.
    EXPECT_EQ(Take(), (std::vector<std::string>{"40 HideItem 0", "wearer ShowAttack", "41 HideItem 0", "41 EquipItem",
                                                "41 ItemEquipped 1 by 1"}));
    EXPECT_FALSE(inventory->AreWeaponsHidden());
    EXPECT_TRUE(To<HideEquipedWeapon>());
    EXPECT_TRUE(To<UnHideEquipedWeapon>());
    EXPECT_EQ(Take(), (std::vector<std::string>{"40 HideItem 1", "41 HideItem 1", "40 HideItem 0", "41 HideItem 0"}));
}

TEST_F(InventoryEquipment, AnItemWithoutAnObjectIsWornWhenItsObjectAnnouncesItself)
{
    Start();
    // Holds the loads back, so the time between the request for the object and its arrival can be
    // looked at.
    loaderMakes = false;
    Define(40, Hand(u"hair"), 0, false);
    trace.clear();
    // The object is asked for with the record's subkey, and nothing more happens until it is there.
    inventory->EquipmentUpdate(40, kPlain, true, false);
    EXPECT_EQ(Take(), std::vector<std::string>{"load 40 1003 equip 1 subkey 400"});
    EXPECT_EQ(Worn(), "");
    // Taking off an item without an object does nothing either.
    inventory->EquipmentUpdate(40, kPlain, false, false);
    EXPECT_TRUE(Take().empty());
    // Without a template nothing is asked for.
    inventory->EquipmentUpdate(40, -1, true, false);
    EXPECT_TRUE(Take().empty());

    // Plays the end of the load by hand: the object enters the world first and the message
    // follows, since the inventory needs an object it can ask for its slot and tell to equip.
    MakeItemObject(40);
    To<PostLoadEquip>(
        [](PostLoadEquip& loaded)
        {
            loaded.itemID = 40;
            loaded.templateID = kPlain;
            loaded.bImmediate = true;
        });
    // The immediate flag of the message reaches the item, which the filter leaves visible as "at
    // once".
    EXPECT_EQ(Take("EquipItem"), std::vector<std::string>{"40 EquipItem at once"});
    EXPECT_EQ(Worn(), "hair=40");
}

TEST_F(InventoryEquipment, ThePlayersOwnRequestsActOnlyInClientEquipModeAndAreRefusedAsTheyShouldBe)
{
    Start();
    // Left without an object, so that a request wrongly let through would show up in the trace at
    // least as a load line. The refused requests below rely on this.
    Define(40, Hand(u"hair"), 0, false);
    ItemSpec equippable = Hand(u"chest");
    equippable.templateID = kEquippable;
    Define(41, equippable);
    Define(42, Hand(u"hat"), 2);
    ItemSpec refused = Hand(u"legs");
    refused.canUse = false;
    refused.useResponse = 2;
    // Bags 5 and 4 are searched for a requested item, unlike bag 2 above. The requests carry only
    // an item id, so the inventory has to find the record itself.
    Define(43, refused, 5);
    ItemSpec unfit = Hand(u"neck");
    unfit.equippable = false;
    unfit.failedReason = u"Too heavy";
    Define(44, unfit, 4);
    ItemSpec binding = Hand(u"special_r");
    binding.templateID = kBindsOnEquip;
    // Sets the flag on the record that Define sends, beside the template's own; the record is
    // where the bound state is read further down.
    binding.bindOnEquip = true;
    Define(45, binding);
    trace.clear();
    const auto equip = [this](KYNOBJID id)
    { To<EquipInventory>([id](EquipInventory& on) { on.itemtoequip = id; }); };

    // Outside client equip mode the server decides.
    equip(40);
    EXPECT_TRUE(Take().empty());
    To<ClientEquipModeWasChanged>([](ClientEquipModeWasChanged& mode) { mode.bEnabled = true; });
    // An item of an equippable template is the server's, and the brick bag is not looked in.
    equip(41);
    equip(42);
    EXPECT_TRUE(Take().empty());
    // Frozen, then stunned.
    To<FreezeInventory>([](FreezeInventory& freeze) { freeze.bFreeze = true; });
    equip(40);
    To<FreezeInventory>([](FreezeInventory& freeze) { freeze.bFreeze = false; });
    // The wearer now answers that it cannot equip. The freeze is lifted before this, so the two
    // reasons are tried one at a time, though one look at the trace covers both.
    canEquip = false;
    equip(40);
    EXPECT_TRUE(Take().empty());
    canEquip = true;

    // The missing object is made unworn, its use requirements asked, then it is worn.
    uiLines.clear();
    equip(40);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"load 40 1003 equip 0 subkey 400", "40 CheckUseRequirements by 1 for 40 type 0",
                                        "40 ChangeObjectWorldState 1", "40 HideItem 0", "40 EquipItem",
                                        "40 ItemEquipped 1 by 1"}));
    EXPECT_EQ(Worn(), "hair=40");
    // Worn already: nothing.
    equip(40);
    EXPECT_TRUE(Take().empty());

    // Refused by its requirements: the wearer is told the response, and nothing is worn.
    equip(43);
    // The response 2 comes from the item's spec, passes through the inventory and reaches the
    // wearer unchanged. The trace ends there, so no equip command followed.
    EXPECT_EQ(Take(), (std::vector<std::string>{"43 CheckUseRequirements by 1 for 43 type 0",
                                                "wearer UseItemRequirementsResponse 2"}));
    // Not fit to wear: the reason as a tooltip.
    uiLines.clear();
    equip(44);
    EXPECT_EQ(Lines("ToggleTooltip").size(), 1u);
    EXPECT_NE(Lines("ToggleTooltip")[0].find("Too heavy"), std::string::npos) << Lines("ToggleTooltip")[0];
    EXPECT_NE(Lines("ToggleTooltip")[0].find("5000"), std::string::npos) << Lines("ToggleTooltip")[0];
    // Checked after both refusals, so it covers items 43 and 44 together.
    EXPECT_EQ(Worn(), "hair=40");

    // An item that binds on equip is bound once worn.
    EXPECT_EQ(inventory->FindItem(45).bound, 0);
    equip(45);
    EXPECT_EQ(Worn(), "hair=40 special_r=45");
    EXPECT_EQ(inventory->FindItem(45).bound, 1);

    // Taking off: the server's items stay, the client's go.
    trace.clear();
    const auto unequip = [this](KYNOBJID id)
    { To<UnEquipInventory>([id](UnEquipInventory& off) { off.itemtounequip = id; }); };
    // The server may still put on an item of an equippable template while the mode is on, and that
    // is how 41 gets worn although the player's own request for it was ignored.
    ServerWears(41);
    EXPECT_EQ(Worn(), "chest=41 hair=40 special_r=45");
    unequip(41);
    To<FreezeInventory>([](FreezeInventory& freeze) { freeze.bFreeze = true; });
    unequip(40);
    To<FreezeInventory>([](FreezeInventory& freeze) { freeze.bFreeze = false; });
    // One look covers two refusals: 41 because it belongs to the server, and 40 because the
    // inventory is frozen.
    EXPECT_EQ(Take("UnEquipItem"), std::vector<std::string>{});
    unequip(40);
    EXPECT_EQ(Take("UnEquipItem"), std::vector<std::string>{"40 UnEquipItem"});
    EXPECT_EQ(Worn(), "chest=41 special_r=45");
}

TEST_F(InventoryEquipment, ClientEquipModeOffWearsExactlyTheServersItemsAgain)
{
    Start();
    Define(40, Hand(u"hair"));
    Define(41, Hand(u"special_r"));
    ItemSpec chest = Hand(u"chest");
    chest.templateID = kEquippable;
    Define(42, chest);
    Define(43, Hand(u"hat"));
    ItemSpec keep = Hand(u"back");
    // This template keeps its object after being taken off, which lets the case compare it with
    // 40, whose object is deleted.
    keep.templateID = kKeepAlive;
    Define(44, keep);
    ServerWears(40);
    ServerWears(41);
    ServerWears(44);
    To<ClientEquipModeWasChanged>([](ClientEquipModeWasChanged& mode) { mode.bEnabled = true; });
    // Switching the mode on changes nothing worn; the client begins with the items the server had
    // put on.
    EXPECT_EQ(Worn(), "back=44 hair=40 special_r=41");

    // The client takes off two items and puts one on; the server puts on an equippable one, which both
    // views hold.
    To<UnEquipInventory>([](UnEquipInventory& off) { off.itemtounequip = 40; });
    To<UnEquipInventory>([](UnEquipInventory& off) { off.itemtounequip = 44; });
    To<EquipInventory>([](EquipInventory& on) { on.itemtoequip = 43; });
    ServerWears(42);
    EXPECT_EQ(Worn(), "chest=42 hat=43 special_r=41");
    EXPECT_EQ(Worn(inventory->GetEquipped()), Worn());
    RunFrame(0.1f);
    // Only the kept-alive item keeps its object.
    EXPECT_EQ(deleted, std::vector<KYNOBJID>{40});
    trace.clear();

    To<ClientEquipModeWasChanged>([](ClientEquipModeWasChanged& mode) { mode.bEnabled = false; });
    EXPECT_FALSE(inventory->IsClientEquipMode());
    // The result is the server's list: 40 and 44, which the client had taken off, come back, 43
    // goes, and 42 stays because the server put it on during the mode.
    EXPECT_EQ(Worn(), "back=44 chest=42 hair=40 special_r=41");
    // Taken once and searched three times below, since a second Take would find the trace empty.
    const std::vector<std::string> restored = Take();
    EXPECT_EQ(Only(restored, "UnEquipItem"), std::vector<std::string>{"43 UnEquipItem"});
    // Items 41 and 42 are worn in both views and get no command. Item 40's object was deleted and
    // is made again by the loader, while 44 still has its own.
    EXPECT_EQ(Only(restored, "EquipItem"), (std::vector<std::string>{"40 EquipItem", "44 EquipItem"}));
    // Out of client equip mode no world state changes are asked for.
    EXPECT_TRUE(Only(restored, "ChangeObjectWorldState").empty());
    // Switching to the mode it has changes nothing.
    To<ClientEquipModeWasChanged>([](ClientEquipModeWasChanged& mode) { mode.bEnabled = false; });
    EXPECT_TRUE(Take().empty());
}

TEST_F(InventoryEquipment, WornItemsFollowTheirWearersVisibilityAndAnswerForTheirTemplates)
{
    // Not the local player, because visibility is passed to items that render late only for other
    // players; the next test covers the local one.
    Start(false);
    Define(40, Hand(u"hair"));
    Define(41, Hand(u"special_r"));
    Define(42, Hand(u"hat"));
    ServerWears(40);
    ServerWears(41);
    trace.clear();
    To<SetVisible>(
        [](SetVisible& visible)
        {
            visible.visible = false;
            visible.fadeTime = 1.0f;
        });
    // They fade in their own default time, whatever the wearer's.
    EXPECT_EQ(Take(), (std::vector<std::string>{"40 SetVisible 0 0.1", "41 SetVisible 0 0.1"}));

    // Another player's item that renders late takes the wearer's visibility; an item not worn does not.
    wearerVisible = false;
    for (KYNOBJID child : {41, 42})
    {
        To<ChildRenderComponentReady>([child](ChildRenderComponentReady& ready) { ready.childID = child; });
    }
    EXPECT_EQ(Take(), std::vector<std::string>{"41 SetVisible 0 0.1"});

    const auto equipped = [this](ZIM templateID)
    {
        return Ask<GetIsItemEquippedByZIM>([templateID](GetIsItemEquippedByZIM& ask) { ask.ItemID = templateID; })
            ->msg.bEquipped;
    };
    // Items 40 and 41 share this template, and one worn item of a template is enough for a yes. No
    // item of the other template is defined here.
    EXPECT_TRUE(equipped(kPlain));
    EXPECT_FALSE(equipped(kEquippable));

    // Equip transforms are kept on the item's record (the messages reach the component as the network
    // layer delivers them).
    SetItemEquipTransform set;
    // No record has this id, so the message is refused and nothing is stored; the same object is
    // then reused with a valid id.
    set.modelID = 99;
    EXPECT_FALSE(inventory->iSendMessage(set));
    set.modelID = 40;
    set.position = NiPoint3(1.0f, 2.0f, 3.0f);
    set.rotation = NiQuaternion(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(inventory->iSendMessage(set));
    EXPECT_EQ(inventory->FindItem(40).hasEquipTransform, 1);
    GetItemEquipTransform get;
    get.modelID = 40;
    EXPECT_TRUE(inventory->iSendMessage(get));
    EXPECT_EQ(get.position, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(get.rotation, NiQuaternion(0.5f, 0.5f, 0.5f, 0.5f));
    get.modelID = 99;
    EXPECT_FALSE(inventory->iSendMessage(get));
}

TEST_F(InventoryEquipment, TheLocalPlayersItemsRenderingLateAreLeftAlone)
{
    Start(true);
    Define(40, Hand(u"hair"));
    ServerWears(40);
    trace.clear();
    // The same situation as for the other player above, an invisible wearer and a worn item
    // reporting late, but here the item must not be told.
    wearerVisible = false;
    To<ChildRenderComponentReady>([](ChildRenderComponentReady& ready) { ready.childID = 40; });
    EXPECT_TRUE(Take().empty());
}

// One item through the inventory on the engine stand-in: the server lists it, the real item component puts
// its node on the wearer at the item's offset with its world transform brought up to date, and takes it off.
TEST_F(InventoryEquipment, OnTheEngineStandInTheWornItemsNodeHangsAtItsOffsetOnTheWearer)
{
    constexpr KYNOBJID kSword = 50;
    LoadGameData("items.xml");
    // The real item component runs under this state machine. It is a global, so the end of the
    // test puts a plain one back; a check that returns early in between would leave it to the
    // tests that follow.
    GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
    Start();
    NiNodePtr wearerNode = new NiNode();
    wearerNode->SetTranslate(10.0f, 0.0f, 0.0f);
    NiNodePtr swordNode = new NiNode();
    // The test hangs the sword under the wearer itself, because the wearer's probe only writes
    // AttachItem down and attaches nothing. The update gives the nodes their world transforms
    // before the item is worn.
    wearerNode->AttachChild(swordNode);
    wearerNode->Update(0.0f);
    Synch(0, {Item(kSword, 3001)});

    auto object = Make(kSword, 0, 3001);
    TestComponent& render = AddComponent(*object, "render");
    static const GetNode getNode;
    render.Listen(getNode);
    // Plays the render component, from which the item component gets its node.
    render.onHandle = [&swordNode](TestComponent&, GameMessageBase& message)
    {
        static_cast<GetNode&>(message).rnode = swordNode;
        return true;
    };
    KYNTranslator translator;
    auto owned = std::make_unique<KYNItemComponent>(301, kPlayer, false, false, &table, &translator);
    // The reference is taken before ownership moves to the object. It stays valid because only the
    // pointer moves, and it may be used as long as the object lives.
    KYNItemComponent& sword = *owned;
    object->AddComponent(std::move(owned));
    object->StartComponent(&sword);
    Enter(std::move(object));
    trace.clear();

    // The three-argument form takes a subkey, so the zero is typed as uint64_t; the flags of the
    // four-argument form are not meant here.
    inventory->EquipmentUpdate(kSword, 3001, uint64_t(0));
    EXPECT_EQ(Worn(), "special_r=50");
    EXPECT_TRUE(sword.IsEquipped());
    EXPECT_FALSE(sword.IsHidden());
    // The real component handles HideItem, EquipItem and the other commands itself, so the
    // wearer's line is the only one in the trace.
    EXPECT_EQ(Take(), std::vector<std::string>{"wearer AttachItem special_r 50"});
    EXPECT_NEAR(swordNode->GetTranslate().z, 0.3f, 1e-6f);
    NiQuaternion local;
    local.FromRotation(swordNode->GetRotate());
    // A quaternion and its negative describe the same rotation, so the sign of the dot product
    // says nothing; an absolute value of 1 means the two rotations agree.
    EXPECT_NEAR(std::fabs(NiQuaternion::Dot(local, sword.GetOffsetRotation())), 1.0f, 1e-5f);
    // The wearer stands at x = 10 and is not rotated, so the item's offset of 0.1 simply adds up
    // to 10.1. The test does not update the nodes again after the wearing, so the value shows that
    // this happened on the way.
    EXPECT_NEAR(swordNode->GetWorldTranslate().x, 10.1f, 1e-5f);

    inventory->EquipmentUpdate(kSword, 3001, false, false);
    EXPECT_EQ(Worn(), "");
    EXPECT_FALSE(sword.IsEquipped());
    EXPECT_EQ(Take(), (std::vector<std::string>{"wearer DetachItem special_r 50",
                                                "wearer NotifyAppearanceChanged equip-off"}));
    // Must happen inside the test: the item component was given a pointer to the local translator
    // and the render probe refers to the local node, and both are gone once the body ends. It also
    // comes before the state machine is replaced.
    DeleteAllObjects();
    GetKYNMainStateMachine() = std::make_unique<StateMachine>();
}
} // namespace
