/*
 * Works out what bricks cost in bag items, charges and refunds them, and turns a click on an
 * inventory item into a build action. Bricks are first reduced to an invoice, a map from item
 * template to count, and the affordability checks, charges and refunds work on that map. A charge
 * is a transfer from kBricksBag to kBuildBag, and a refund is the same transfer backwards.
 * Questions travel as messages through mTable, and the answer is read from the same message object
 * after the send.
 */
#include "kynruzadezoreru/BBBManager.h"

#include "BBBUIMessages.h"

#include "kynruzadezoreru/B3Tools.h"
#include "kynruzadezoreru/BBBDeactivateMsg.h"
#include "kynruzadezoreru/BBBMsg2013.h"
#include "kynruzadezoreru/BBBMsg2014.h"
#include "kynruzadezoreru/BBBMsg2036.h"
#include "kynruzadezoreru/BBBMsg2038.h"

#include "bricklib/QVBrick.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetInvItemCount.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/MoveInventoryBatch.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <algorithm>

namespace
{
constexpr double kTooltipTime = 5000.0;
constexpr size_t kTooltipLength = 255;
constexpr ZIM kBrickWithDesign = 10;
constexpr ZIM kColourItem = 11;
constexpr ZIM kExitItem = 6086;
constexpr float kDeactivatePriority = 0.0f;
constexpr int32_t kSelectCursorHeld = 5;
} // namespace

// Asks the BBB interface which item template stands for the brick's design. A null brick gives -1,
// which the invoice builders read as nothing to pay for.
int32_t BBBManager::BrickTemplate(BRIK::QVBrick* brick)
{
    if (brick == nullptr)
    {
        return -1;
    }
    BBBMsg2014 lookup;
    lookup.brickID = static_cast<int32_t>(brick->GetDesignID());
    mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &lookup, KYN_MSG_SITE);
    return lookup.objectID;
}

BBBManager::BrickInvoice BBBManager::convertBrickSetToInvoice(const B3Brick::Set& bricks)
{
    BrickInvoice invoice;
    for (const B3BrickPtr& brick : bricks)
    {
        const int32_t templateID = BrickTemplate(brick->GetLibraryBrick());
        if (templateID != -1)
        {
            // A new entry starts at 0, so an entry that exists counts at least 1, and
            // calcMaximumBrickChargeQty can divide by it. Two bricks of template 7 and one without
            // a template give {7: 2}.
            ++invoice[templateID];
        }
    }
    return invoice;
}

BBBManager::BrickInvoice BBBManager::convertBrickListToInvoice(BRIK::QVBrickList* bricks)
{
    BrickInvoice invoice;
    const uint32_t count = bricks != nullptr ? bricks->GetNumberOfBricks() : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        QVHandle<BRIK::QVBrick> brick(bricks->GetBrick(i));
        const int32_t templateID = BrickTemplate(brick.get());
        if (templateID != -1)
        {
            ++invoice[templateID];
        }
    }
    return invoice;
}

namespace
{
uint32_t BricksBagCount(KYNInterfaceTable& table, KYNOBJID character, int32_t templateID)
{
    GameMsgWrapper<GetInvItemCount> count(character);
    count.msg.eInvType = BBBManager::kBricksBag;
    count.msg.iObjTemplate = templateID;
    count.msg.iSubkey = 0;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &count, KYN_MSG_SITE);
    return count.msg.itemCount;
}

void MoveBricks(KYNInterfaceTable& table, KYNOBJID character, int32_t templateID, int32_t count, int32_t from,
                int32_t to, bool allowPartial)
{
    GameMsgWrapper<MoveInventoryBatch> move(character);
    move.msg.count = static_cast<uint32_t>(count);
    move.msg.moveZIM = templateID;
    move.msg.moveSubkey = 0;
    move.msg.srcBag = from;
    move.msg.dstBag = to;
    move.msg.bAllowPartial = allowPartial;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &move, KYN_MSG_SITE);
}
} // namespace

bool BBBManager::canChargeBricks(const BrickInvoice& invoice)
{
    if (invoice.empty())
    {
        return true;
    }
    const KYNOBJID character = LocalCharacter();
    return std::all_of(
        invoice.begin(), invoice.end(),
        [&](const auto& entry)
        { return BricksBagCount(mTable, character, entry.first) >= static_cast<uint32_t>(entry.second); });
}

// Finds how many whole copies of the invoice the bricks bag can pay for; the scarcest template
// decides. With {7: 2, 9: 3} and a bag holding 10 and 7 of them, 10 / 2 gives 5 and 7 / 3 gives 2,
// so the answer is 2. An empty invoice gives 0 here, although canChargeBricks accepts it.
int32_t BBBManager::calcMaximumBrickChargeQty(const BrickInvoice& invoice)
{
    if (invoice.empty())
    {
        return 0;
    }
    const KYNOBJID character = LocalCharacter();
    uint32_t best = UINT32_MAX;
    for (const auto& [templateID, count] : invoice)
    {
        const uint32_t held = BricksBagCount(mTable, character, templateID);
        const uint32_t needed = static_cast<uint32_t>(count);
        if (held < needed)
        {
            return 0;
        }
        best = std::min(best, held / needed);
    }
    // A bag that pays more copies than an int holds still pays as many as the caller can count.
    return static_cast<int32_t>(std::min<uint32_t>(best, INT32_MAX));
}

// Moves the invoice's items into the build bag, or shows a tooltip, moves nothing and returns
// false. Callers charge before they create bricks, so a refusal leaves the model as it was. A GM
// of at least kBrickOverrideLevel goes ahead without enough items.
bool BBBManager::chargeBricks(const BrickInvoice& invoice)
{
    const KYNOBJID character = LocalCharacter();
    GameMsgWrapper<GetGMLevel> level(character);
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &level, KYN_MSG_SITE);
    const bool override = level.msg.bIsGM && level.msg.ucGMLevel >= kBrickOverrideLevel;
    if (!canChargeBricks(invoice))
    {
        if (!override)
        {
            BBBUI::SendTooltip(mTable, u"Sorry, you don't have enough bricks to do that.", kTooltipTime);
            return false;
        }
        BBBUI::SendChat(mTable, u"Allowing GM to perform action without enough bricks.");
    }
    for (const auto& [templateID, count] : invoice)
    {
        // The override doubles as the partial flag: other players get here only after the full
        // count was found in the bag, while a GM may hold fewer items than the invoice asks for.
        MoveBricks(mTable, character, templateID, count, kBricksBag, kBuildBag, override);
    }
    return true;
}

bool BBBManager::refundBricks(const BrickInvoice& invoice)
{
    if (invoice.empty())
    {
        return true;
    }
    const KYNOBJID character = LocalCharacter();
    for (const auto& [templateID, count] : invoice)
    {
        MoveBricks(mTable, character, templateID, count, kBuildBag, kBricksBag, true);
    }
    return true;
}

// Tells whether placed and held bricks together stay within kModelBrickLimit; exactly the limit
// still passes. asError changes the wording, not the result: placeClickStickContent stops on
// false, while pasteClipboard and useInventoryBrick show the warning and carry on.
bool BBBManager::checkBrickCount(bool asError)
{
    const int32_t held = mConnectivity.getHeldBrickCount();
    // A negative held count is raised to 0 first, because cast straight to size_t it would become
    // a huge number.
    const size_t total = mPlacedBricks.size() + static_cast<size_t>(std::max(held, 0));
    if (total <= kModelBrickLimit)
    {
        return true;
    }
    const std::u16string word = BBBUI::Localize(held == 1 ? u"BBB_THIS_BRICK" : u"BBB_THESE_BRICKS");
    const std::u16string format =
        BBBUI::Localize(asError ? u"BBB_TOO_MANY_BRICKS_ERROR" : u"BBB_TOO_MANY_BRICKS_WARNING");
    // The phrase holds one text argument; any other conversion in it is shown as it stands.
    std::u16string text;
    bool placed = false;
    for (size_t i = 0; i < format.size(); ++i)
    {
        // The bound on i + 1 lets a percent sign at the very end through as plain text, and a
        // second %s is copied unchanged because placed is already set.
        if (!placed && format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's')
        {
            text += word;
            placed = true;
            ++i;
            continue;
        }
        text += format[i];
    }
    if (text.size() > kTooltipLength)
    {
        text.resize(kTooltipLength);
    }
    BBBUI::SendTooltip(mTable, text, kTooltipTime);
    return false;
}

// Looks the item up in the given bag and tries its meanings in a fixed order: behaviour item, the
// three fixed templates, a template with a brick design, and last a model file. The first match
// ends the search, and an item not in the bag does nothing.
void BBBManager::useInventoryItem(KYNOBJID itemID, int32_t inventoryType)
{
    GameMsgWrapper<GetInventoryList> list(LocalCharacter());
    list.msg.inventoryType = inventoryType;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &list, KYN_MSG_SITE);
    const auto found = list.msg.inventoryList.find(itemID);
    if (found == list.msg.inventoryList.end())
    {
        return;
    }
    const InventoryItem item = found->second;
    BBBMsg2038 kind;
    kind.kind = item.templateID;
    mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &kind, KYN_MSG_SITE);
    if (!kind.name.empty())
    {
        giveBehaviourToolItem(item);
        return;
    }
    // Only the lower 32 bits of the subkey are kept, as a signed number: 0x100000005 gives 5. It
    // serves as the design for kBrickWithDesign and as the colour for kColourItem.
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(item.subkey & 0xFFFFFFFFu));
    switch (item.templateID)
    {
    case kBrickWithDesign:
        useInventoryBrick(item, inventoryType, low);
        return;
    case kColourItem:
        SetCurrentColor(low);
        returnClickStickContent();
        if (!mSelection.empty())
        {
            GetTool(B3Tool::kPaint)->applyToSelection();
        }
        return;
    case kExitItem:
    {
        // This message is posted, not sent, so it lives on the heap and its ownership moves away
        // with the call.
        auto leave = std::make_unique<BBBDeactivateMsg>();
        leave->leaveMode = 0;
        mTable.PostInterfaceMessage(KYN_INTERFACE_BBB, kDeactivatePriority, std::move(leave), KYN_MSG_SITE);
        return;
    }
    default:
        break;
    }
    BBBMsg2013 design;
    design.objectID = item.templateID;
    mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &design, KYN_MSG_SITE);
    if (design.brickID != -1)
    {
        useInventoryBrick(item, inventoryType, design.brickID);
        return;
    }
    BBBMsg2036 model;
    model.itemTemplate = item.templateID;
    model.itemID = item.subkey;
    mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &model, KYN_MSG_SITE);
    if (!model.fileName.empty())
    {
        loadItem(item.id, model.fileName);
    }
}

// Moves one item into the build bag, then creates its brick on the click stick. The item goes
// first, so no brick appears when the move fails. An item already in the build bag is ignored.
void BBBManager::useInventoryBrick(const InventoryItem& item, int32_t inventoryType, int32_t designID)
{
    if (inventoryType == kBuildBag)
    {
        return;
    }
    GameMsgWrapper<MoveInventoryBatch> move(LocalCharacter());
    move.msg.count = 1;
    move.msg.moveZIM = item.templateID;
    move.msg.startObjectID = item.id;
    move.msg.srcBag = inventoryType;
    move.msg.dstBag = kBuildBag;
    move.msg.moveSubkey = 0;
    move.msg.bAllowPartial = false;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &move, KYN_MSG_SITE);
    if (!move.msg.bOutSuccess)
    {
        return;
    }
    switchTool(GetTool(B3Tool::kSelect));
    clearSelection();
    B3Brick::Set discarded;
    mConnectivity.createBrickOnClickStick(designID, mCurrentColorID, mPlacedBricks, discarded);
    refundBricks(convertBrickSetToInvoice(discarded));
    if (mConnectivity.GetHeldBricks().empty())
    {
        // The library made no brick of the design (it said why): the item goes back where it came from
        // rather than stand in the build bag for a brick the model does not have.
        move.msg.srcBag = kBuildBag;
        move.msg.dstBag = inventoryType;
        // The same message is sent the other way; with the start object cleared, only the template
        // and the count of 1 name what goes back.
        move.msg.startObjectID = 0;
        move.msg.bAllowPartial = true;
        mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &move, KYN_MSG_SITE);
        return;
    }
    setCursor(kSelectCursorHeld);
    checkBrickCount(false);
}

void BBBManager::giveBehaviourToolItem(const InventoryItem& item)
{
    if (mCurrentTool != nullptr && mCurrentTool->GetMode() == B3Tool::kBehavior)
    {
        mCurrentTool->useInventoryItem(item);
    }
}

