/*
 * Keeps an object's items in numbered bags and answers the messages that ask about, add to or
 * resize them. Records come in by two roads, LoadConfigData and InventorySynch, while worn items
 * arrive in the replica, which ReadReplica checks and ApplyReplica compares with what is already
 * worn. mSynchState tells how far each bag's contents can be relied on, and several queries start
 * a request when a bag is not there yet. Items are records here; their game objects are separate,
 * loaded through the resource manager and deleted with this component.
 */
#include "kyngame/components/inventory/KYNInventoryComponent.h"

#include "InventoryData.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "gamemessages/AddItemToInventory.h"
#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/AddNewItemToInventory.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/ClientEquipModeWasChanged.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/FindInventoryItem.h"
#include "gamemessages/FreezeInventory.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetEquippedItemType.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetInvItemCount.h"
#include "gamemessages/GetInventoryFilter.h"
#include "gamemessages/GetInventoryGroups.h"
#include "gamemessages/GetInventoryItemInSlot.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/GetInventorySize.h"
#include "gamemessages/GetIsItemEquippedByZIM.h"
#include "gamemessages/GetItemEquipTransform.h"
#include "gamemessages/GetItemInfo.h"
#include "gamemessages/GetMyPropertiesInThisZone.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/HideEquipedWeapon.h"
#include "gamemessages/InventoryRefreshItemDetails.h"
#include "gamemessages/InventorySynch.h"
#include "gamemessages/ModerationNotifyClient.h"
#include "gamemessages/MoveInventoryBatch.h"
#include "gamemessages/MoveItemInInventory.h"
#include "gamemessages/NotifyClientB3ModelReady.h"
#include "gamemessages/PickupItem.h"
#include "gamemessages/PostLoadEquip.h"
#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/ReportInven.h"
#include "gamemessages/RequestInventorySynch.h"
#include "gamemessages/RequestUseItemOn.h"
#include "gamemessages/ServerPickup.h"
#include "gamemessages/SetInventoryFilter.h"
#include "gamemessages/SetInventorySize.h"
#include "gamemessages/SetItemEquipTransform.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/UnHideEquipedWeapon.h"
#include "gamemessages/UpdateInventoryGroup.h"
#include "gamemessages/UpdateInventoryGroupContents.h"
#include "gamemessages/UseItemRequirementsResponse.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5025.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

#include <cstdlib>

namespace
{
constexpr float kDeletePriority = 1.0f;

// Fills a number into a key pattern: inventory[%d].ID with 3 gives inventory[3].ID.
std::u16string Key(const char16_t* format, int32_t n)
{
    return KynFormat(format, n);
}

std::u16string Key(const char16_t* format, int32_t bag, int32_t index)
{
    return KynFormat(format, bag, index);
}

// "1 2 3": each piece between single spaces that starts with a decimal number.
std::set<int32_t> ParseTemplateList(const std::string& text)
{
    std::set<int32_t> templates;
    size_t start = 0;
    // The loop also runs when start equals the length, which handles an empty text or a trailing
    // space as one empty piece. After the last piece start is one past the length and the loop
    // ends.
    while (start <= text.size())
    {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const std::string piece = text.substr(start, end - start);
        char* stop = nullptr;
        const long value = std::strtol(piece.c_str(), &stop, 10);
        // If strtol read no digits, the piece is skipped; otherwise the number at its front
        // counts. So "12 x 7abc" gives 7 and 12, and the empty piece between two spaces gives
        // nothing.
        if (stop != piece.c_str())
        {
            templates.insert(static_cast<int32_t>(value));
        }
        start = end + 1;
    }
    return templates;
}

// The reverse of ParseTemplateList. The set is ordered and free of duplicates, so 40 and 12 are
// written as "12 40" whatever order they came in.
std::string JoinTemplates(const std::set<int32_t>& templates)
{
    std::string text;
    for (int32_t templateID : templates)
    {
        if (!text.empty())
        {
            text += ' ';
        }
        text += std::to_string(templateID);
    }
    return text;
}

// A nonzero item id decides alone, and template and subkey are then not looked at. With id 0 both
// template and subkey must agree, so a search with subkey 0 does not find items of the same
// template that carry another subkey.
bool BagMatches(const InventoryItem& item, KYNOBJID itemID, ZIM templateID, uint64_t subkey)
{
    return itemID != 0 ? item.id == itemID : item.templateID == templateID && item.subkey == subkey;
}
} // namespace

// The messages in the order Startup registers them (a null handler: answered by iSendMessage). The two of
// the local player's model notices come last of the 42; the two the dropped loot and the freeze need follow.
struct KYNInventoryComponent::Registrations
{
    static const MessageRegistration<KYNInventoryComponent> rows[];
    static const MessageRegistration<KYNInventoryComponent> localPlayerRows[];
    static const MessageRegistration<KYNInventoryComponent> lastRows[];
};

const MessageRegistration<KYNInventoryComponent> KYNInventoryComponent::Registrations::rows[] = {
    {&MessagePrototype<PickupItem>, nullptr},
    {&MessagePrototype<GetInventorySize>, nullptr},
    {&MessagePrototype<SetInventorySize>, nullptr},
    {&MessagePrototype<HideEquipedWeapon>, nullptr},
    {&MessagePrototype<UnHideEquipedWeapon>, nullptr},
    {&MessagePrototype<CanPickup>, nullptr},
    {&MessagePrototype<GetEquippedItems>, nullptr},
    {&MessagePrototype<GetEquippedItemType>, nullptr},
    {&MessagePrototype<GetItemInfo>, nullptr},
    {&MessagePrototype<GetInventoryList>, &KYNInventoryComponent::msgGetInventoryList},
    {&MessagePrototype<FindInventoryItem>, &KYNInventoryComponent::msgFindInventoryItem},
    {&MessagePrototype<GetConfigData>, &KYNInventoryComponent::msgGetConfigData},
    {&MessagePrototype<MoveItemInInventory>, &KYNInventoryComponent::msgMoveItemInInventory},
    {&MessagePrototype<MoveInventoryBatch>, &KYNInventoryComponent::msgMoveInventoryBatch},
    {&MessagePrototype<GetInventoryItemInSlot>, &KYNInventoryComponent::msgGetInventoryItemInSlot},
    {&MessagePrototype<RemoveItemFromInventory>, &KYNInventoryComponent::msgRemoveItemFromInventory},
    {&MessagePrototype<EquipInventory>, &KYNInventoryComponent::msgEquipInventory},
    {&MessagePrototype<UnEquipInventory>, &KYNInventoryComponent::msgUnEquipInventory},
    {&MessagePrototype<GetInvItemCount>, &KYNInventoryComponent::msgGetInvItemCount},
    {&MessagePrototype<AddedtoWorld>, &KYNInventoryComponent::msgAddedtoWorld},
    {&MessagePrototype<GetMyPropertiesInThisZone>, &KYNInventoryComponent::msgGetMyPropertiesInThisZone},
    {&MessagePrototype<GetIsItemEquippedByZIM>, &KYNInventoryComponent::msgGetIsItemEquippedByZIM},
    {&MessagePrototype<RequestUseItemOn>, &KYNInventoryComponent::msgRequestUseItemOn},
    {&MessagePrototype<SetItemEquipTransform>, &KYNInventoryComponent::msgSetItemEquipTransform},
    {&MessagePrototype<SetInventoryFilter>, &KYNInventoryComponent::msgSetInventoryFilter},
    {&MessagePrototype<GetInventoryFilter>, &KYNInventoryComponent::msgGetInventoryFilter},
    {&MessagePrototype<GetInventoryGroups>, &KYNInventoryComponent::msgGetInventoryGroups},
    {&MessagePrototype<UpdateInventoryGroup>, &KYNInventoryComponent::msgUpdateInventoryGroup},
    {&MessagePrototype<UpdateInventoryGroupContents>,
     &KYNInventoryComponent::msgUpdateInventoryGroupContents},
    {&MessagePrototype<GetObjectReportInfo>, &KYNInventoryComponent::msgGetObjectReportInfo},
    {&MessagePrototype<ReportInven>, &KYNInventoryComponent::msgReportInven},
    {&MessagePrototype<InventorySynch>, &KYNInventoryComponent::msgInventorySynch},
    {&MessagePrototype<PostLoadEquip>, &KYNInventoryComponent::msgPostLoadEquip},
    {&MessagePrototype<ModerationNotifyClient>, &KYNInventoryComponent::msgModerationNotifyClient},
    {&MessagePrototype<UseItemRequirementsResponse>, &KYNInventoryComponent::msgUseItemRequirementsResponse},
    {&MessagePrototype<AddItemToInventoryClientSync>, nullptr},
    {&MessagePrototype<ChildRenderComponentReady>, &KYNInventoryComponent::msgChildRenderComponentReady},
    {&MessagePrototype<SetVisible>, &KYNInventoryComponent::msgSetVisible},
    {&MessagePrototype<ClientEquipModeWasChanged>, &KYNInventoryComponent::msgClientEquipModeWasChanged},
    {&MessagePrototype<GetItemEquipTransform>, &KYNInventoryComponent::msgGetItemEquipTransform},
};

const MessageRegistration<KYNInventoryComponent> KYNInventoryComponent::Registrations::localPlayerRows[] = {
    {&MessagePrototype<NotifyClientB3ModelReady>, &KYNInventoryComponent::msgNotifyClientB3ModelReady},
    {&MessagePrototype<InventoryRefreshItemDetails>, &KYNInventoryComponent::msgInventoryRefreshItemDetails},
};

const MessageRegistration<KYNInventoryComponent> KYNInventoryComponent::Registrations::lastRows[] = {
    {&MessagePrototype<::AddNewItemToInventory>, nullptr},
    {&MessagePrototype<FreezeInventory>, nullptr},
};

// Lists the message ids of the three tables in the order Startup goes through them. The local
// player's rows are included here for every object, though Startup registers them just for the
// local player.
std::vector<int32_t> KYNInventoryComponent::RegistrationOrder()
{
    std::vector<int32_t> ids = RegisteredMessageIDs(Registrations::rows);
    for (const std::vector<int32_t>& more : {RegisteredMessageIDs(Registrations::localPlayerRows),
                                             RegisteredMessageIDs(Registrations::lastRows)})
    {
        ids.insert(ids.end(), more.begin(), more.end());
    }
    return ids;
}

const char* KYNInventoryComponent::BagReportName(int32_t bag)
{
    // The array is sized by kBagCount, so raising that constant without adding a name here would
    // leave a null pointer at the end, which the range check below would let through.
    static const char* const names[kBagCount] = {"Backpack", "Bank",         "Other",  "Quest",
                                                 "Other",    "Model",        "Module", "B3 Behavior",
                                                 "Property", "Brick In Use", "Vendor", "Other"};
    return IsValidBag(bag) ? names[bag] : "Other";
}

// msgGetConfigData leaves out sizes equal to these, and LoadConfigData then keeps what the
// constructor set. Changing a number here therefore also changes the size of bags saved without
// one.
uint16_t KYNInventoryComponent::DefaultCapacity(int32_t bag)
{
    return bag == 2 || bag == 9 ? 2000 : 20;
}

// The result becomes part of a UI message name in UpdateInventorySize: bag 5 leads to
// "SetBrikBagSize". The spelling has to stay in step with the UI.
const char* KYNInventoryComponent::BagPanel(int32_t bag)
{
    switch (bag)
    {
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
        return "BrikBag";
    case 8:
    case 10:
        return "Vendor";
    default:
        return "Backpack";
    }
}

// Items of these templates get a game object as soon as a synch lists them, even while they are
// not worn; see msgInventorySynch.
bool KYNInventoryComponent::IsKeepAliveTemplate(ZIM templateID)
{
    switch (templateID)
    {
    case 12:
    case 2290:
    case 3188:
    case 3972:
    case 6416:
    case 6662:
    case 8092:
        return true;
    default:
        return false;
    }
}

KYNInventoryComponent::KYNInventoryComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
    for (int32_t bag = 0; bag < kBagCount; ++bag)
    {
        mCapacities[bag] = DefaultCapacity(bag);
        // Indexing creates the empty bag. It must be there from the start, because LoadConfigData
        // stops at a bag number that has no entry in mBags.
        mBags[bag];
    }
}

// The item objects go with the inventory, both those in bags and those worn according to the
// replica. The deletions are posted through the interface table, which may be needed after the
// owner has gone.
KYNInventoryComponent::~KYNInventoryComponent()
{
    for (const auto& [bag, items] : mBags)
    {
        for (const auto& entry : items)
        {
            PostDeleteObject(entry.first);
        }
    }
    for (const auto& entry : mEquippedServer)
    {
        PostDeleteObject(entry.second.id);
    }
    // Startup registers the services for the local player alone, so the flag keeps this from
    // undoing a registration that was not made.
    if (mServicesRegistered)
    {
        UnregisterServices();
    }
}

KYNInterfaceTable& KYNInventoryComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

bool KYNInventoryComponent::IsLocalPlayer() const
{
    return GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
}

// Gives 0 without an owner, and messages built then carry 0 as the player or spawner id.
KYNOBJID KYNInventoryComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// The return value of the send is itself the answer; nothing is read back from the message.
bool KYNInventoryComponent::ObjectExists(KYNOBJID id) const
{
    KYNObjectExistsMsg exists;
    exists.objectID = id;
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE);
}

// If nobody answers for the template, it counts as not having the component.
bool KYNInventoryComponent::TemplateHasComponent(ZIM templateID, int32_t componentType) const
{
    KYNMsg5025 components;
    components.templateID = templateID;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &components, KYN_MSG_SITE))
    {
        return false;
    }
    return components.components.count(componentType) != 0;
}

// Delivers the caller's own message to another object, so reply fields can be read from it
// afterwards. False means that nobody took it, and the reply fields should then not be relied on.
bool KYNInventoryComponent::SendTo(KYNOBJID target, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(target, message);
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

bool KYNInventoryComponent::SendToOwner(GameMessageBase& message) const
{
    return GetOwner() != nullptr && GetOwner()->iSendMessage(message) != 0;
}

// Posted and not sent, with the table taking over the message, so the object is not torn down in
// the middle of the caller's loop.
void KYNInventoryComponent::PostDeleteObject(KYNOBJID id) const
{
    auto deletion = std::make_unique<DeleteObjectMsg>();
    deletion->objectID = id;
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(deletion), KYN_MSG_SITE);
}

void KYNInventoryComponent::SendUI(const char* name, GFxValue&& args) const
{
    UISendMessage send;
    send.name.SetString(name);
    send.args = std::move(args);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
}

// Moves a bag from kNeverRequested to kRequested, and msgInventorySynch later moves it to
// kSynched. GetInventoryList reads the middle state to avoid asking twice. An invalid number is
// still sent to the owner, but must not be used as an index into mSynchState.
void KYNInventoryComponent::RequestSynch(int32_t bag)
{
    RequestInventorySynch request;
    request.inventoryType = bag;
    SendToOwner(request);
    if (IsValidBag(bag))
    {
        mSynchState[bag] = kRequested;
    }
}

// Looks up without indexing, because indexing mBags with an unknown number would quietly create a
// new bag. Callers have to handle null.
const KYNInventoryComponent::Bag* KYNInventoryComponent::FindBag(int32_t bag) const
{
    const auto found = mBags.find(bag);
    return found != mBags.end() ? &found->second : nullptr;
}

void KYNInventoryComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // The table is kept so that the destructor reaches the interfaces after the owner went.
    if (mTable == nullptr)
    {
        mTable = &Table();
    }
    RegisterMessages(*this, Registrations::rows);
    // The local player's rows go in between the two other tables, which keeps the order that
    // RegistrationOrder reports. The services follow once the message handlers are in place.
    if (IsLocalPlayer())
    {
        RegisterMessages(*this, Registrations::localPlayerRows);
    }
    RegisterMessages(*this, Registrations::lastRows);
    if (IsLocalPlayer())
    {
        RegisterServices();
    }
}

bool KYNInventoryComponent::LoadDataFromTemplate(bool)
{
    return false;
}

void KYNInventoryComponent::PrepareConfigData(KynNameValue&) {}

void KYNInventoryComponent::Run(uint32_t, float) {}

// Maps the item type of a template to the bag it belongs in: type 1 goes to bag 2, type 10 to bag
// 7 and type 19 to bag 5. Types without a case of their own, including the starting value 0, go to
// the backpack, bag 0.
int32_t KYNInventoryComponent::GetInventoryType(ZIM templateID) const
{
    int32_t itemType = 0;
    const InventoryData::Row row = InventoryData::ItemComponentRow(Table(), templateID);
    GetDBValueInt32(row.get(), u"ItemComponent", u"itemType", itemType);
    switch (itemType)
    {
    case 1:
        return 2;
    case 10:
        return 7;
    case 11:
        return 8;
    case 12:
    case 19:
    case 21:
        return 5;
    default:
        return 0;
    }
}

// A template without an item row returns the untouched defaults of ItemInfo, so callers cannot
// tell a missing row from one that holds the same values.
KYNInventoryComponent::ItemInfo KYNInventoryComponent::LookupItemInfo(ZIM templateID) const
{
    ItemInfo info;
    const InventoryData::Row row = InventoryData::ItemComponentRow(Table(), templateID);
    if (row == nullptr)
    {
        return info;
    }
    GetDBValueInt32(row.get(), u"ItemComponent", u"itemType", info.itemType);
    GetDBValueBool(row.get(), u"ItemComponent", u"isUnique", info.isUnique);
    int32_t stackSize = 0;
    GetDBValueInt32(row.get(), u"ItemComponent", u"stackSize", stackSize);
    // A stack size of zero or less means no limit and is turned into the largest 32-bit number, so
    // callers can compare counts with it directly: 10 stays 10, while 0 becomes 4294967295.
    info.stackSize = stackSize > 0 ? static_cast<uint32_t>(stackSize) : 0xFFFFFFFFu;
    return info;
}

// Asks the resource manager to create the game object behind an item record, using the record's id
// so that later messages to that id reach it. The config data tells the new object who owns it and
// whether it starts out worn.
void KYNInventoryComponent::LoadObjectForInvItem(KYNOBJID itemID, ZIM templateID, uint64_t subkey,
                                                 bool equip) const
{
    ResMgrLoadObjectMsg load;
    load.objectID = itemID;
    load.spawnerID = OwnerID();
    load.templateID = templateID;
    load.configData.SetUInt64(u"owner", OwnerID());
    load.configData.SetBool(u"equip", equip);
    load.configData.SetBool(u"inInventory", true);
    load.configData.SetInt32(u"objectWorldState", equip ? 1 : 2);
    // The key is written for a real subkey alone, so the loaded object can take its absence as
    // having none.
    if (subkey != 0)
    {
        load.configData.SetUInt64(u"subkey", subkey);
    }
    if (IsLocalPlayer())
    {
        load.configData.SetBool(u"disable_lod", true);
    }
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

// Searches the bags for an item id and, if the caller wants it, also reports the bag number. The
// pointer leads into the bag itself, so it must not be kept across an InventorySynch, which clears
// that bag.
InventoryItem* KYNInventoryComponent::FindRecord(KYNOBJID itemID, int32_t* bag)
{
    for (auto& [number, items] : mBags)
    {
        const auto found = items.find(itemID);
        if (found != items.end())
        {
            if (bag != nullptr)
            {
                *bag = number;
            }
            return &found->second;
        }
    }
    return nullptr;
}

// Like FindRecord, but limited to the bags in kEquipBags. An item lying in another bag is not
// found here even though its record exists.
const InventoryItem* KYNInventoryComponent::FindEquipRecord(KYNOBJID itemID) const
{
    for (int32_t bag : kEquipBags)
    {
        const Bag* items = FindBag(bag);
        if (items == nullptr)
        {
            continue;
        }
        const auto found = items->find(itemID);
        if (found != items->end())
        {
            return &found->second;
        }
    }
    return nullptr;
}

// Returns a copy, which stays valid when the bag changes. If no bag has the id, a default item
// comes back, so the caller has to look at its fields to notice.
InventoryItem KYNInventoryComponent::FindItem(KYNOBJID itemID) const
{
    for (const auto& [bag, items] : mBags)
    {
        const auto found = items.find(itemID);
        if (found != items.end())
        {
            return found->second;
        }
    }
    return InventoryItem{};
}

// The worn items are keyed by slot, so finding one by its id means walking through them.
bool KYNInventoryComponent::IsEquipped(KYNOBJID itemID) const
{
    for (const auto& entry : GetEquipped())
    {
        if (entry.second.id == itemID)
        {
            return true;
        }
    }
    return false;
}

// Adds up stack sizes and not records: stacks of 3 and 5 count as 8. With kAllBags the bag filter
// is off, and BagMatches decides whether the id or the template with its subkey is compared.
uint32_t KYNInventoryComponent::CountItems(int32_t bag, KYNOBJID itemID, ZIM templateID,
                                           uint64_t subkey) const
{
    uint64_t total = 0;
    for (const auto& [number, items] : mBags)
    {
        if (bag != kAllBags && number != bag)
        {
            continue;
        }
        for (const auto& entry : items)
        {
            if (BagMatches(entry.second, itemID, templateID, subkey))
            {
                total += entry.second.count;
            }
        }
    }
    // The sum is kept in 64 bits and capped on return, since two stacks of 3000000000 would wrap
    // round in 32 bits; here they give 4294967295.
    return static_cast<uint32_t>(std::min<uint64_t>(total, 0xFFFFFFFFu));
}

// Answers the messages whose table row has no handler of its own and passes unknown ones to the
// base class. For most cases true just means handled, but for CanPickup and SetInventorySize the
// return value carries the result.
bool KYNInventoryComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case PickupItem::kID:
    {
        // Turns the pickup round: the loot object gets a ServerPickup with this owner's id, checks
        // it, and for an item comes back with AddNewItemToInventory. The message counts as handled
        // even if the loot is already gone.
        ServerPickup pickup;
        pickup.playerID = OwnerID();
        SendTo(static_cast<PickupItem&>(message).lootObjectID, pickup);
        return true;
    }
    case GetInventorySize::kID:
    {
        auto& get = static_cast<GetInventorySize&>(message);
        // An invalid bag number leaves the size as the sender set it, but the message still counts
        // as handled.
        if (IsValidBag(get.inventoryType))
        {
            get.size = mCapacities[get.inventoryType];
        }
        return true;
    }
    case SetInventorySize::kID:
    {
        const auto& set = static_cast<SetInventorySize&>(message);
        return UpdateInventorySize(set.inventoryType, set.size);
    }
    case HideEquipedWeapon::kID:
        ShowWeapons(false);
        return true;
    case UnHideEquipedWeapon::kID:
        ShowWeapons(true);
        return true;
    case CanPickup::kID:
    {
        auto& can = static_cast<CanPickup&>(message);
        // The result goes back as the return value of the send, and this is what the dropped loot
        // reads to learn whether there is room.
        return CheckCanAddItems(can.items, can.invBagIncrease, can.outItemsCanAdd, can.outItemsCannotAdd);
    }
    case GetEquippedItems::kID:
        static_cast<GetEquippedItems&>(message).equippedList = GetEquipped();
        return true;
    case GetEquippedItemType::kID:
    {
        auto& type = static_cast<GetEquippedItemType&>(message);
        // The template is asked of the worn item's object and not taken from a record. An empty
        // slot, or an object that does not answer, leaves zimID as the sender set it.
        const auto found = GetEquipped().find(type.slot);
        if (found != GetEquipped().end())
        {
            GetZIM zim;
            if (SendTo(found->second.id, zim))
            {
                type.zimID = zim.objtemplate;
            }
        }
        return true;
    }
    case GetItemInfo::kID:
    {
        auto& get = static_cast<GetItemInfo&>(message);
        const ItemInfo info = LookupItemInfo(get.itemZIM);
        get.outItemType = info.itemType;
        get.outIsUnique = info.isUnique;
        get.outStackSize = info.stackSize;
        return true;
    }
    case AddItemToInventoryClientSync::kID:
    {
        const auto& add = static_cast<AddItemToInventoryClientSync&>(message);
        AddItemClientSync(add.newObjID, add.iObjTemplate, add.iSubkey, add.itemCount, add.lootType,
                          add.ni3FlyingLootPosit, add.invType, add.slotID, add.showFlyingLoot);
        return true;
    }
    case ::AddNewItemToInventory::kID:
        OnAddNewItemToInventory(message);
        return true;
    case FreezeInventory::kID:
        mFrozen = static_cast<FreezeInventory&>(message).bFreeze;
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// Adds an item that has no object id yet. It fetches a new id, sends the owner an
// AddItemToInventory with the same details, and copies the outcome back into the first message,
// where the sender reads it.
void KYNInventoryComponent::OnAddNewItemToInventory(GameMessageBase& message)
{
    auto& addNew = static_cast<::AddNewItemToInventory&>(message);
    KYNGetNewObjectIDMsg newID;
    // Ids with any of their top five bits set are this client's own.
    newID.kind = (OwnerID() >> 59) != 0 ? 2 : 1;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    ::AddItemToInventory add;
    add.eLootTypeSource = addNew.eLootTypeSource;
    add.iLootTypeSourceID = addNew.iLootTypeSourceID;
    add.iObjID = newID.newID;
    add.iObjTemplate = addNew.iObjTemplate;
    add.iSubkey = addNew.iSubkey;
    add.invType = addNew.invType;
    add.itemCount = addNew.itemCount;
    add.lootType = addNew.lootType;
    add.ni3FlyingLootPosit = addNew.ni3FlyingLootPosit;
    add.showFlyingLoot = addNew.showFlyingLoot;
    SendToOwner(add);
    // The new id is reported even if the item was refused, so senders must go by wasAdded. The
    // dropped loot does that before it deletes itself.
    addNew.newObjID = add.iObjID;
    addNew.wasAdded = add.wasAdded;
}

bool KYNInventoryComponent::UpdateInventorySize(int32_t bag, int32_t size)
{
    if (!IsValidBag(bag))
    {
        return false;
    }
    // Capacities are kept in 16 bits and larger numbers lose their upper part: 65540 becomes 4 and
    // -1 becomes 65535. The UI below is told the stored number, not the one asked for.
    mCapacities[bag] = static_cast<uint16_t>(static_cast<uint32_t>(size) & 0xFFFFu);
    if (IsLocalPlayer())
    {
        GFxValue args;
        args.GetOrCreateMember("size").SetNumber(mCapacities[bag]);
        args.GetOrCreateMember("invType").SetNumber(bag);
        // The panel name is built into the message name, so bag 0 sends "SetBackpackSize" and bag
        // 2 "SetBrikBagSize". The bag number goes along because several bags share a panel.
        SendUI((std::string("Set") + BagPanel(bag) + "Size").c_str(), std::move(args));
    }
    return true;
}

// Fills sizes, items and groups from saved keys. Items and groups are each numbered from 0 without
// gaps, and reading stops at the first missing number. A bad entry ends its own list but not the
// whole load, so groups are read even if the items broke off.
bool KYNInventoryComponent::LoadConfigData(const KynNameValue& configData)
{
    // The older form keys its items by bag and index; they are copied to the flat keys with one counter.
    KynNameValue converted;
    const bool older = configData.GetInt32(u"V") == 1;
    if (older)
    {
        // The whole set is copied first, so the bag sizes and groups, which are read from the
        // converted data further down, are still there.
        converted = configData;
        int32_t n = 0;
        for (int32_t bag = 0; bag < kBagCount; ++bag)
        {
            // The index restarts for each bag while n runs on. Two items in bag 0 and one in bag 1
            // become flat numbers 0, 1 and 2, and the bag number moves into the type key.
            for (int32_t index = 0; configData.HasKey(Key(u"inventory[%d][%d].ID", bag, index)); ++index, ++n)
            {
                converted.SetUInt64(Key(u"inventory[%d].ID", n),
                                    configData.GetUInt64(Key(u"inventory[%d][%d].ID", bag, index)));
                converted.SetInt32(Key(u"inventory[%d].zim", n),
                                   configData.GetInt32(Key(u"inventory[%d][%d].zim", bag, index)));
                converted.SetInt32(Key(u"inventory[%d].num", n),
                                   configData.GetInt32(Key(u"inventory[%d][%d].num", bag, index)));
                converted.SetInt32(Key(u"inventory[%d].slot", n),
                                   configData.GetInt32(Key(u"inventory[%d][%d].slot", bag, index)));
                converted.SetUInt64(Key(u"inventory[%d].subkey", n),
                                    configData.GetUInt64(Key(u"inventory[%d][%d].subkey", bag, index)));
                converted.SetInt32(Key(u"inventory[%d].type", n), bag);
                converted.SetBool(Key(u"inventory[%d].equip", n),
                                  configData.GetBool(Key(u"inventory[%d][%d].equip", bag, index)));
            }
        }
    }
    const KynNameValue& config = older ? converted : configData;

    for (int32_t bag = 0; bag < kBagCount; ++bag)
    {
        const std::u16string sizeKey = Key(u"inventoryBagSize[%d]", bag);
        if (config.HasKey(sizeKey))
        {
            // Just the low 16 bits are kept, as in UpdateInventorySize. A bag without a key keeps
            // its present capacity.
            mCapacities[bag] = static_cast<uint16_t>(config.GetUInt32(sizeKey) & 0xFFFFu);
        }
    }

    for (int32_t n = 0; config.HasKey(Key(u"inventory[%d].ID", n)); ++n)
    {
        InventoryItem item;
        item.id = static_cast<KYNOBJID>(config.GetInt64(Key(u"inventory[%d].ID", n)));
        const std::u16string typeKey = Key(u"inventory[%d].type", n);
        // A missing type or an unknown bag ends the item list at this point: the items before it
        // stay loaded, those after it are not read.
        if (!config.HasKey(typeKey))
        {
            break;
        }
        const int32_t bag = config.GetInt32(typeKey);
        const auto items = mBags.find(bag);
        if (items == mBags.end())
        {
            break;
        }
        // An item whose object is already in the world is logged and left out, and reading goes on
        // with the next number.
        if (ObjectExists(item.id))
        {
            GetKynLogger().LogF(
                4,
                u"Unserializing Item for the first time but it already exists when it shouldn't "
                u"(ID %I64d)",
                static_cast<int64_t>(item.id));
            continue;
        }
        item.templateID = config.GetInt32(Key(u"inventory[%d].zim", n));
        item.count = static_cast<uint32_t>(config.GetInt32(Key(u"inventory[%d].num", n)));
        item.slot = static_cast<uint16_t>(config.GetInt32(Key(u"inventory[%d].slot", n)));
        item.subkey = config.GetUInt64(Key(u"inventory[%d].subkey", n));
        // The record is bound if it was saved as bound or, a few lines down, if its template binds
        // on pickup. Binding on equip is just noted, because lying in a bag does not bind such an
        // item.
        item.bound = config.GetBool(Key(u"inventory[%d].bonded", n)) ? 1 : 0;
        item.inventoryType = bag;
        const InventoryData::Row row = InventoryData::ItemComponentRow(Table(), item.templateID);
        bool bindOnEquip = false;
        bool bindOnPickup = false;
        GetDBValueBool(row.get(), u"ItemComponent", u"isBOE", bindOnEquip);
        GetDBValueBool(row.get(), u"ItemComponent", u"isBOP", bindOnPickup);
        item.bindOnEquip = bindOnEquip ? 1 : 0;
        item.bindOnPickup = bindOnPickup ? 1 : 0;
        if (bindOnPickup)
        {
            item.bound = 1;
        }
        // "inventory[%d].equip" equips nothing: the replica names the worn items.
        items->second[item.id] = item;
    }

    // Only a stored true clears the flag; a missing or false key leaves mNewInventory as it was.
    // msgGetConfigData writes the inverse of the flag under this key.
    if (configData.HasKey(u"inventory.notnew") && configData.GetBool(u"inventory.notnew"))
    {
        mNewInventory = false;
    }

    for (int32_t n = 0; config.HasKey(Key(u"inventoryGroups[%d].id", n)); ++n)
    {
        const std::string id = config.GetString(Key(u"inventoryGroups[%d].id", n));
        const std::u16string typeKey = Key(u"inventoryGroups[%d].type", n);
        if (!config.HasKey(typeKey))
        {
            break;
        }
        const uint32_t bag = config.GetUInt32(typeKey);
        // The type is read as unsigned, so a negative number becomes a very large one and is
        // refused by this single comparison.
        if (bag >= static_cast<uint32_t>(kBagCount))
        {
            break;
        }
        GroupMap& groups = mGroups[static_cast<int32_t>(bag)];
        InventoryGroup group;
        group.id = id;
        const std::u16string nameKey = Key(u"inventoryGroups[%d].name", n);
        group.name = config.HasKey(nameKey) ? config.GetWString(nameKey) : u"Unnamed Group";
        group.templateIDs = ParseTemplateList(config.GetString(Key(u"inventoryGroups[%d].templateIDs", n)));
        groups.emplace(id, std::move(group));
    }
    return true;
}

// Writes the keys that LoadConfigData reads in its flat form. Sizes and groups go to every
// requester, the items themselves just to one asking for the SERVER type.
bool KYNInventoryComponent::msgGetConfigData(GameMessageBase& message)
{
    auto& get = static_cast<GetConfigData&>(message);
    KynNameValue& config = get.configData;
    for (int32_t bag = 0; bag < kBagCount; ++bag)
    {
        if (mCapacities[bag] != DefaultCapacity(bag))
        {
            config.SetInt32(Key(u"inventoryBagSize[%d]", bag), static_cast<int32_t>(mCapacities[bag]));
        }
    }
    // The counter runs on across the bags and must not restart or skip, because LoadConfigData
    // stops at the first number it does not find.
    int32_t n = 0;
    for (const auto& [bag, groups] : mGroups)
    {
        for (const auto& [id, group] : groups)
        {
            config.SetString(Key(u"inventoryGroups[%d].id", n), group.id);
            config.SetUInt32(Key(u"inventoryGroups[%d].type", n), static_cast<uint32_t>(bag));
            config.SetWString(Key(u"inventoryGroups[%d].name", n), group.name);
            config.SetString(Key(u"inventoryGroups[%d].templateIDs", n), JoinTemplates(group.templateIDs));
            ++n;
        }
    }
    if (get.type != ConfigDataType::SERVER)
    {
        return true;
    }
    n = 0;
    for (const auto& [bag, items] : mBags)
    {
        // The contents of bags 4 and 11 are left out of the saved data. They use up no number, so
        // the sequence stays free of gaps.
        if (bag == 4 || bag == 11)
        {
            continue;
        }
        for (const auto& [id, item] : items)
        {
            config.SetInt32(Key(u"inventory[%d].zim", n), item.templateID);
            config.SetUInt64(Key(u"inventory[%d].ID", n), id);
            config.SetUInt32(Key(u"inventory[%d].num", n), item.count);
            config.SetInt32(Key(u"inventory[%d].slot", n), static_cast<int32_t>(item.slot));
            config.SetUInt64(Key(u"inventory[%d].subkey", n), item.subkey);
            config.SetUInt32(Key(u"inventory[%d].type", n), static_cast<uint32_t>(bag));
            config.SetBool(Key(u"inventory[%d].equip", n), IsEquipped(id));
            config.SetBool(Key(u"inventory[%d].bonded", n), item.bound != 0);
            ++n;
        }
    }
    config.SetBool(u"inventory.notnew", !mNewInventory);
    return true;
}

// Reads two optional lists, each led by a presence bit and a count: worn items first, then
// transforms. A list is put into the state just after it was read to its end, so after a failure
// the state holds complete lists only, and a worn list read before a broken transform list
// survives.
bool KYNInventoryComponent::ReadReplica(BitStream& stream, ReplicaState& state)
{
    state = ReplicaState{};
    if (stream.ReadBit())
    {
        uint32_t count = 0;
        if (!stream.Read(count))
        {
            GetKynLogger().LogF(3, u"Inventory replica cut before its equipped count");
            return false;
        }
        // The count is checked against the bits left before memory is reserved for it, so a
        // damaged count cannot lead to a huge allocation. The product is formed in 64 bits because
        // a count such as 4294967295 would wrap in 32 bits and could pass as small.
        if (uint64_t(count) * kEquippedEntryBits > stream.GetNumberOfUnreadBits())
        {
            GetKynLogger().LogF(3, u"Inventory replica: refused an equipped count of %u with %u bits left",
                                count, stream.GetNumberOfUnreadBits());
            return false;
        }
        std::vector<ReplicaEquipped> equipped(count);
        for (ReplicaEquipped& entry : equipped)
        {
            if (!stream.Read(entry.itemID) || !stream.Read(entry.templateID) || !stream.Read(entry.subkey))
            {
                GetKynLogger().LogF(3, u"Inventory replica: equipped list cut short");
                return false;
            }
        }
        state.hasEquipped = true;
        state.equipped = std::move(equipped);
    }
    if (stream.ReadBit())
    {
        uint32_t count = 0;
        if (!stream.Read(count))
        {
            GetKynLogger().LogF(3, u"Inventory replica cut before its transform count");
            return false;
        }
        if (uint64_t(count) * kTransformBits > stream.GetNumberOfUnreadBits())
        {
            GetKynLogger().LogF(3, u"Inventory replica: refused a transform count of %u with %u bits left",
                                count, stream.GetNumberOfUnreadBits());
            return false;
        }
        std::vector<ReplicaTransform> transforms(count);
        for (ReplicaTransform& entry : transforms)
        {
            bool read = stream.Read(entry.itemID);
            // After the first failed read the rest are skipped by the short-circuit, so one test
            // at the end covers the id and all the numbers.
            for (float& value : entry.position)
            {
                read = read && stream.Read(value);
            }
            for (float& value : entry.rotation)
            {
                read = read && stream.Read(value);
            }
            if (!read)
            {
                GetKynLogger().LogF(3, u"Inventory replica: transform list cut short");
                return false;
            }
        }
        state.hasTransforms = true;
        state.transforms = std::move(transforms);
    }
    return true;
}

// The result of ReadReplica is deliberately not needed for the next step: what could not be read
// in full is marked as absent, and ApplyReplica leaves the matching part of the inventory alone.
void KYNInventoryComponent::Unserialize(BitStream& stream, bool)
{
    ReplicaState state;
    ReadReplica(stream, state);
    ApplyReplica(state);
}

// Brings the worn items in line with the server's list and then places them. An absent list
// changes nothing, whereas a list that is present but empty takes off what is worn, apart from the
// items left to the client.
void KYNInventoryComponent::ApplyReplica(const ReplicaState& state)
{
    if (state.hasEquipped)
    {
        std::vector<ReplicaEquipped> listed = state.equipped;
        std::vector<KYNOBJID> gone;
        // Splits both sides into differences. With items 1 and 2 worn and 2 and 3 listed, 2 is
        // struck from the list and not touched, 1 lands in gone and 3 remains as new. The ids are
        // collected first so that EquipmentUpdate is not called while this loop walks
        // mEquippedServer.
        for (const auto& entry : mEquippedServer)
        {
            const auto same = std::find_if(listed.begin(), listed.end(),
                                           [&entry](const ReplicaEquipped& item)
                                           { return item.itemID == entry.second.id; });
            if (same != listed.end())
            {
                listed.erase(same);
            }
            else
            {
                gone.push_back(entry.second.id);
            }
        }
        // In client equip mode the client keeps the items of templates without an equippable component.
        const auto leftToClient = [this](ZIM templateID)
        { return mClientEquipMode && !IsEquippableTemplate(templateID); };
        for (KYNOBJID id : gone)
        {
            // Just the id was collected, so the item's object is asked for its template before
            // leftToClient can decide.
            GetZIM zim;
            SendTo(id, zim);
            if (!leftToClient(zim.objtemplate))
            {
                EquipmentUpdate(id, zim.objtemplate, false, false);
            }
        }
        for (const ReplicaEquipped& item : listed)
        {
            if (!leftToClient(item.templateID))
            {
                EquipmentUpdate(item.itemID, item.templateID, item.subkey);
            }
        }
    }
    for (const ReplicaTransform& transform : state.transforms)
    {
        // A transform for an item that is in no bag is skipped. Otherwise it goes both into the
        // record and to the item's object, so the two agree.
        InventoryItem* record = FindRecord(transform.itemID);
        if (record == nullptr)
        {
            continue;
        }
        std::copy(std::begin(transform.position), std::end(transform.position), record->equipPosition);
        std::copy(std::begin(transform.rotation), std::end(transform.rotation), record->equipRotation);
        SetPosition position;
        position.pos = NiPoint3(transform.position[0], transform.position[1], transform.position[2]);
        SendTo(transform.itemID, position);
        SetRotation rotation;
        // The four numbers arrive with w first, followed by x, y and z.
        rotation.w = transform.rotation[0];
        rotation.x = transform.rotation[1];
        rotation.y = transform.rotation[2];
        rotation.z = transform.rotation[3];
        SendTo(transform.itemID, rotation);
    }
}

// Other players' inventories are neither shown nor requested here. For the local player the UI
// gets the backpack size, and a synch is requested for each bag not yet synched, including bags
// whose earlier request is still open.
bool KYNInventoryComponent::msgAddedtoWorld(GameMessageBase&)
{
    if (!IsLocalPlayer())
    {
        return true;
    }
    GFxValue args;
    args.GetOrCreateMember("size").SetNumber(mCapacities[0]);
    SendUI("SetBackpackSize", std::move(args));
    for (int32_t bag = 0; bag < kBagCount; ++bag)
    {
        if (mSynchState[bag] != kSynched)
        {
            RequestSynch(bag);
        }
    }
    return true;
}

// Replaces the whole bag with the list received; it does not merge, so records missing from the
// list disappear. From here on the bag counts as synched and GetInventoryList answers from it
// directly.
bool KYNInventoryComponent::msgInventorySynch(GameMessageBase& message)
{
    const auto& synch = static_cast<InventorySynch&>(message);
    if (!IsValidBag(synch.inventoryType))
    {
        GetKynLogger().LogF(3, u"Inventory synch for bag %d of object %I64d ignored: there is no such bag",
                            synch.inventoryType, static_cast<int64_t>(OwnerID()));
        return true;
    }
    mSynchState[synch.inventoryType] = kSynched;
    Bag& items = mBags[synch.inventoryType];
    items.clear();
    for (const auto& [id, record] : synch.inventoryList)
    {
        items[id] = record;
    }
    // Runs in a second pass so that an object loaded here finds the bag complete. The existence
    // test keeps a repeated synch from loading the same item again.
    for (const auto& [id, record] : synch.inventoryList)
    {
        if (IsKeepAliveTemplate(record.templateID) && !ObjectExists(id))
        {
            LoadObjectForInvItem(id, record.templateID, record.subkey, false);
        }
    }
    return true;
}

// Answers from the local copy and starts a synch for a bag that was never requested. The sender
// must look at bSynched, since true as a return value does not mean that the list is complete.
bool KYNInventoryComponent::msgGetInventoryList(GameMessageBase& message)
{
    auto& list = static_cast<GetInventoryList&>(message);
    if (list.inventoryType == kAllBags)
    {
        bool synched = true;
        for (int32_t bag = 0; bag < kBagCount; ++bag)
        {
            // One bag still waiting makes the whole answer unsynched, yet the records known so far
            // are handed over anyway. The single-bag branch below differs: before the synch it
            // returns no items at all.
            synched = synched && mSynchState[bag] == kSynched;
            if (mSynchState[bag] == kNeverRequested)
            {
                RequestSynch(bag);
            }
            for (const auto& entry : mBags[bag])
            {
                list.inventoryList.emplace(entry.first, entry.second);
            }
        }
        list.bSynched = synched;
        return true;
    }
    const Bag* items = FindBag(list.inventoryType);
    // FindBag alone is not enough, because the number is also used as an index into mSynchState
    // below and so has to lie in range.
    if (items == nullptr || !IsValidBag(list.inventoryType))
    {
        return true;
    }
    if (mSynchState[list.inventoryType] == kSynched)
    {
        list.bSynched = true;
        for (const auto& entry : *items)
        {
            list.inventoryList[entry.first] = entry.second;
        }
        return true;
    }
    list.bSynched = false;
    if (mSynchState[list.inventoryType] == kNeverRequested)
    {
        RequestSynch(list.inventoryType);
    }
    return true;
}

// Collects the owner's property items that belong to the zone given in the message. Until the
// property bag is synched it sends a request and returns false, and the sender has to ask again
// later.
bool KYNInventoryComponent::msgGetMyPropertiesInThisZone(GameMessageBase& message)
{
    auto& properties = static_cast<GetMyPropertiesInThisZone&>(message);
    if (mSynchState[kPropertyBag] != kSynched)
    {
        RequestSynch(kPropertyBag);
        return false;
    }
    for (const auto& [id, item] : mBags[kPropertyBag])
    {
        if (item.templateID != kPropertyTemplate && item.templateID != kSecondPropertyTemplate)
        {
            continue;
        }
        GetPropertyData data;
        // The zone is known to the item's object and not to the record, so an item whose object
        // does not answer is left out. Both map and clone must agree, since several clones can
        // share one map.
        if (SendTo(id, data) && data.data.zoneID.mapID == properties.currentZone.mapID &&
            data.data.zoneID.cloneID == properties.currentZone.cloneID)
        {
            properties.inventoryProperties.push_back(item);
        }
    }
    return true;
}

// The return value alone does not tell a hit: true comes back for a found item but also for an
// unknown bag, where find.item stays untouched. False means that the bags were searched and the id
// was not in them.
bool KYNInventoryComponent::msgFindInventoryItem(GameMessageBase& message)
{
    auto& find = static_cast<FindInventoryItem&>(message);
    if (find.invType != kAllBags && FindBag(find.invType) == nullptr)
    {
        return true;
    }
    for (const auto& [bag, items] : mBags)
    {
        if (find.invType != kAllBags && bag != find.invType)
        {
            continue;
        }
        const auto found = items.find(find.itemID);
        if (found != items.end())
        {
            find.item = found->second;
            return true;
        }
    }
    return false;
}

bool KYNInventoryComponent::msgGetInventoryItemInSlot(GameMessageBase& message)
{
    auto& get = static_cast<GetInventoryItemInSlot&>(message);
    const Bag* items = FindBag(get.inventoryType);
    if (items == nullptr)
    {
        return true;
    }
    for (const auto& [id, item] : *items)
    {
        // Bags are keyed by item id, so a slot has to be searched for. The 16-bit slot is widened
        // before the comparison, so asking for -1 does not match slot 65535. If nothing lies in
        // the slot, itemID keeps the value the sender gave it.
        if (static_cast<int32_t>(item.slot) == get.slot)
        {
            get.itemID = id;
            break;
        }
    }
    return true;
}

// Passes the question on to CountItems: a nonzero iObjID counts that one item, otherwise template
// and subkey decide, in one bag or, with kAllBags, in all of them.
bool KYNInventoryComponent::msgGetInvItemCount(GameMessageBase& message)
{
    auto& count = static_cast<GetInvItemCount&>(message);
    count.itemCount = CountItems(count.eInvType, count.iObjID, count.iObjTemplate, count.iSubkey);
    return true;
}
