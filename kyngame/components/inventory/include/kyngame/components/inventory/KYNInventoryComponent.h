#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/InventoryGroup.h"
#include "gamemessages/InventoryItem.h"
#include "gamemessages/ItemReward.h"
#include "gamemessages/TMapEquipped.h"
#include "kynutil/KynLifetime.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class BitStream;
class GFxValue;
class KYNInterfaceTable;
class NiPoint3;
struct DeletionRestrictionRecord;

// A character's items on the client: the copy of its twelve bags that the configuration, the replica and the
// server's per-bag synchronisation fill, the player's own moves applied at once, the answers other components
// ask for, and what the inventory movie shows.
class KYNInventoryComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 17;
    static constexpr int32_t kBagCount = 12;
    // In queries: every bag.
    static constexpr int32_t kAllBags = 12;
    static constexpr int32_t kBrickBag = 2;
    static constexpr int32_t kModelBag = 5;
    static constexpr int32_t kPropertyBag = 8;
    // What one replicated equipped entry and one transform take: id, template and subkey; id, position and
    // rotation.
    static constexpr uint32_t kEquippedEntryBits = 64 + 32 + 64;
    static constexpr uint32_t kTransformBits = 64 + 96 + 128;
    static constexpr ZIM kPetTemplate = 3903;
    static constexpr ZIM kModelTemplate = 6662;
    static constexpr ZIM kPropertyTemplate = 3188;
    static constexpr ZIM kSecondPropertyTemplate = 3972;
    static constexpr ZIM kExtraSlotTemplate = 6086;
    // A template with a component of this type (equippable) is worn as the server says, also in client equip
    // mode.
    static constexpr int32_t kEquippableComponentType = 13;
    // The bags that equipping and unequipping look in, in this order.
    static constexpr std::array<int32_t, 3> kEquipBags = {0, 5, 4};

    enum SynchState : int32_t
    {
        kNeverRequested = 0,
        kRequested = 1,
        kSynched = 2,
    };

    using Bag = std::map<KYNOBJID, InventoryItem>;
    using GroupMap = std::map<std::string, InventoryGroup>;

    // One entry of a bag's filtered view: the item, its place in the view and its slot.
    struct ViewEntry
    {
        KYNOBJID itemID = 0;
        uint16_t position = 0;
        uint16_t slot = 0;
    };

    // The UI filter of one bag and the view of the bag it gives.
    struct FilterState
    {
        int32_t mode = 0; // 0 none, 1 group, 2 search
        std::string groupID;
        uint32_t includeMask = 0;
        uint32_t excludeMask = 0;
        std::vector<ViewEntry> view;
        bool showAll = true;
    };

    // The replicated state as read, before any of it is applied.
    struct ReplicaEquipped
    {
        KYNOBJID itemID = 0;
        ZIM templateID = -1;
        uint64_t subkey = 0;
    };
    struct ReplicaTransform
    {
        KYNOBJID itemID = 0;
        float position[3] = {};
        float rotation[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct ReplicaState
    {
        bool hasEquipped = false;
        std::vector<ReplicaEquipped> equipped;
        bool hasTransforms = false;
        std::vector<ReplicaTransform> transforms;
    };

    // The item-type facts of a template that the inventory decides by.
    struct ItemInfo
    {
        int32_t itemType = 0;
        bool isUnique = false;
        uint32_t stackSize = 0xFFFFFFFFu;
    };

    // Null table: the owner's, or the process's before the component has an owner.
    explicit KYNInventoryComponent(int32_t componentID = -1, KYNInterfaceTable* table = nullptr);
    ~KYNInventoryComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    void PrepareConfigData(KynNameValue& configData) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    // The messages in the order Startup registers them (the local player's two included).
    static std::vector<int32_t> RegistrationOrder();

    // Reads both replicated blocks; a block whose count the stream cannot hold, or that is cut short, is
    // refused (false) and the state keeps nothing of it.
    static bool ReadReplica(BitStream& stream, ReplicaState& state);

    // Bag names, capacities and panels.
    static const char* BagReportName(int32_t bag);
    static uint16_t DefaultCapacity(int32_t bag);
    static const char* BagPanel(int32_t bag);
    static bool IsKeepAliveTemplate(ZIM templateID);
    static bool IsValidBag(int32_t bag) { return bag >= 0 && bag < kBagCount; }

    int32_t GetInventoryType(ZIM templateID) const;
    ItemInfo LookupItemInfo(ZIM templateID) const;
    void LoadObjectForInvItem(KYNOBJID itemID, ZIM templateID, uint64_t subkey, bool equip) const;
    // The record of the first bag holding the id; a record with item id 0 when none does.
    InventoryItem FindItem(KYNOBJID itemID) const;
    bool IsEquipped(KYNOBJID itemID) const;
    uint32_t CountItems(int32_t bag, KYNOBJID itemID, ZIM templateID, uint64_t subkey) const;

    // Equipment. An item the server lists as worn: its object made when it has none, then worn.
    virtual void EquipmentUpdate(KYNOBJID itemID, ZIM templateID, uint64_t subkey);
    // Puts the item on or takes it off: its object told, the slot rules kept, the equipped map changed.
    virtual void EquipmentUpdate(KYNOBJID itemID, ZIM templateID, bool equip, bool immediate);
    // The player's own requests; they act only in client equip mode and never while frozen.
    virtual void EquipItemByID(KYNOBJID itemID);
    virtual void UnEquipItemByID(KYNOBJID itemID);
    virtual void ShowWeapons(bool show);
    // On: the client view starts as a copy of the server's; off: the server's equipment is worn again.
    void SwitchClientEquipMode(bool enabled);
    // Whether an item of the template is worn (each worn item asked its template).
    bool IsTemplateEquipped(ZIM templateID) const;
    static bool IsWeaponSlot(const std::u16string& location);

    // Item operations.
    void AddItemClientSync(KYNOBJID itemID, ZIM templateID, uint64_t subkey, uint32_t count, int32_t lootType,
                           const NiPoint3& flyingLootPosition, int32_t bag, int32_t slot,
                           bool showFlyingLoot);
    bool CanRemoveItem(KYNOBJID itemID, ZIM templateID) const;
    bool TestDeletionRestriction(KYNOBJID itemID, int32_t row) const;
    // Whether the rewards fit, on copies of the bags; the real bags never change.
    bool CheckCanAddItems(const std::vector<ItemReward>& items, const std::map<int32_t, int64_t>& bagIncrease,
                          std::vector<ItemReward>& canAdd, std::vector<ItemReward>& cannotAdd) const;

    // UI.
    void UpdateItemInUI(const InventoryItem& record, int32_t bag, bool equipped, int32_t lootSource,
                        const NiPoint3* position, bool animate) const;
    void UpdateItemsInUI(int32_t bag) const;
    void FillItemsArray(int32_t bag, GFxValue& array) const;
    void RefreshFilteredView(int32_t bag);
    void HandleFirsts(ZIM templateID, KYNOBJID itemID);
    void ReportInventory();
    // The item's details as every list of items shows them; usable without an inventory of one's own.
    static void GetItemDetails(const InventoryItem& record, GFxValue& object, KYNInterfaceTable& table);
    // The writer the other item lists take: the details over the process's interfaces.
    static void WriteItemDetails(const InventoryItem& record, GFxValue& object);

    // The three services of the inventory movie.
    void GetInventoryItems(const GFxValue& arguments, GFxValue& reply);
    void HasZIMInInventory(const GFxValue& arguments, GFxValue& reply);
    void GetItemDetailsService(const GFxValue& arguments, GFxValue& reply);

    const Bag* FindBag(int32_t bag) const;
    uint16_t GetCapacity(int32_t bag) const { return IsValidBag(bag) ? mCapacities[bag] : 0; }
    int32_t GetSynchState(int32_t bag) const { return IsValidBag(bag) ? mSynchState[bag] : kNeverRequested; }
    const std::map<int32_t, FilterState>& GetFilters() const { return mFilters; }
    const std::map<int32_t, GroupMap>& GetGroups() const { return mGroups; }
    const TMapEquipped& GetEquipped() const { return mClientEquipMode ? mEquippedClient : mEquippedServer; }
    bool IsNewInventory() const { return mNewInventory; }
    bool IsFrozen() const { return mFrozen; }
    bool IsClientEquipMode() const { return mClientEquipMode; }
    bool AreWeaponsHidden() const { return mWeaponsHidden; }

protected:
    KYNInterfaceTable& Table() const;
    TMapEquipped& EquippedServerView() { return mEquippedServer; }
    TMapEquipped& EquippedMap() { return mClientEquipMode ? mEquippedClient : mEquippedServer; }
    bool IsLocalPlayer() const;
    KYNOBJID OwnerID() const;
    bool ObjectExists(KYNOBJID id) const;
    bool TemplateHasComponent(ZIM templateID, int32_t componentType) const;
    bool IsEquippableTemplate(ZIM templateID) const
    {
        return TemplateHasComponent(templateID, kEquippableComponentType);
    }
    // The record of the first bag (in bag order) holding the id, and that bag; null when none does.
    InventoryItem* FindRecord(KYNOBJID itemID, int32_t* bag = nullptr);
    // The same over the bags that equipping looks in, in their order.
    const InventoryItem* FindEquipRecord(KYNOBJID itemID) const;
    void ShowTooltip(const std::u16string& text, int32_t timeMs) const;
    // A game message to another object through the game-object interface; the send's result.
    bool SendTo(KYNOBJID target, GameMessageBase& message) const;
    bool SendToOwner(GameMessageBase& message) const;
    void PostDeleteObject(KYNOBJID id) const;
    void SendUI(const char* name, GFxValue&& args) const;
    void RequestSynch(int32_t bag);

private:
    struct Registrations;

    // 23.101 handlers.
    bool msgGetInventoryList(GameMessageBase& message);
    bool msgFindInventoryItem(GameMessageBase& message);
    bool msgGetConfigData(GameMessageBase& message);
    bool msgGetInventoryItemInSlot(GameMessageBase& message);
    bool msgGetInvItemCount(GameMessageBase& message);
    bool msgAddedtoWorld(GameMessageBase& message);
    bool msgGetMyPropertiesInThisZone(GameMessageBase& message);
    bool msgInventorySynch(GameMessageBase& message);
    // 23.102 handlers.
    bool msgMoveItemInInventory(GameMessageBase& message);
    bool msgMoveInventoryBatch(GameMessageBase& message);
    bool msgRemoveItemFromInventory(GameMessageBase& message);
    bool msgRequestUseItemOn(GameMessageBase& message);
    // 23.103 handlers.
    bool msgEquipInventory(GameMessageBase& message);
    bool msgUnEquipInventory(GameMessageBase& message);
    bool msgPostLoadEquip(GameMessageBase& message);
    bool msgGetIsItemEquippedByZIM(GameMessageBase& message);
    bool msgSetItemEquipTransform(GameMessageBase& message);
    bool msgGetItemEquipTransform(GameMessageBase& message);
    bool msgChildRenderComponentReady(GameMessageBase& message);
    bool msgSetVisible(GameMessageBase& message);
    bool msgClientEquipModeWasChanged(GameMessageBase& message);
    // 23.104 handlers.
    bool msgSetInventoryFilter(GameMessageBase& message);
    bool msgGetInventoryFilter(GameMessageBase& message);
    bool msgGetInventoryGroups(GameMessageBase& message);
    bool msgUpdateInventoryGroup(GameMessageBase& message);
    bool msgUpdateInventoryGroupContents(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    bool msgReportInven(GameMessageBase& message);
    bool msgModerationNotifyClient(GameMessageBase& message);
    bool msgUseItemRequirementsResponse(GameMessageBase& message);
    bool msgNotifyClientB3ModelReady(GameMessageBase& message);
    bool msgInventoryRefreshItemDetails(GameMessageBase& message);

    void ApplyReplica(const ReplicaState& state);
    // Makes room for an item at a location: whatever the slot rules say may not be worn beside it goes.
    void HandleOtherItemsOnEquip(KYNOBJID itemID, const std::u16string& location, bool twoHanded,
                                 bool immediate);
    void UnequipWorn(KYNOBJID itemID, bool immediate);
    void EquipWorker(KYNOBJID itemID, ZIM templateID, bool immediate);
    void UnequipWorker(KYNOBJID itemID, ZIM templateID, bool immediate);
    bool UpdateInventorySize(int32_t bag, int32_t size);
    void OnAddNewItemToInventory(GameMessageBase& message);
    void RemoveItem(GameMessageBase& message);
    void OnMoveInventoryBatch(GameMessageBase& message);
    void MoveItem(KYNOBJID itemID, int32_t slot, int32_t bag);
    bool HasCycle(int32_t row, std::set<int32_t>& visited, int32_t& repeated) const;
    void ModifyBrickStatistic(int32_t value) const;
    uint32_t GetItemBrickAttributes(ZIM templateID);
    void RegisterServices();
    void UnregisterServices() const;

    KYNInterfaceTable* mTable;
    std::array<uint16_t, kBagCount> mCapacities{};
    std::map<int32_t, Bag> mBags;
    std::map<int32_t, FilterState> mFilters;
    std::map<int32_t, GroupMap> mGroups;
    TMapEquipped mEquippedServer;
    std::map<ZIM, uint32_t> mBrickAttributes;
    bool mWeaponsHidden = false;
    bool mNewInventory = true;
    bool mFrozen = false;
    bool mClientEquipMode = false;
    std::array<int32_t, kBagCount> mSynchState{};
    TMapEquipped mEquippedClient;
    bool mServicesRegistered = false;
    KynLifetime mUILifetime;
};
