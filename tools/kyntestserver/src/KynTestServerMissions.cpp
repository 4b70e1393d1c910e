/*
 * Routes the player's messages to the feature that deals with them, and runs one mission from
 * offer to reward. Handle tries the builds, pet, exhibit and property handlers first, then reads
 * the remaining kinds itself. The mission moves through mStage, from offered to active to
 * completed, while mTasksDone keeps one bit for each finished task. Using the mission giver sends
 * the offer, and the player's response to it either takes the mission or hands it in.
 */
#include "kyntestserver/KynTestServerZonePlay.h"

#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/BuyFromVendor.h"
#include "gamemessages/DisplayMessageBox.h"
#include "gamemessages/HasBeenCollected.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/NotifyMission.h"
#include "gamemessages/NotifyMissionTask.h"
#include "gamemessages/OfferMission.h"
#include "gamemessages/PickupCurrency.h"
#include "gamemessages/RequestUse.h"
#include "gamemessages/RespondToMission.h"
#include "gamemessages/SellToVendor.h"
#include "gamemessages/StartSkill.h"

namespace
{
// The mission states the client's mission book reads: active, and completed.
constexpr int32_t kStateActive = 2;
constexpr int32_t kStateCompleted = 8;

// A message of the client, read whole or not at all.
template <typename Message> bool Read(BitStream& payload, Message& message)
{
    return message.unserialize(payload);
}
} // namespace

// Returns true once a handler has claimed the message, even if it was refused. The handlers share
// one payload, so one that declines a message read again further on must not have consumed any of
// it: HandleProperty, for instance, checks the target of BuyFromVendor before reading, which
// leaves the ordinary vendor's purchase whole for the switch below.
bool KynTestServerZonePlay::Handle(KYNOBJID target, int32_t messageID, BitStream& payload)
{
    if (HandleBuilds(target, messageID, payload))
    {
        return true;
    }
    if (HandlePet(target, messageID, payload) || HandleExhibit(target, messageID, payload))
    {
        return true;
    }
    if (HandleProperty(target, messageID, payload))
        return true;
    switch (messageID)
    {
    case RequestUse::kID:
    {
        RequestUse use;
        if (!Read(payload, use))
            break;
        HandleUse(use.object);
        // HandleUse does nothing for an object it does not know, and the result then tells the
        // caller that the use was not handled.
        return use.object == kAdaID || use.object == kVendorID || use.object == kPetID ||
               IsPropertyObject(use.object);
    }
    case RespondToMission::kID:
    {
        RespondToMission response;
        if (!Read(payload, response))
            break;
        HandleMissionResponse(response.missionID);
        return true;
    }
    case HasBeenCollected::kID:
    {
        HasBeenCollected collected;
        if (!Read(payload, collected))
            break;
        // A collection reported for another player is claimed but has no effect.
        if (target == kFlagID && collected.playerID == mPlayer)
            HandleCollected();
        return target == kFlagID;
    }
    case StartSkill::kID:
    {
        StartSkill start;
        if (!Read(payload, start))
            break;
        // Other skills are accepted without any action.
        if (start.skillID == kPlayerSkill)
            HandleSkillStart();
        return true;
    }
    case PickupCurrency::kID:
    {
        PickupCurrency pickup;
        if (!Read(payload, pickup))
            break;
        HandleCurrencyPickup(pickup.currency, pickup.position);
        return true;
    }
    case MessageBoxRespond::kID:
    {
        MessageBoxRespond answer;
        if (!Read(payload, answer))
            break;
        if (target == kAdaID)
            HandleBoxAnswer(answer.identifier, answer.iButton);
        return target == kAdaID;
    }
    case BuyFromVendor::kID:
    {
        BuyFromVendor buy;
        if (!Read(payload, buy))
            break;
        if (target == kVendorID)
            HandleBuy(buy.item, buy.count);
        return target == kVendorID;
    }
    case SellToVendor::kID:
    {
        SellToVendor sell;
        if (!Read(payload, sell))
            break;
        if (target == kVendorID)
            HandleSell(sell.item, sell.count);
        return target == kVendorID;
    }
    default:
        return false;
    }
    // A message of these kinds that reads short is refused here, and never echoed.
    ++mRefused;
    return true;
}

void KynTestServerZonePlay::HandleUse(KYNOBJID object)
{
    if (object == kPetID)
    {
        BeginTaming();
        return;
    }
    // Property objects are dealt with inside this call; false means the object is not one of them.
    if (HandlePropertyUse(object))
        return;
    if (object == kVendorID)
    {
        SendVendorWares();
        return;
    }
    if (object != kAdaID)
        return;
    // Her one mission handed in, she has nothing more to offer.
    if (mStage == MissionStage::kCompleted)
        return;
    // Talking to her again counts once the other tasks are done; the hand-in follows in the same window.
    if (mStage == MissionStage::kActive && IsTaskDone(kSmashTask) && IsTaskDone(kCollectTask))
        FinishTask(kTalkTask);
    // Sent on each use until the mission is completed, because the player's response to this offer
    // is also what hands the mission in.
    OfferMission();
}

void KynTestServerZonePlay::HandleBoxAnswer(const std::u16string& identifier, int32_t button)
{
    if (identifier != kThanksBox)
    {
        ++mRefused;
        return;
    }
    // Button 1 is recorded as OK and any other value as Cancel.
    mEvents.push_back(button == 1 ? "message box answered: OK" : "message box answered: Cancel");
}

// Within the class the plain name means this method, so the message type needs the leading colons.
// Sending the offer leaves mStage as it is; only the response changes it.
void KynTestServerZonePlay::OfferMission()
{
    // The giver hears the offer too: it frames the conversation.
    ::OfferMission offer;
    offer.missionID = kMissionID;
    offer.offerer = kAdaID;
    mSend(mPlayer, offer);
    mSend(kAdaID, offer);
    mEvents.push_back("mission 1 offered");
}

void KynTestServerZonePlay::HandleMissionResponse(int32_t missionID)
{
    if (missionID != kMissionID || mStage == MissionStage::kCompleted)
        return;
    NotifyMission notify;
    notify.missionID = kMissionID;
    if (mStage == MissionStage::kOffered)
    {
        mStage = MissionStage::kActive;
        notify.missionState = kStateActive;
        mSend(mPlayer, notify);
        mEvents.push_back("mission 1 taken");
        return;
    }
    // The mask has one bit set for each task: with three tasks, (1 << 3) - 1 is 7. A response that
    // comes while any bit is missing is ignored.
    if (mTasksDone != (1u << kTaskCount) - 1u)
        return;
    // Set before the rewards go out, so a repeated response stops at the check at the top and is
    // not paid twice.
    mStage = MissionStage::kCompleted;
    notify.missionState = kStateCompleted;
    // The currency and the item are sent between two notices of the completed state, the first
    // with sendingRewards true and the second with it false.
    notify.sendingRewards = true;
    mSend(mPlayer, notify);
    mCurrency += kRewardCurrency;
    SendCurrency(mPlayerPosition, 0);
    GiveItem(kRewardItem, 1, 0);
    notify.sendingRewards = false;
    mSend(mPlayer, notify);
    mEvents.push_back("mission 1 handed in");
    // Her thanks, in a box the player answers.
    DisplayMessageBox box;
    box.bShow = true;
    box.callbackClient = kAdaID;
    box.identifier = kThanksBox;
    box.text = kThanksText;
    mSend(mPlayer, box);
    mEvents.push_back("message box shown");
}

void KynTestServerZonePlay::HandleCollected()
{
    mEvents.push_back("flag collected");
    // A flag collected before the mission is taken is recorded as an event but does not count
    // towards the task.
    if (mStage == MissionStage::kActive)
        FinishTask(kCollectTask);
}

void KynTestServerZonePlay::FinishTask(int32_t task)
{
    // A task finishes once; later calls send no second update, so callers need not check
    // beforehand.
    if (IsTaskDone(task))
        return;
    mTasksDone |= 1u << task;
    // The collection task counts the collectibles by their numbers; the others count up to their one.
    NotifyMissionTask update;
    update.missionID = kMissionID;
    // The message's mask sits one bit higher than the one in mTasksDone: task 0 is bit value 1
    // there and 2 here, task 2 is 4 there and 8 here.
    update.taskMask = 1 << (task + 1);
    update.updates.push_back(task == kCollectTask ? kFlagPositionalID : 1.0f);
    mSend(mPlayer, update);
    mEvents.push_back("mission 1 task " + std::to_string(task) + " done");
}

void KynTestServerZonePlay::GiveItem(int32_t templateID, uint32_t count, int32_t lootType)
{
    // The property code draws its item IDs from the same counter, which keeps the keys of mItems
    // distinct.
    const KYNOBJID id = mNextItemID++;
    mItems[id] = Held{templateID, count};
    AddItemToInventoryClientSync add;
    add.iObjTemplate = templateID;
    add.newObjID = id;
    add.itemCount = count;
    add.lootType = lootType;
    add.ni3FlyingLootPosit = mPlayerPosition;
    // The item is already in mItems, so the first one held gets slot 0.
    add.slotID = static_cast<int32_t>(mItems.size()) - 1;
    mSend(mPlayer, add);
}
