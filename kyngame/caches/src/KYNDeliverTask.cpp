/*
 * Runs a mission task whose item is given to the player when the task starts. Start requests the
 * item, tagged with the mission's id, and Update then records each change in that item's count and
 * notes a loss. When a recorded loss is replayed, the player sees a tooltip.
 */
#include "kyngame/KYNDeliverTask.h"

#include "client/KYNTranslator.h"
#include "gamemessages/AddNewItemToInventory.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyngame/KYNMission.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

namespace
{

constexpr int32_t kMissionLoot = 2;
constexpr uint32_t kDiscardedTooltipMs = 3000;

} // namespace

KYNDeliverTask::KYNDeliverTask(KYNMission& owner, const TMapTableColumns* row)
    : MissionTask(owner, row), target(ReadInt(row, u"target", -1))
{
}

void KYNDeliverTask::Start(KYNOBJID playerID)
{
    player = playerID;
    GameMsgWrapper<AddNewItemToInventory> item(player);
    item.msg.flags |= GameMessageBase::kKeepLocal;
    item.msg.iObjTemplate = target;
    item.msg.lootType = kMissionLoot;
    item.msg.eLootTypeSource = kMissionLoot;
    item.msg.iLootTypeSourceID = mission->GetMissionID();
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &item, KYN_MSG_SITE);
    // Set after the send, so that anything the send itself caused in these flags is overwritten.
    finished = false;
    itemLost = false;
    started = true;
}

void KYNDeliverTask::Reset()
{
    started = false;
    finished = false;
    itemLost = false;
}

bool KYNDeliverTask::Update(KYNOBJID, const std::u16string& eventKind, float value, int64_t, int64_t targetID,
                            MissionTaskValues& updates, const std::u16string&)
{
    // Replay is handled before the finished test, so a finished task still consumes its stored
    // value. A replayed -1 shows the tooltip; a replayed 1 is only consumed.
    if (eventKind.empty())
    {
        float replayed = 0.0f;
        if (!TakeFront(updates, replayed))
        {
            return false;
        }
        if (replayed < 0.0f)
        {
            const std::u16string text =
                mission->GetTranslator().Translate(u"DELIVERY_ITEM_DISCARDED_MISSION_ABANDONED");
            KYNMission::ShowTooltip(Table(), text, kDiscardedTooltipMs);
        }
        return true;
    }
    if (finished)
    {
        return false;
    }
    if (eventKind == u"meta-achievement")
    {
        // Finishes the task without adding a value to updates.
        finished = true;
        return true;
    }
    // Only the low 32 bits of targetID are compared, as they carry the item's template number
    // here.
    if (eventKind != u"inventorychange" || static_cast<int32_t>(static_cast<uint32_t>(targetID)) != target)
    {
        return false;
    }
    // The change of the item's count, not a progress.
    updates.push_back(value);
    if (value < 0.0f)
    {
        // Getting the item back does not clear this mark; Start and Reset do.
        itemLost = true;
    }
    return true;
}

MissionTaskUIData& KYNDeliverTask::GetUIData(MissionTaskUIData& data) const
{
    // There is no count to show, so the UI gets a full fraction with 0 of 0.
    return FillUIData(data, 1.0f, 0, 0);
}
