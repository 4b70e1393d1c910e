/*
 * Runs a delayed equip or unequip of an item once, unless the item object has gone in the
 * meantime. The proxy follows the object by id, and mItem is used only after that check.
 */
#include "kyngame/components/inventory/ItemEquipTimer.h"

#include "kyngame/components/inventory/KYNItemComponent.h"

#include "kynscript/KYNGameObjProxy.h"

ItemEquipTimer::ItemEquipTimer(bool equip, KYNItemComponent* item, KYNOBJID itemID, KYNInterfaceTable* table)
    : mEquip(equip), mItem(item), mProxy(std::make_unique<KYNGameObjProxy>(itemID, nullptr, table))
{
}

ItemEquipTimer::~ItemEquipTimer() = default;

float ItemEquipTimer::DelayForOwnerType(const std::u16string& objectType)
{
    return objectType == u"Rebuildables" ? kRebuildableDelay : kDelay;
}

bool ItemEquipTimer::ItemExists() const
{
    return mProxy != nullptr && mProxy->GetCurrentID() != 0;
}

int32_t ItemEquipTimer::timerCall()
{
    if (!ItemExists() || mItem == nullptr)
    {
        return 1;
    }
    // Cleared before the equip call, so that a new timer the call might set is not wiped out
    // afterwards.
    mItem->SetPendingEquipTimer(nullptr);
    if (mEquip)
    {
        mItem->EquipItemtoSlot();
    }
    else
    {
        mItem->UnequipItemFromSlot();
    }
    return 1;
}

int32_t ItemEquipTimer::timerCancelled()
{
    if (ItemExists() && mItem != nullptr)
    {
        mItem->SetPendingEquipTimer(nullptr);
    }
    mProxy.reset();
    return 1;
}
