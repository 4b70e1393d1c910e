/*
 * Tracks a mission task of holding a number of items of certain templates. Start takes what the
 * player already has as progress, and Update adds each inventory change, so progress falls when
 * items leave. Progress is one running total, and that total is what updates and saved progress
 * carry.
 */
#include "kyngame/KYNGatherTask.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetInvItemCount.h"
#include "kyngame/KYNMission.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"

#include <algorithm>

namespace
{

constexpr int32_t kEveryInventory = 12;

} // namespace

KYNGatherTask::KYNGatherTask(KYNMission& owner, const TMapTableColumns* row)
    : MissionTask(owner, row), target(ReadInt(row, u"target", -1)),
      targetValue(ReadInt(row, u"targetValue", 0))
{
    targets.insert(target);
    for (int32_t number : ReadListColumn(row, u"targetGroup"))
    {
        targets.insert(number);
    }
    // A first number other than 0 lets the player keep the items. An empty list ends the
    // constructor here, so neither of the log checks below runs.
    const std::vector<int32_t> keep = ReadListColumn(row, u"taskParam1");
    if (keep.empty())
    {
        return;
    }
    // The log line is wide text, so the name goes in whole; narrowed, a character beyond Latin-1 would
    // come out as a wrong byte, or end the name where its low byte is 0.
    const std::u16string& name = owner.GetName();
    if (keep.front() != 0)
    {
        keepItems = true;
        // The combination is only logged; keepItems stays true and the task is built as its row
        // says.
        if (owner.IsRepeatable())
        {
            GetKynLogger().LogF(
                3,
                u"Gather Task that is repeatable cannot be marked to let the player keep their "
                u"gathered items. Mission: %s",
                name.c_str());
        }
    }
    if (!keepItems && targets.size() > 1)
    {
        GetKynLogger().LogF(3,
                            u"Gather Task cannot be set to take a player's items if there are multiple ZIMs "
                            u"in the task. Mission: %s",
                            name.c_str());
    }
}

bool KYNGatherTask::Update(KYNOBJID, const std::u16string& eventKind, float value, int64_t, int64_t targetID,
                           MissionTaskValues& updates, const std::u16string&)
{
    if (eventKind.empty())
    {
        // A replayed update carries a total, so it is taken as the counter and not added as a
        // change.
        TakeCounter(updates, progress);
        return false;
    }
    // Items can also leave the inventory, so neither completion nor the target stops the count.
    if (eventKind != u"inventorychange" ||
        targets.count(static_cast<int32_t>(static_cast<uint32_t>(targetID))) == 0)
    {
        return false;
    }
    // The sum is made in float, which holds whole numbers exactly up to 16777216. With progress 3
    // and a change of -1, progress becomes 2, and 2 is what goes into updates.
    progress = TruncateValue(static_cast<float>(progress) + value);
    updates.push_back(static_cast<float>(progress));
    return true;
}

bool KYNGatherTask::MissionNeedsZIM(ZIM zim)
{
    // A complete task needs no more items, not even of its own templates.
    return !IsComplete() && targets.count(zim) != 0;
}

void KYNGatherTask::Start(KYNOBJID playerID)
{
    player = playerID;
    // Replaces any earlier progress, so items owned before the mission count: a player already
    // holding 4 starts at 4.
    progress = getItemCount();
}

int32_t KYNGatherTask::getItemCount() const
{
    // Summed in 64 bits because the counts of several templates together may exceed int32; the
    // result is capped at INT32_MAX.
    int64_t count = 0;
    for (int32_t templateID : targets)
    {
        // A fresh message for each template keeps the count of the one before out of this answer.
        GameMsgWrapper<GetInvItemCount> query(player);
        query.msg.flags |= GameMessageBase::kKeepLocal;
        query.msg.eInvType = kEveryInventory;
        query.msg.iObjTemplate = templateID;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
        count += query.msg.itemCount;
    }
    return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

void KYNGatherTask::WriteProgress(MissionTaskValues& values) const
{
    values.push_back(static_cast<float>(progress));
}

void KYNGatherTask::ReadProgress(MissionTaskValues& values)
{
    TakeCounter(values, progress);
}

MissionTaskUIData& KYNGatherTask::GetUIData(MissionTaskUIData& data) const
{
    // Progress at or past the target counts as full without calling Fraction, which also covers a
    // target of 0. With 7 items for a target of 5, the UI shows 1.0 and 5 of 5, while progress
    // itself stays 7.
    const float fraction = progress < targetValue ? Fraction(progress, targetValue, false) : 1.0f;
    return FillUIData(data, fraction, std::min(progress, targetValue), targetValue);
}
