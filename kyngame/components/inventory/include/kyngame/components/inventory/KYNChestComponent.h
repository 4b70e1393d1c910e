#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/InventoryItem.h"

#include <cstdint>

class GFxValue;
class KYNInterfaceTable;

// The client side of a loot chest that belongs to one player: it glows for its owner and is greyed out for
// everybody else. Opened by its owner it plays its opening effect and animation and shows the UI's loot
// selection window with the items the server offers; the window follows the server's selection updates and
// closes when the selection empties, when the player walks out of range or when the chest leaves scope. Only
// the owner can pick it.
class KYNChestComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 22;
    static constexpr float kPickPriority = 0.7f;
    static constexpr int32_t kPickTypeChest = 1;

    // Null table: the owner's.
    explicit KYNChestComponent(KYNInterfaceTable* table = nullptr);
    ~KYNChestComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool) override { return false; }
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnLeaveScope() override { CloseUI(); }
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    float GetBaseFloat() override { return kPickPriority; }

    bool IsLocalCharOwnerOfChest() const;
    void CloseUI();

    KYNOBJID GetChestOwnerID() const { return mOwnerID; }
    int32_t GetOwnerValue() const { return mOwnerValue; }
    bool IsWindowOpen() const { return mWindowOpen; }
    bool OwnerEffectPlayed() const { return mOwnerEffectPlayed; }
    const TMapItem& GetLootList() const { return mLootList; }

private:
    KYNInterfaceTable& Table() const;
    void LootOpenWindow();
    void LootSelectionUpdate(const TMapItem& lootList);
    void FillItems(GFxValue& items) const;

    KYNInterfaceTable* mTable;
    int32_t mOwnerValue = -1;
    KYNOBJID mOwnerID = 0;
    bool mSelectionReceived = false;
    TMapItem mLootList;
    bool mOwnerEffectPlayed = false;
    bool mWindowOpen = false;
};
