/*
 * Runs the zone's vendor: it lists the wares and settles purchases and sales against mCurrency and
 * mItems. Ware ids are handed out by position in kWares, and a purchase turns the id back into
 * that position. Both trade handlers check everything before changing state, and end in one
 * transaction result whether the trade went through or not.
 */
#include "kyntestserver/KynTestServerZonePlay.h"

#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/VendorOpenWindow.h"
#include "gamemessages/VendorStatusUpdate.h"
#include "gamemessages/VendorTransactionResult.h"

#include <iterator>

namespace
{
// The results of a trade, as the vendor reads them.
constexpr int32_t kSold = 0;
constexpr int32_t kSaleFailed = 1;
constexpr int32_t kBought = 2;
constexpr int32_t kPurchaseFailed = 3;
} // namespace

int64_t KynTestServerZonePlay::PriceOf(int32_t templateID)
{
    for (const Ware& ware : kWares)
    {
        if (ware.templateID == templateID)
            return ware.price;
    }
    // Zero means the template is not among the wares, and HandleSell refuses such an item.
    return 0;
}

void KynTestServerZonePlay::SendVendorWares()
{
    // The window opens with the wares that follow the opening.
    mSend(kVendorID, VendorOpenWindow());
    VendorStatusUpdate wares;
    KYNOBJID id = kFirstWareID;
    uint16_t slot = 0;
    for (const Ware& ware : kWares)
    {
        InventoryItem item;
        item.id = id;
        item.templateID = ware.templateID;
        item.count = 1;
        item.slot = slot++;
        wares.inventoryList.emplace(id++, item);
    }
    mSend(kVendorID, wares);
    mEvents.push_back("vendor opened");
}

void KynTestServerZonePlay::HandleBuy(KYNOBJID ware, int32_t count)
{
    // The subtraction is unsigned and wraps for an id below kFirstWareID, so index is used only
    // after the range checks that come first in the condition.
    const uint64_t index = ware - kFirstWareID;
    if (ware < kFirstWareID || index >= std::size(kWares) || count <= 0 ||
        kWares[index].price * count > mCurrency)
    {
        SendTransactionResult(kPurchaseFailed);
        return;
    }
    mCurrency -= kWares[index].price * count;
    SendCurrency(mPlayerPosition, 0);
    GiveItem(kWares[index].templateID, static_cast<uint32_t>(count), 0);
    SendTransactionResult(kBought);
    mEvents.push_back("bought template " + std::to_string(kWares[index].templateID));
}

void KynTestServerZonePlay::HandleSell(KYNOBJID item, int32_t count)
{
    const auto held = mItems.find(item);
    if (held == mItems.end() || count <= 0 || static_cast<uint32_t>(count) > held->second.count ||
        PriceOf(held->second.templateID) == 0)
    {
        SendTransactionResult(kSaleFailed);
        return;
    }
    // The halving comes before the multiplication and drops the remainder: at a price of 25, two
    // items bring 12 * 2 = 24.
    mCurrency += PriceOf(held->second.templateID) / 2 * count;
    RemoveItemFromInventory remove;
    remove.bConfirmed = true;
    remove.eInvType = 0;
    remove.iObjID = item;
    remove.iObjTemplate = held->second.templateID;
    remove.iStackCount = static_cast<uint32_t>(count);
    mSend(mPlayer, remove);
    held->second.count -= static_cast<uint32_t>(count);
    // An emptied stack leaves mItems last, since erasing it invalidates held.
    if (held->second.count == 0)
        mItems.erase(held);
    SendCurrency(mPlayerPosition, 0);
    SendTransactionResult(kSold);
    mEvents.push_back("sold an item");
}

void KynTestServerZonePlay::SendTransactionResult(int32_t result)
{
    VendorTransactionResult answer;
    answer.iResult = result;
    mSend(kVendorID, answer);
}
