/*
 * Carries out a delayed equip or unequip once its timer fires. The raw item pointer is used only
 * while the proxy still reports an owner with a nonzero id; otherwise the item is left untouched.
 */
#include "kyngame/ItemEquipTimer.h"

#include "kyngame/KYNItemComponent.h"

#include "kynscript/KYNGameObjProxy.h"

ItemEquipTimer::ItemEquipTimer(bool equip, KYNItemComponent* item, KYNOBJID ownerID, KYNInterfaceTable* table)
    : mEquip(equip), mItem(item), mProxy(std::make_unique<KYNGameObjProxy>(ownerID, nullptr, table))
{
}

ItemEquipTimer::~ItemEquipTimer() = default;

float ItemEquipTimer::DelayForOwnerType(const std::u16string& ownerType)
{
    return ownerType == u"Rebuildables" ? kRebuildableDelay : kDelay;
}

bool ItemEquipTimer::OwnerExists() const
{
    return mProxy != nullptr && mProxy->GetCurrentID() != 0;
}

int32_t ItemEquipTimer::timerCall()
{
    if (!OwnerExists() || mItem == nullptr)
    {
        return 1;
    }
    // Cleared before the equip code runs, so the item no longer refers to this timer meanwhile.
    mItem->SetPendingEquipTimer(nullptr);
    if (mEquip)
    {
        mItem->EquipItemtoSlot();
    }
    else
    {
        mItem->UnequipItem();
    }
    return 1;
}

int32_t ItemEquipTimer::timerCancelled()
{
    if (OwnerExists() && mItem != nullptr)
    {
        mItem->SetPendingEquipTimer(nullptr);
    }
    mProxy.reset();
    return 1;
}
