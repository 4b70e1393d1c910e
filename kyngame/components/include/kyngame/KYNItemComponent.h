#pragma once

#include "kyngame/KYNComponent.h"

class ItemEquipTimer;

// An item's component, as far as its equip timer needs it: equipping and unequipping the item, and the one
// equip timer that may be pending.
class KYNItemComponent : public KYNComponent
{
public:
    virtual void EquipItemtoSlot() = 0;
    virtual void UnequipItem() = 0;

    ItemEquipTimer* GetPendingEquipTimer() const { return mPendingEquipTimer; }
    void SetPendingEquipTimer(ItemEquipTimer* timer) { mPendingEquipTimer = timer; }

private:
    ItemEquipTimer* mPendingEquipTimer = nullptr;
};
