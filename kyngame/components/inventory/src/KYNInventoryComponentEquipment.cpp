/*
 * Puts a character's items on and takes them off, keeps the views of what is worn in step, and
 * answers messages about worn items. Requests by id pass the checks in EquipItemByID or
 * UnEquipItemByID, then go through EquipmentUpdate, which hands over to EquipWorker or
 * UnequipWorker. An item without an object is loaded first and comes back through
 * msgPostLoadEquip. mEquippedServer and mEquippedClient map a location to an item; in client equip
 * mode they may differ, and SwitchClientEquipMode settles the differences when the mode ends.
 * mWeaponsHidden is shared by ShowWeapons and both workers.
 */
#include "kyngame/components/inventory/KYNInventoryComponent.h"

#include "kyngame/KYNGameObject.h"

#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/ClientEquipModeWasChanged.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/EquipItem.h"
#include "gamemessages/GetIsItemEquippedByZIM.h"
#include "gamemessages/GetItemEquipTransform.h"
#include "gamemessages/GetItemSlot.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/GetZIM.h"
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
#include "gamemessages/UseItemRequirementsResponse.h"

#include <set>
#include <vector>

namespace
{
// These names are compared with the location an item reports through GetItemSlot and serve as keys
// of the equipped views, so spelling and case must match exactly.
constexpr const char16_t* kLeftHand = u"special_l";
constexpr const char16_t* kRightHand = u"special_r";
constexpr const char16_t* kExtraSlot = u"Extra_1";

// Copies the ids out of a view, so a caller can send messages or change equipment in a loop
// without walking the map that changes. An item listed at two locations appears once.
std::set<KYNOBJID> WornIDs(const TMapEquipped& equipped)
{
    std::set<KYNOBJID> ids;
    for (const auto& entry : equipped)
    {
        ids.insert(entry.second.id);
    }
    return ids;
}

// Takes the entry at the location out of a view when it holds the item.
void EraseIfHolding(TMapEquipped& equipped, const std::u16string& location, KYNOBJID itemID)
{
    // The id check protects another item's entry: if item 9 has the location by now, taking off
    // item 7 leaves the entry for 9 in place.
    const auto found = equipped.find(location);
    if (found != equipped.end() && found->second.id == itemID)
    {
        equipped.erase(found);
    }
}
} // namespace

bool KYNInventoryComponent::IsWeaponSlot(const std::u16string& location)
{
    return location == kLeftHand || location == kRightHand;
}

// Equips by id for a caller that brings the subkey itself; the other overload can only read it
// from the bag record. With templateID -1 no load is started.
void KYNInventoryComponent::EquipmentUpdate(KYNOBJID itemID, ZIM templateID, uint64_t subkey)
{
    if (!ObjectExists(itemID) && templateID != -1)
    {
        LoadObjectForInvItem(itemID, templateID, subkey, true);
    }
    EquipmentUpdate(itemID, templateID, true, false);
}

void KYNInventoryComponent::EquipmentUpdate(KYNOBJID itemID, ZIM templateID, bool equip, bool immediate)
{
    // Read before any load, so a call that starts one still ends at the check below, and the equip
    // itself is left to the later PostLoadEquip.
    const bool exists = ObjectExists(itemID);
    if (templateID == kExtraSlotTemplate && !equip)
    {
        // Taking off kExtraSlotTemplate also takes off whatever the server view lists at Extra_1.
        // UnEquipItemByID applies its own checks, so this has an effect only in client equip mode
        // and while not frozen.
        const auto extra = mEquippedServer.find(kExtraSlot);
        if (extra != mEquippedServer.end())
        {
            UnEquipItemByID(extra->second.id);
        }
    }
    const InventoryItem* record = FindRecord(itemID);
    if (!exists && templateID != -1 && equip)
    {
        LoadObjectForInvItem(itemID, templateID, record != nullptr ? record->subkey : 0, true);
    }
    // A new object announces itself with PostLoadEquip once loaded, which brings the item here again.
    if (!exists)
    {
        return;
    }
    // For templates that are not equippable, client equip mode sets the object's world state here,
    // before the worker runs: attached when put on, inventory when taken off.
    if (mClientEquipMode && !IsEquippableTemplate(templateID))
    {
        ChangeObjectWorldState state;
        state.newState = equip ? WorldState::WORLDSTATE_ATTACHED : WorldState::WORLDSTATE_INVENTORY;
        SendTo(itemID, state);
    }
    if (equip)
    {
        EquipWorker(itemID, templateID, immediate);
    }
    else
    {
        UnequipWorker(itemID, templateID, immediate);
    }
}

void KYNInventoryComponent::UnequipWorker(KYNOBJID itemID, ZIM templateID, bool immediate)
{
    // The location is needed at the end to find the view entry, so it is asked for while the item
    // is still on.
    GetItemSlot slot;
    SendTo(itemID, slot);
    const std::u16string location = slot.equipslot;
    UnEquipItem unequip;
    // Weapons that are hidden come off at once, whatever the caller asked for.
    unequip.bImmediate = immediate || (IsWeaponSlot(location) && mWeaponsHidden);
    SendTo(itemID, unequip);
    NotifyAppearanceChangedMsg changed;
    changed.param = "equip-off";
    SendToOwner(changed);
    int32_t bag = 0;
    const InventoryItem* record = FindRecord(itemID, &bag);
    if (IsLocalPlayer() && record != nullptr)
    {
        UpdateItemInUI(*record, bag, false, 0, nullptr, true);
    }
    // The object goes when its item comes off, unless the bag record has a keep-alive template. A
    // worn item that has already left the bags has no record; RemoveItem spared its object, and it
    // is given up here.
    if (record == nullptr || !IsKeepAliveTemplate(record->templateID))
    {
        PostDeleteObject(itemID);
    }
    ItemEquipped told;
    told.bIsEquipped = false;
    told.playerID = OwnerID();
    SendTo(itemID, told);
    EraseIfHolding(EquippedMap(), location, itemID);
    // In client equip mode the server view follows only for equippable templates. Other items
    // change the client's side alone, which is how the two views come to differ.
    if (mClientEquipMode && IsEquippableTemplate(templateID))
    {
        EraseIfHolding(mEquippedServer, location, itemID);
    }
}

// Puts on an item whose object exists. The object itself is asked whether it is worn, so a
// repeated call ends early without a second entry or further messages.
void KYNInventoryComponent::EquipWorker(KYNOBJID itemID, ZIM templateID, bool immediate)
{
    IsItemEquipped worn;
    SendTo(itemID, worn);
    if (worn.bIsEquipped)
    {
        return;
    }
    GetItemSlot slot;
    SendTo(itemID, slot);
    const std::u16string location = slot.equipslot;
    bool hide = IsWeaponSlot(location) && mWeaponsHidden;
    // Drawing a weapon by choice shows the hidden ones again; one put on at once stays hidden with them.
    if (hide && !immediate)
    {
        // ShowWeapons clears mWeaponsHidden and unhides what the hands already hold, so the new
        // weapon has to be shown along with them.
        hide = false;
        ShowWeapons(true);
        ShowAttack attack;
        SendToOwner(attack);
    }
    HideItem hidden;
    hidden.hide = hide;
    SendTo(itemID, hidden);
    EquipItem put;
    put.bImmediate = immediate;
    SendTo(itemID, put);
    int32_t bag = 0;
    const InventoryItem* record = FindRecord(itemID, &bag);
    if (IsLocalPlayer() && record != nullptr)
    {
        UpdateItemInUI(*record, bag, true, 0, nullptr, true);
    }
    // Must run before the emplace below, which leaves an existing entry untouched. With item 7 at
    // special_r and item 9 coming in, 7 is unequipped and its entry erased, then 9 is added;
    // without this step the map would still list 7.
    HandleOtherItemsOnEquip(itemID, location, slot.bTwoHanded, immediate);
    // Only the id is filled in. Code that needs the template of a worn item asks its object or the
    // bag record.
    InventoryItem entry;
    entry.id = itemID;
    EquippedMap().emplace(location, entry);
    if (mClientEquipMode && IsEquippableTemplate(templateID))
    {
        mEquippedServer.emplace(location, entry);
    }
    ItemEquipped told;
    told.bIsEquipped = true;
    told.playerID = OwnerID();
    SendTo(itemID, told);
}

// Takes off an item that has to make room. It calls EquipmentUpdate directly, so the frozen and
// mode checks of UnEquipItemByID do not apply to such a swap.
void KYNInventoryComponent::UnequipWorn(KYNOBJID itemID, bool immediate)
{
    GetZIM zim;
    SendTo(itemID, zim);
    EquipmentUpdate(itemID, zim.objtemplate, false, immediate);
}

// Clears the locations that cannot stay occupied next to the new item: its own, both hands for
// Extra_1, and Extra_1 for a hand. The other hand is emptied when either item is two-handed. A
// two-handed item going to special_r thus removes a shield from special_l, while a one-handed one
// leaves it unless the shield's own slot answer has bTwoHanded set.
void KYNInventoryComponent::HandleOtherItemsOnEquip(KYNOBJID itemID, const std::u16string& location,
                                                    bool twoHanded, bool immediate)
{
    // Each look goes to the map again: every unequip changes it.
    const auto wornAt = [this](const std::u16string& at) -> KYNOBJID
    {
        const auto found = EquippedMap().find(at);
        return found != EquippedMap().end() ? found->second.id : 0;
    };
    if (const KYNOBJID there = wornAt(location); there != 0)
    {
        // The item already holds its location, so no other item has to move.
        if (there == itemID)
        {
            return;
        }
        UnequipWorn(there, immediate);
    }
    if (location == kExtraSlot)
    {
        for (const char16_t* hand : {kRightHand, kLeftHand})
        {
            if (const KYNOBJID held = wornAt(hand); held != 0)
            {
                UnequipWorn(held, immediate);
            }
        }
        return;
    }
    // A location other than the hands and Extra_1 conflicts only with itself, and that was dealt
    // with above.
    if (!IsWeaponSlot(location))
    {
        return;
    }
    if (const KYNOBJID extra = wornAt(kExtraSlot); extra != 0)
    {
        UnequipWorn(extra, immediate);
    }
    if (const KYNOBJID other = wornAt(location == kRightHand ? kLeftHand : kRightHand); other != 0)
    {
        GetItemSlot slot;
        SendTo(other, slot);
        if (twoHanded || slot.bTwoHanded)
        {
            UnequipWorn(other, immediate);
        }
    }
}

// Handles only client equip mode and items whose template is not equippable; an unknown or already
// worn item is ignored. The stun, use requirement and equippable checks follow in turn, and the
// first refusal ends the call.
void KYNInventoryComponent::EquipItemByID(KYNOBJID itemID)
{
    if (mFrozen)
    {
        return;
    }
    const InventoryItem* found = FindEquipRecord(itemID);
    if (found == nullptr || !mClientEquipMode || IsEquippableTemplate(found->templateID) ||
        IsEquipped(itemID))
    {
        return;
    }
    // A copy, because the load and the messages below could change the bags and leave the pointer
    // dangling.
    const InventoryItem record = *found;
    GetStunned stunned;
    // Only an answer with bCanEquip false stops the equip; an owner that does not answer counts as
    // able.
    if (SendToOwner(stunned) && !stunned.bCanEquip)
    {
        return;
    }
    if (!ObjectExists(itemID))
    {
        LoadObjectForInvItem(itemID, record.templateID, record.subkey, false);
    }
    CheckUseRequirements use;
    use.objIDUser = OwnerID();
    use.objIDObjectForUse = itemID;
    use.useType = CheckUseRequirementsUseType::USE_DIRECT;
    SendTo(itemID, use);
    if (!use.bCanUse)
    {
        UseItemRequirementsResponse response;
        response.eUseResponse = use.eUseResponse;
        SendToOwner(response);
        return;
    }
    IsItemEquippable equippable;
    SendTo(itemID, equippable);
    if (!equippable.check)
    {
        if (!equippable.FailedReason.empty())
        {
            ShowTooltip(equippable.FailedReason, 5000);
        }
        return;
    }
    GetZIM zim;
    if (!SendTo(itemID, zim))
    {
        return;
    }
    EquipmentUpdate(itemID, zim.objtemplate, true, false);
    if (record.bindOnEquip != 0)
    {
        // Looked up again, since the mark has to land in the stored record and not in the copy
        // taken earlier.
        if (InventoryItem* held = FindRecord(itemID); held != nullptr)
        {
            held->bound = 1;
        }
    }
}

void KYNInventoryComponent::UnEquipItemByID(KYNOBJID itemID)
{
    if (mFrozen || !mClientEquipMode)
    {
        return;
    }
    const InventoryItem* record = FindEquipRecord(itemID);
    // An item without a record passes this check, so something worn that has already left the bags
    // can still be taken off.
    if (record != nullptr && IsEquippableTemplate(record->templateID))
    {
        return;
    }
    if (!IsEquipped(itemID))
    {
        return;
    }
    GetZIM zim;
    if (SendTo(itemID, zim))
    {
        EquipmentUpdate(itemID, zim.objtemplate, false, false);
    }
}

void KYNInventoryComponent::ShowWeapons(bool show)
{
    if (!EquippedMap().empty())
    {
        for (const char16_t* hand : {kLeftHand, kRightHand})
        {
            const auto held = EquippedMap().find(hand);
            if (held != EquippedMap().end())
            {
                HideItem hide;
                hide.hide = !show;
                SendTo(held->second.id, hide);
            }
        }
    }
    // Set even when the hands are empty, because the workers read it for weapons that are put on
    // or taken off later.
    mWeaponsHidden = !show;
}

void KYNInventoryComponent::SwitchClientEquipMode(bool enabled)
{
    if (mClientEquipMode == enabled)
    {
        return;
    }
    // The flag changes before the updates at the end, so they run by the rules of the new mode.
    mClientEquipMode = enabled;
    if (enabled)
    {
        mEquippedClient = mEquippedServer;
        return;
    }
    // Both lists are taken first: each change below changes the views.
    const std::set<KYNOBJID> client = WornIDs(mEquippedClient);
    const std::set<KYNOBJID> server = WornIDs(mEquippedServer);
    // Only differences are applied. With 1 and 2 in the client view and 2 and 3 in the server
    // view, 1 comes off, 3 goes on and 2 is left alone.
    std::vector<KYNOBJID> takeOff;
    std::vector<KYNOBJID> putOn;
    for (KYNOBJID id : client)
    {
        if (server.count(id) == 0)
        {
            takeOff.push_back(id);
        }
    }
    for (KYNOBJID id : server)
    {
        if (client.count(id) == 0)
        {
            putOn.push_back(id);
        }
    }
    // Removals go first, so items only the client wore are gone before the server's go on. The
    // template comes from the bag record, so ids without one are skipped.
    for (const auto& [ids, equip] : {std::pair{&takeOff, false}, std::pair{&putOn, true}})
    {
        for (KYNOBJID id : *ids)
        {
            if (const InventoryItem* record = FindRecord(id); record != nullptr)
            {
                EquipmentUpdate(id, record->templateID, equip, false);
            }
        }
    }
}

bool KYNInventoryComponent::IsTemplateEquipped(ZIM templateID) const
{
    for (const auto& entry : GetEquipped())
    {
        // Entries made by EquipWorker carry no template, so each worn object is asked; one that
        // does not answer counts as no match.
        GetZIM zim;
        if (SendTo(entry.second.id, zim) && zim.objtemplate == templateID)
        {
            return true;
        }
    }
    return false;
}

bool KYNInventoryComponent::msgEquipInventory(GameMessageBase& message)
{
    EquipItemByID(static_cast<EquipInventory&>(message).itemtoequip);
    // The result says that the message was handled; it is true even when EquipItemByID refused the
    // item.
    return true;
}

bool KYNInventoryComponent::msgUnEquipInventory(GameMessageBase& message)
{
    UnEquipItemByID(static_cast<UnEquipInventory&>(message).itemtounequip);
    return true;
}

bool KYNInventoryComponent::msgPostLoadEquip(GameMessageBase& message)
{
    const auto& loaded = static_cast<PostLoadEquip&>(message);
    // Second half of a load begun for equipping: once the object exists, the same call gets past
    // the existence check and reaches EquipWorker.
    EquipmentUpdate(loaded.itemID, loaded.templateID, true, loaded.bImmediate);
    return true;
}

bool KYNInventoryComponent::msgGetIsItemEquippedByZIM(GameMessageBase& message)
{
    auto& asked = static_cast<GetIsItemEquippedByZIM&>(message);
    // ItemID is compared with templates here, not with object ids.
    asked.bEquipped = IsTemplateEquipped(asked.ItemID);
    return true;
}

bool KYNInventoryComponent::msgSetItemEquipTransform(GameMessageBase& message)
{
    const auto& set = static_cast<SetItemEquipTransform&>(message);
    InventoryItem* record = FindRecord(static_cast<KYNOBJID>(set.modelID));
    if (record == nullptr)
    {
        return false;
    }
    record->hasEquipTransform = 1;
    record->equipPosition[0] = set.position.x;
    record->equipPosition[1] = set.position.y;
    record->equipPosition[2] = set.position.z;
    // The rotation is stored with w first. msgGetItemEquipTransform reads the four values in the
    // same order, so the two must change together.
    record->equipRotation[0] = set.rotation.m_fW;
    record->equipRotation[1] = set.rotation.m_fX;
    record->equipRotation[2] = set.rotation.m_fY;
    record->equipRotation[3] = set.rotation.m_fZ;
    return true;
}

bool KYNInventoryComponent::msgGetItemEquipTransform(GameMessageBase& message)
{
    auto& get = static_cast<GetItemEquipTransform&>(message);
    const InventoryItem* record = FindRecord(static_cast<KYNOBJID>(get.modelID));
    if (record == nullptr)
    {
        return false;
    }
    get.position = NiPoint3(record->equipPosition[0], record->equipPosition[1], record->equipPosition[2]);
    get.rotation = NiQuaternion(record->equipRotation[0], record->equipRotation[1], record->equipRotation[2],
                                record->equipRotation[3]);
    return true;
}

bool KYNInventoryComponent::msgChildRenderComponentReady(GameMessageBase& message)
{
    const KYNOBJID child = static_cast<ChildRenderComponentReady&>(message).childID;
    // A worn child whose rendering becomes ready late may have missed the wearer's last
    // SetVisible, so it is given the current state. The local player's items and children that are
    // not worn are left as they are.
    if (IsLocalPlayer() || WornIDs(GetEquipped()).count(child) == 0)
    {
        return true;
    }
    GetVisible visible;
    SendToOwner(visible);
    SetVisible follow;
    follow.visible = visible.visible;
    SendTo(child, follow);
    return true;
}

bool KYNInventoryComponent::msgSetVisible(GameMessageBase& message)
{
    const auto& wearer = static_cast<SetVisible&>(message);
    for (KYNOBJID id : WornIDs(GetEquipped()))
    {
        // Worn items fade in the message's default time, not the wearer's.
        SetVisible follow;
        follow.visible = wearer.visible;
        SendTo(id, follow);
    }
    return true;
}

bool KYNInventoryComponent::msgClientEquipModeWasChanged(GameMessageBase& message)
{
    SwitchClientEquipMode(static_cast<ClientEquipModeWasChanged&>(message).bEnabled);
    return true;
}
