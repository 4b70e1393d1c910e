/*
 * Unpacks equipment messages into typed values and writes them to the log. The equip, unequip and
 * post-load handlers go through the same operations that can be called directly, so both routes
 * leave the same log line; the other handlers log for themselves. The return values differ: the
 * equipped query and both transform handlers return false, the rest return true.
 */
#include "kyngame/KYNInventoryComponent.h"

#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/ClientEquipModeWasChanged.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/GetIsItemEquippedByZIM.h"
#include "gamemessages/GetItemEquipTransform.h"
#include "gamemessages/PostLoadEquip.h"
#include "gamemessages/SetItemEquipTransform.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/UnEquipInventory.h"
#include "kynutil/KynLogger.h"

// What the inventory wears is not handled by the client yet: these operations and handlers log their calls,
// so that the replica's and the player's requests can be followed, and change nothing.

void KYNInventoryComponent::EquipmentUpdate(KYNOBJID itemID, ZIM templateID, uint64_t subkey)
{
    // %I64d reads a 64-bit argument, so the id is cast to exactly that width; a narrower one would
    // shift the values that follow it.
    GetKynLogger().LogF(4, u"Inventory: equip from the server, item %I64d, template %d, subkey %I64u",
                        static_cast<int64_t>(itemID), templateID, subkey);
}

// Serves both directions through equip, unlike the overload with a subkey, which stands for
// equipping alone.
void KYNInventoryComponent::EquipmentUpdate(KYNOBJID itemID, ZIM templateID, bool equip, bool immediate)
{
    GetKynLogger().LogF(4, u"Inventory: equipment update, item %I64d, template %d, equip %d, immediate %d",
                        static_cast<int64_t>(itemID), templateID, equip ? 1 : 0, immediate ? 1 : 0);
}

void KYNInventoryComponent::EquipItemByID(KYNOBJID itemID)
{
    GetKynLogger().LogF(4, u"Inventory: equip item %I64d", static_cast<int64_t>(itemID));
}

void KYNInventoryComponent::UnEquipItemByID(KYNOBJID itemID)
{
    GetKynLogger().LogF(4, u"Inventory: unequip item %I64d", static_cast<int64_t>(itemID));
}

void KYNInventoryComponent::ShowWeapons(bool show)
{
    GetKynLogger().LogF(4, u"Inventory: show weapons %d", show ? 1 : 0);
}

bool KYNInventoryComponent::msgEquipInventory(GameMessageBase& message)
{
    EquipItemByID(static_cast<EquipInventory&>(message).itemtoequip);
    return true;
}

bool KYNInventoryComponent::msgUnEquipInventory(GameMessageBase& message)
{
    UnEquipItemByID(static_cast<UnEquipInventory&>(message).itemtounequip);
    return true;
}

// A loaded item is passed on as an equip; only the immediate flag is the sender's choice. Item 5
// of template 12 with bImmediate set logs equip 1, immediate 1.
bool KYNInventoryComponent::msgPostLoadEquip(GameMessageBase& message)
{
    const auto& loaded = static_cast<PostLoadEquip&>(message);
    EquipmentUpdate(loaded.itemID, loaded.templateID, true, loaded.bImmediate);
    return true;
}

// Despite its name, ItemID is logged as a template number, not as the id of one object.
bool KYNInventoryComponent::msgGetIsItemEquippedByZIM(GameMessageBase& message)
{
    GetKynLogger().LogF(4, u"Inventory: is template %d equipped",
                        static_cast<GetIsItemEquippedByZIM&>(message).ItemID);
    return false;
}

bool KYNInventoryComponent::msgSetItemEquipTransform(GameMessageBase& message)
{
    GetKynLogger().LogF(4, u"Inventory: set the equip transform of %I64u",
                        static_cast<SetItemEquipTransform&>(message).modelID);
    return false;
}

// Nothing is written into the message, so its fields stay as the sender set them and must not be
// read as an answer.
bool KYNInventoryComponent::msgGetItemEquipTransform(GameMessageBase& message)
{
    GetKynLogger().LogF(4, u"Inventory: get the equip transform of %I64u",
                        static_cast<GetItemEquipTransform&>(message).modelID);
    return false;
}

// The inner cast selects the message type, the outer one fits the child's id to the 64-bit format.
bool KYNInventoryComponent::msgChildRenderComponentReady(GameMessageBase& message)
{
    GetKynLogger().LogF(4, u"Inventory: child %I64d rendered",
                        static_cast<int64_t>(static_cast<ChildRenderComponentReady&>(message).childID));
    return true;
}

bool KYNInventoryComponent::msgSetVisible(GameMessageBase& message)
{
    GetKynLogger().LogF(4, u"Inventory: wearer visible %d",
                        static_cast<SetVisible&>(message).visible ? 1 : 0);
    return true;
}

bool KYNInventoryComponent::msgClientEquipModeWasChanged(GameMessageBase& message)
{
    GetKynLogger().LogF(4, u"Inventory: client equip mode %d",
                        static_cast<ClientEquipModeWasChanged&>(message).bEnabled ? 1 : 0);
    return true;
}
