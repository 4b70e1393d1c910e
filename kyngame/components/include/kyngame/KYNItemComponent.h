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

    // How strongly the item asks to be picked: 0.77 when it registered its interaction while the main state
    // machine was in state 10 or 11, else 0.4 for a pickable exhibit, else nothing.
    float GetBaseFloat() override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void RegisterInteraction(int32_t mainState)
    {
        mRegisteredInBuildState = mainState == 10 || mainState == 11;
    }

    ItemEquipTimer* GetPendingEquipTimer() const { return mPendingEquipTimer; }
    void SetPendingEquipTimer(ItemEquipTimer* timer) { mPendingEquipTimer = timer; }

private:
    ItemEquipTimer* mPendingEquipTimer = nullptr;
    bool mRegisteredInBuildState = false;
    bool mOnExhibit = false;
    bool mPickable = false;
};
