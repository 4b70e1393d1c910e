/*
 * Changes and checks the contents of the bags: adding, moving and removing items, planning whether
 * rewards fit, and turning a use request into the right message. mBags maps a bag number to its
 * items by id, and each record carries its own slot, so moving an item within a bag changes slots
 * and not keys. When counts go down, the UI is told while the record still exists, and emptied
 * stacks are erased afterwards. RemoveItem first consults the DeletionRestrictions rows unless
 * deletion is forced. CheckCanAddItems works on a copy, so its plan leaves the real bags as they
 * were.
 */
#include "kyngame/components/inventory/KYNInventoryComponent.h"

#include "InventoryData.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/inventory/DeletionRestrictionRecord.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/EquipInventory.h"
#include "gamemessages/IsItemEquippable.h"
#include "gamemessages/MissionNeedsZIM.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/MoveInventoryBatch.h"
#include "gamemessages/MoveItemInInventory.h"
#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/RequestUseItemOn.h"
#include "gamemessages/RequestUseItemOnTarget.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/UseNonEquipmentItem.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiPoint3.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace
{
// Or-ed into the flags of equip and unequip requests that the client settles alone, so other bits
// in the field are kept.
constexpr uint32_t kLocalOnlyFlag = 0x8000;

// The decimal numbers of a comma-separated list; pieces that are no number are left out.
std::vector<int32_t> ParseIDs(const std::u16string& text)
{
    std::vector<int32_t> ids;
    std::string piece;
    const auto flush = [&ids, &piece]
    {
        char* stop = nullptr;
        // strtol skips leading spaces and stops at the first character that does not belong to the
        // number, so "5, 7x,,abc" gives 5 and 7. When nothing could be read, stop stays at the
        // start and the piece is dropped.
        const long value = std::strtol(piece.c_str(), &stop, 10);
        if (stop != piece.c_str())
        {
            ids.push_back(static_cast<int32_t>(value));
        }
        piece.clear();
    };
    for (char16_t unit : text)
    {
        if (unit == u',')
        {
            flush();
        }
        else
        {
            // A unit outside ASCII becomes '?', which ends the number, instead of being cut down
            // to a byte that could pass for a digit.
            piece += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
    }
    // The last number has no comma behind it, so it is taken here.
    flush();
    return ids;
}

// Gives no value when the row is missing; the callers take that as no restriction and as no
// further rows to follow.
std::optional<DeletionRestrictionRecord> ReadRestriction(KYNInterfaceTable& table, int32_t row)
{
    const TMapTableColumns* columns = GameDataRow(&table, u"DeletionRestrictions", row);
    if (columns == nullptr)
    {
        return std::nullopt;
    }
    DeletionRestrictionRecord record;
    GetDBValueBool(columns, u"DeletionRestrictions", u"restricted", record.restricted);
    GetDBValueWString(columns, u"DeletionRestrictions", u"ids", record.ids);
    GetDBValueInt32(columns, u"DeletionRestrictions", u"checkType", record.checkType);
    return record;
}
} // namespace

// The value is a change, not a total: AddItemClientSync passes the count that came in, RemoveItem
// the negated count that went out.
void KYNInventoryComponent::ModifyBrickStatistic(int32_t value) const
{
    LevelGetCurrentZoneIDMsg zone;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
    ModifyPlayerZoneStatistic statistic;
    statistic.zoneID = zone.zoneID.mapID;
    statistic.statName = u"BricksCollected";
    statistic.statValue = value;
    statistic.bSet = false;
    SendToOwner(statistic);
}

// Enters an added item in one bag. A new id gets a record; a known id grows only if slot, template
// and subkey all agree. The count is the amount added, so a stack of 3 with count 2 becomes 5. An
// itemID of 0 or an unknown bag is ignored.
void KYNInventoryComponent::AddItemClientSync(KYNOBJID itemID, ZIM templateID, uint64_t subkey,
                                              uint32_t count, int32_t lootType,
                                              const NiPoint3& flyingLootPosition, int32_t bag, int32_t slot,
                                              bool showFlyingLoot)
{
    const auto items = mBags.find(bag);
    if (itemID == 0 || items == mBags.end())
    {
        return;
    }
    const auto found = items->second.find(itemID);
    if (found == items->second.end())
    {
        InventoryItem record;
        record.id = itemID;
        record.templateID = templateID;
        record.count = count;
        record.slot = static_cast<uint16_t>(slot);
        record.subkey = subkey;
        record.inventoryType = bag;
        items->second[itemID] = record;
        // A keep-alive template has an object while it lies in the bag and not just while worn;
        // UnequipWorker spares these objects for the same reason.
        if (IsKeepAliveTemplate(templateID) && !ObjectExists(itemID))
        {
            LoadObjectForInvItem(itemID, templateID, subkey, false);
        }
        UpdateItemInUI(record, bag, IsEquipped(itemID), lootType, &flyingLootPosition, showFlyingLoot);
    }
    else if (found->second.slot == static_cast<uint16_t>(slot) && found->second.templateID == templateID &&
             found->second.subkey == subkey)
    {
        found->second.count += count;
        UpdateItemInUI(found->second, bag, IsEquipped(itemID), lootType, &flyingLootPosition, showFlyingLoot);
    }
    else
    {
        GetKynLogger().LogF(3, u"Inventory might be out of sync with server");
        // Leaves before HandleFirsts and the brick statistic, since nothing was added to the bag.
        return;
    }
    HandleFirsts(templateID, itemID);
    if (IsLocalPlayer() && bag == kBrickBag)
    {
        ModifyBrickStatistic(static_cast<int32_t>(count));
    }
}

bool KYNInventoryComponent::msgMoveItemInInventory(GameMessageBase& message)
{
    const auto& move = static_cast<MoveItemInInventory&>(message);
    MoveItem(move.iObjID, move.slot, move.inventoryType);
    return true;
}

// Moves an item to a slot of the same bag and swaps it with the item already there, if there is
// one. An unknown bag or item changes nothing.
void KYNInventoryComponent::MoveItem(KYNOBJID itemID, int32_t slot, int32_t bag)
{
    const auto items = mBags.find(bag);
    if (items == mBags.end())
    {
        return;
    }
    int32_t target = slot;
    const auto filter = mFilters.find(bag);
    const bool filtered = filter != mFilters.end() && !filter->second.showAll;
    if (filtered && !filter->second.view.empty())
    {
        // The movie counts places of the filtered view; a place past its end follows the view's last item.
        const std::vector<ViewEntry>& view = filter->second.view;
        // With a view whose items sit in slots 2, 5 and 9, place 1 becomes slot 5, while place 3
        // or -1 becomes slot 10. With an empty view the given slot is used as it is.
        target = slot >= 0 && static_cast<size_t>(slot) < view.size() ? view[static_cast<size_t>(slot)].slot
                                                                      : view.back().slot + 1;
    }
    const auto moved = items->second.find(itemID);
    if (moved == items->second.end())
    {
        const std::u16string name = GetOwner() != nullptr ? GetOwner()->GetName() : std::u16string();
        GetKynLogger().LogF(4, u"Inventory move failure for %s on item %I64d", name.c_str(),
                            static_cast<int64_t>(itemID));
        return;
    }
    // Narrowed to the width of the stored slots first, so the search for an occupant and the final
    // assignment use the same value.
    const uint16_t targetSlot = static_cast<uint16_t>(target);
    InventoryItem* occupant = nullptr;
    for (auto& entry : items->second)
    {
        if (entry.first != itemID && entry.second.slot == targetSlot)
        {
            occupant = &entry.second;
            break;
        }
    }
    if (occupant != nullptr)
    {
        // The occupant takes the old slot before that is overwritten below. Moving A from slot 4
        // to slot 7, where B sits, leaves A in 7 and B in 4.
        occupant->slot = moved->second.slot;
    }
    moved->second.slot = targetSlot;
    // A move can shift the places of other items in a filtered view, so the view is refreshed as a
    // whole instead of updating one or two items.
    if (filtered)
    {
        RefreshFilteredView(bag);
        return;
    }
    if (occupant != nullptr)
    {
        UpdateItemInUI(*occupant, bag, IsEquipped(occupant->id), 0, nullptr, true);
    }
    UpdateItemInUI(moved->second, bag, IsEquipped(itemID), 0, nullptr, true);
}

bool KYNInventoryComponent::msgMoveInventoryBatch(GameMessageBase& message)
{
    OnMoveInventoryBatch(message);
    return true;
}

// Takes up to the requested number of one template and subkey out of the source bag, which is the
// only bag changed here. The message carries the result back: count goes in as the request and
// comes out as the number taken.
void KYNInventoryComponent::OnMoveInventoryBatch(GameMessageBase& message)
{
    auto& batch = static_cast<MoveInventoryBatch&>(message);
    const uint32_t requested = batch.count;
    // A partial batch can start with a single matching item. Otherwise the full number must be
    // there, or the method returns before any stack is touched.
    const uint32_t needed = batch.bAllowPartial ? 1 : requested;
    // Set to failure up front, so each early return reports no success and a count of 0.
    batch.bOutSuccess = false;
    batch.count = 0;
    const auto source = mBags.find(batch.srcBag);
    if (batch.moveZIM == -1 || requested == 0 || batch.srcBag == batch.dstBag || source == mBags.end() ||
        FindBag(batch.dstBag) == nullptr)
    {
        return;
    }
    if (CountItems(batch.srcBag, 0, batch.moveZIM, batch.moveSubkey) < needed)
    {
        return;
    }
    uint32_t remaining = requested;
    KYNOBJID start = batch.startObjectID;
    while (remaining > 0)
    {
        auto item = source->second.end();
        // The start object is used for the first pass only; clearing it sends later passes to the
        // search by template and subkey. A start object that is not in the bag ends the loop with
        // nothing taken.
        if (start != 0)
        {
            item = source->second.find(start);
            start = 0;
        }
        else
        {
            item = std::find_if(source->second.begin(), source->second.end(),
                                [&batch](const auto& entry) {
                                    return entry.second.templateID == batch.moveZIM &&
                                           entry.second.subkey == batch.moveSubkey;
                                });
        }
        if (item == source->second.end())
        {
            break;
        }
        // With 10 requested and stacks of 4 and 8, the first pass takes 4 and erases that stack,
        // the second takes 6 and leaves 2. A stack that keeps items means remaining is 0, so the
        // loop ends.
        const uint32_t take = std::min(item->second.count, remaining);
        item->second.count -= take;
        batch.count += take;
        remaining -= take;
        UpdateItemInUI(item->second, batch.srcBag, IsEquipped(item->first), 0, nullptr, true);
        if (item->second.count == 0)
        {
            // A worn item keeps its object after its stack is gone; UnequipWorker gives that
            // object up when the item comes off.
            if (!IsEquipped(item->first))
            {
                PostDeleteObject(item->first);
            }
            source->second.erase(item);
        }
        else if (take == 0)
        {
            break;
        }
    }
    // For a partial batch one item is enough to succeed; otherwise the number taken must equal the
    // request.
    batch.bOutSuccess = batch.bAllowPartial ? batch.count != 0 : batch.count == requested;
}

bool KYNInventoryComponent::msgRemoveItemFromInventory(GameMessageBase& message)
{
    RemoveItem(message);
    return true;
}

void KYNInventoryComponent::RemoveItem(GameMessageBase& message)
{
    auto& remove = static_cast<RemoveItemFromInventory&>(message);
    remove.bOutSuccess = false;
    // The item is named by id, or by template together with a count. Without bDeleteItem only the
    // form with an id and a count of 0 gets through, which takes the whole stack out but leaves
    // its object alive.
    if ((remove.iObjID == 0 && (remove.iObjTemplate == -1 || remove.iStackCount == 0)) ||
        (!remove.bDeleteItem && remove.iStackCount != 0))
    {
        return;
    }
    if (remove.eInvType != kAllBags && FindBag(remove.eInvType) == nullptr)
    {
        return;
    }
    if (!remove.forceDeletion && !CanRemoveItem(remove.iObjID, remove.iObjTemplate))
    {
        return;
    }
    const uint32_t available =
        CountItems(remove.eInvType, remove.iObjID, remove.iObjTemplate, remove.iSubkey);
    // An id with count 0 means all of it: for a stack of 12 the count becomes 12, and the sender
    // can read that number from the message afterwards.
    if (remove.iObjID != 0 && remove.iStackCount == 0)
    {
        remove.iStackCount = available;
    }
    // Too few items means none are taken, so a request for 7 with 5 available leaves the bags
    // alone.
    if (available < remove.iStackCount)
    {
        return;
    }
    uint32_t remaining = remove.iStackCount;
    // The search terms are copied because the loop writes the found template and subkey back into
    // the message.
    const KYNOBJID byID = remove.iObjID;
    const ZIM byTemplate = remove.iObjTemplate;
    const uint64_t bySubkey = remove.iSubkey;
    std::vector<KYNOBJID> erased;
    for (auto& [bag, items] : mBags)
    {
        if (remaining == 0)
        {
            break;
        }
        if (remove.eInvType != kAllBags && bag != remove.eInvType)
        {
            continue;
        }
        std::vector<KYNOBJID> emptied;
        for (auto& [id, item] : items)
        {
            if (remaining == 0)
            {
                break;
            }
            const bool matches =
                byID != 0 ? id == byID : item.templateID == byTemplate && item.subkey == bySubkey;
            if (!matches)
            {
                continue;
            }
            // Tells the sender which template and subkey the id stood for.
            if (byID != 0)
            {
                remove.iObjTemplate = item.templateID;
                remove.iSubkey = item.subkey;
            }
            // A property goes only once the player confirmed it.
            if (item.templateID == kPropertyTemplate && !remove.bConfirmed)
            {
                return;
            }
            // Removing 7 from stacks of 5 and 4 empties the first and leaves 2 in the second.
            const uint32_t take = std::min(remaining, item.count);
            item.count -= take;
            remaining -= take;
            UpdateItemInUI(item, bag, IsEquipped(id), 0, nullptr, true);
            if (item.count == 0)
            {
                // Only noted here, because erasing an entry inside the range loop would invalidate
                // the iterator it stands on.
                emptied.push_back(id);
            }
        }
        for (KYNOBJID id : emptied)
        {
            items.erase(id);
            erased.push_back(id);
        }
    }
    for (KYNOBJID id : erased)
    {
        // Objects are given up only after the walk over the bags is finished, and a worn item
        // keeps its object until it is taken off.
        if (remove.bDeleteItem && !IsEquipped(id))
        {
            PostDeleteObject(id);
        }
    }
    // Counts only removals that name the brick bag itself; a removal from kAllBags leaves the
    // statistic unchanged.
    if (IsLocalPlayer() && remove.eInvType == kBrickBag)
    {
        ModifyBrickStatistic(-static_cast<int32_t>(remove.iStackCount));
    }
    remove.bOutSuccess = remaining == 0;
}

// True means the item may go. A template without an ItemComponent row is logged and allowed, so
// missing data does not lock an item in the bag.
bool KYNInventoryComponent::CanRemoveItem(KYNOBJID itemID, ZIM templateID) const
{
    const InventoryData::Row row = InventoryData::ItemComponentRow(Table(), templateID);
    if (row == nullptr)
    {
        GetKynLogger().LogF(4, u"no ZIM found for %d in KYNInventoryComponent::CanRemoveItem", templateID);
        return true;
    }
    int32_t restriction = 0;
    GetDBValueInt32(row.get(), u"ItemComponent", u"delResIndex", restriction);
    return TestDeletionRestriction(itemID, restriction);
}

// Walks depth first through the rows that a row names and stops at the first one met a second
// time, which it returns in repeated. The caller puts the starting row into visited. Each step
// down adds a new row to that set, so the walk ends even when rows point at each other.
bool KYNInventoryComponent::HasCycle(int32_t row, std::set<int32_t>& visited, int32_t& repeated) const
{
    const std::optional<DeletionRestrictionRecord> record = ReadRestriction(Table(), row);
    if (!record.has_value() || (record->checkType != 2 && record->checkType != 3))
    {
        return false;
    }
    for (int32_t named : ParseIDs(record->ids))
    {
        const std::optional<DeletionRestrictionRecord> next = ReadRestriction(Table(), named);
        // Only check types 2 and 3 list other rows in ids; for the remaining types the numbers are
        // templates or zones and must not be followed as rows.
        if (!next.has_value() || (next->checkType != 2 && next->checkType != 3))
        {
            continue;
        }
        if (!visited.insert(named).second)
        {
            repeated = named;
            return true;
        }
        if (HasCycle(named, visited, repeated))
        {
            return true;
        }
    }
    return false;
}

// Decides whether one restriction row lets the item go. A missing row, one not marked restricted,
// and one with empty or unreadable ids all allow it, so only a row with usable data can hold an
// item back. What ids means depends on checkType: templates for 0 and 1, other rows for 2 and 3,
// zones for 4.
bool KYNInventoryComponent::TestDeletionRestriction(KYNOBJID itemID, int32_t row) const
{
    const std::optional<DeletionRestrictionRecord> record = ReadRestriction(Table(), row);
    if (!record.has_value() || !record->restricted)
    {
        return true;
    }
    if (record->ids.empty())
    {
        GetKynLogger().LogF(4, u"no affected ZIMs assigned for row %d in DeletionRestrictions table", row);
        return true;
    }
    const std::vector<int32_t> ids = ParseIDs(record->ids);
    if (ids.empty())
    {
        GetKynLogger().LogF(4, u"Bad/invalid ids assigned to row %d in DeletionRestrictions table", row);
        return true;
    }
    const auto otherItemHas = [this, itemID](int32_t templateID)
    {
        for (const auto& [bag, items] : mBags)
        {
            for (const auto& [id, item] : items)
            {
                // The item being removed does not count for itself: if it is the only one of its
                // template, that template is treated as absent. The stack count plays no part.
                if (id != itemID && item.templateID == templateID)
                {
                    return true;
                }
            }
        }
        return false;
    };
    switch (record->checkType)
    {
    case 0:
        // With ids "100,200", type 0 needs another item of either template, while type 1 below
        // needs one of each.
        return std::any_of(ids.begin(), ids.end(), otherItemHas);
    case 1:
        return std::all_of(ids.begin(), ids.end(), otherItemHas);
    case 2:
    case 3:
    {
        // The check has to come before the recursion below, which would not end on rows that lead
        // back to themselves.
        std::set<int32_t> visited{row};
        int32_t repeated = -1;
        if (HasCycle(row, visited, repeated))
        {
            GetKynLogger().LogF(4, u"Row %d in DeletionRestrictions table is self-recursive on row %d", row,
                                repeated);
            return true;
        }
        const auto allows = [this, itemID](int32_t named) { return TestDeletionRestriction(itemID, named); };
        // A row of type 2 with ids "11,12" allows removal if row 11 or row 12 does; type 3 needs
        // both. A named row that does not exist counts as allowing.
        return record->checkType == 2 ? std::any_of(ids.begin(), ids.end(), allows)
                                      : std::all_of(ids.begin(), ids.end(), allows);
    }
    case 4:
    {
        LevelGetCurrentZoneIDMsg zone;
        if (!Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE))
        {
            GetKynLogger().LogF(4, u"Unable to retrieve zone ID for DeletionRestriction test");
            return true;
        }
        // Allowed only while the current zone is one of the listed ids.
        return std::find(ids.begin(), ids.end(), static_cast<int32_t>(zone.zoneID.mapID)) != ids.end();
    }
    default:
        return true;
    }
}

// Plans where rewards would go without changing the component. canAdd receives one entry per stack
// touched and cannotAdd what finds no place, so one reward can appear in both. Neither list is
// cleared first, and the result is true only if cannotAdd is empty at the end, so entries already
// in it make the check fail.
bool KYNInventoryComponent::CheckCanAddItems(const std::vector<ItemReward>& rewards,
                                             const std::map<int32_t, int64_t>& bagIncrease,
                                             std::vector<ItemReward>& canAdd,
                                             std::vector<ItemReward>& cannotAdd) const
{
    std::array<int64_t, kBagCount> capacity{};
    for (int32_t bag = 0; bag < kBagCount; ++bag)
    {
        capacity[bag] = mCapacities[bag];
    }
    // Capacity that arrives together with the rewards counts at once: an increase of 10 under key
    // 4 lets bag 0 hold 10 more stacks in this check. Keys other than 4 and 5 have no effect.
    for (const auto& [key, value] : bagIncrease)
    {
        if (key == 4)
        {
            capacity[0] += value;
        }
        else if (key == 5)
        {
            capacity[5] += value;
        }
    }
    // Rewards are placed in this copy one after another, so each sees the slots and stack space
    // used by those before it.
    std::map<int32_t, Bag> bags = mBags;
    for (const ItemReward& reward : rewards)
    {
        // A reward with bag 0 names no bag of its own, so the bag is looked up from its template.
        const int32_t bag = reward.bag != 0 ? reward.bag : GetInventoryType(reward.templateID);
        const auto copy = bags.find(bag);
        if (copy == bags.end() || !IsValidBag(bag) ||
            (reward.itemID != 0 && copy->second.count(reward.itemID) != 0))
        {
            cannotAdd.push_back(reward);
            continue;
        }
        const ItemInfo info = LookupItemInfo(reward.templateID);
        if (info.itemType == 18)
        {
            MissionNeedsZIM needs;
            needs.itemZIM = reward.templateID;
            if (!SendToOwner(needs))
            {
                // A reward the owner does not want is dropped without an entry in either list, so
                // it does not make the whole check fail.
                continue;
            }
        }
        uint32_t left = reward.count;
        if (info.isUnique)
        {
            if (CountItems(kAllBags, 0, reward.templateID, reward.subkey) != 0)
            {
                cannotAdd.push_back(reward);
                continue;
            }
            // A unique item is granted once: a reward of 3 becomes 1, and the surplus is not
            // reported in cannotAdd.
            left = 1;
        }
        Bag& items = copy->second;
        for (auto& [id, item] : items)
        {
            if (left == 0)
            {
                break;
            }
            // Skipping full stacks also keeps the unsigned subtraction below from wrapping around.
            if (item.templateID != reward.templateID || item.subkey != reward.subkey ||
                item.count >= info.stackSize)
            {
                continue;
            }
            // With a stack size of 10, a stack of 7 and a reward of 5, the stack takes 3 and the
            // other 2 go on to a new stack.
            const uint32_t add = std::min(left, info.stackSize - item.count);
            item.count += add;
            left -= add;
            canAdd.push_back({reward.templateID, add, bag, reward.extra, id, item.slot, reward.subkey});
        }
        bool first = true;
        while (left > 0)
        {
            // Capacity counts stacks, not single items, so filling existing stacks above works
            // even in a full bag. Each new stack enlarges the copy, which brings the loop to this
            // limit if the reward does not run out first.
            if (static_cast<int64_t>(items.size()) >= capacity[bag])
            {
                cannotAdd.push_back(
                    {reward.templateID, left, bag, reward.extra, reward.itemID, -1, reward.subkey});
                break;
            }
            // Finds the lowest free slot. Slots 0, 1 and 3 in use give 2; with 0, 1 and 2 in use
            // there is no gap, find returns the end, and the result is 3. An empty bag gives 0.
            std::vector<bool> used;
            for (const auto& entry : items)
            {
                if (entry.second.slot >= used.size())
                {
                    used.resize(entry.second.slot + 1u, false);
                }
                used[entry.second.slot] = true;
            }
            const auto free = std::find(used.begin(), used.end(), false);
            const int32_t slot = static_cast<int32_t>(free - used.begin());
            const uint32_t take = std::min(left, info.stackSize);
            left -= take;
            // Only the first new stack can carry the reward's own item id; an id stands for one
            // stack, so further ones are listed with 0.
            const KYNOBJID id = first ? reward.itemID : 0;
            first = false;
            canAdd.push_back({reward.templateID, take, bag, reward.extra, id, slot, reward.subkey});
            // A new item is keyed in the copy by an id of its own, which only the check uses.
            KYNOBJID key = id;
            if (key == 0)
            {
                KYNGetNewObjectIDMsg newID;
                newID.kind = 0;
                Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
                key = newID.newID;
                // Counts down until the key is neither 0 nor in use, so the new stack cannot
                // overwrite another entry of the copy.
                while (key == 0 || items.count(key) != 0)
                {
                    --key;
                }
            }
            InventoryItem stack;
            stack.id = key;
            stack.templateID = reward.templateID;
            stack.count = take;
            stack.slot = static_cast<uint16_t>(slot);
            stack.subkey = reward.subkey;
            // Entering the stack in the copy marks its slot as used and raises the size for the
            // next round of the loop and for later rewards.
            items[key] = stack;
        }
    }
    return cannotAdd.empty();
}

bool KYNInventoryComponent::msgRequestUseItemOn(GameMessageBase& message)
{
    const auto& use = static_cast<RequestUseItemOn&>(message);
    // Use on another object is passed on as its own message. A target of 0 or the owner itself
    // means the item is used on the player, which the rest of the method handles.
    if (use.targetObject != 0 && use.targetObject != OwnerID())
    {
        RequestUseItemOnTarget target;
        target.itemToUse = use.itemToUse;
        target.itemZIM = use.itemZIM;
        target.targetObject = use.targetObject;
        target.targetPosition = use.targetPosition;
        SendToOwner(target);
        return true;
    }
    const InventoryItem record = FindItem(use.itemToUse);
    // The bag record decides the template if there is one; the value from the message is used only
    // for an item that is not found.
    const ZIM templateID = record.id != 0 ? record.templateID : use.itemZIM;
    bool equipment = false;
    // An existing object answers for itself. Without one the game data decides, and a template
    // with an equipLocation counts as equipment.
    if (ObjectExists(use.itemToUse))
    {
        IsItemEquippable equippable;
        equipment = SendTo(use.itemToUse, equippable) && equippable.check;
    }
    else
    {
        std::u16string location;
        const InventoryData::Row row = InventoryData::ItemComponentRow(Table(), templateID);
        GetDBValueWString(row.get(), u"ItemComponent", u"equipLocation", location);
        equipment = !location.empty();
    }
    if (!equipment)
    {
        UseNonEquipmentItem nonEquipment;
        nonEquipment.itemToUse = use.itemToUse;
        SendToOwner(nonEquipment);
        return true;
    }
    // In client equip mode the client wears what has no equippable component without asking the server.
    const bool localOnly = mClientEquipMode && !IsEquippableTemplate(templateID);
    // Using equipment works as a switch: a worn item is asked to come off, any other to go on.
    if (IsEquipped(use.itemToUse))
    {
        UnEquipInventory unequip;
        unequip.itemtounequip = use.itemToUse;
        if (localOnly)
        {
            unequip.flags |= kLocalOnlyFlag;
        }
        SendToOwner(unequip);
    }
    else
    {
        EquipInventory equip;
        equip.itemtoequip = use.itemToUse;
        if (localOnly)
        {
            equip.flags |= kLocalOnlyFlag;
        }
        SendToOwner(equip);
    }
    return true;
}
