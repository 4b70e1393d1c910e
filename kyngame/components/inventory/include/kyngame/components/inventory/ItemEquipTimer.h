#pragma once

#include "kyngame/KYNTimerCallback.h"

#include "gamemessages/GameIds.h"

#include <memory>
#include <string>

class KYNGameObjProxy;
class KYNInterfaceTable;
class KYNItemComponent;

// Equips (or unequips) an item a moment after it was asked for, unless the item object went meanwhile.
class ItemEquipTimer : public KYNTimerCallback
{
public:
    static constexpr float kRebuildableDelay = 0.1f;
    static constexpr float kDelay = 0.5f;

    // itemID: the item's own object. Null table: the process's table.
    ItemEquipTimer(bool equip, KYNItemComponent* item, KYNOBJID itemID, KYNInterfaceTable* table = nullptr);
    ~ItemEquipTimer() override;

    // Rebuildable items equip sooner.
    static float DelayForOwnerType(const std::u16string& objectType);

    int32_t timerCall() override;
    int32_t timerCancelled() override;

    bool HoldsProxy() const { return mProxy != nullptr; }

private:
    bool ItemExists() const;

    bool mEquip;
    KYNItemComponent* mItem;
    // Let go of when the timer is cancelled; the destructor deletes what is left, so the proxy goes once.
    std::unique_ptr<KYNGameObjProxy> mProxy;
};
