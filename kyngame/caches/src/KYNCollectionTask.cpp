/*
 * Tracks a mission task of gathering distinct collectibles, told apart by a float positional id.
 * Update adds the id of each matching object to a set, and the task is complete once the set holds
 * targetValue ids. Starting or resetting the task marks the matching objects as not collected;
 * completing, failing or cancelling the mission marks them as collected. WriteProgress and
 * ReadProgress save and restore the set.
 */
#include "kyngame/KYNCollectionTask.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPositionalID.h"
#include "gamemessages/SetCollectibleStatus.h"
#include "kyngame/KYNMsg5033.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cmath>

CollectionTask::CollectionTask(KYNMission& owner, const TMapTableColumns* row)
    : MissionTask(owner, row), target(ReadInt(row, u"target", -1)),
      targetValue(ReadInt(row, u"targetValue", 0))
{
    // A target of -1 means none and stays out of the set; the task can then rest on the
    // targetGroup templates alone.
    if (target != -1)
    {
        targets.insert(target);
    }
    for (int32_t number : ReadListColumn(row, u"targetGroup"))
    {
        targets.insert(number);
    }
}

bool CollectionTask::Collect(float positionalID)
{
    // A NaN would break the ordering of the set; no collectible answers one.
    return !std::isnan(positionalID) && collected.insert(positionalID).second;
}

bool CollectionTask::Update(KYNOBJID, const std::u16string& eventKind, float value, int64_t, int64_t targetID,
                            MissionTaskValues& updates, const std::u16string&)
{
    // An empty event kind replays a stored update: one id is taken from the front of updates. The
    // result is false even if the id was new, whereas a live event returns true and appends its
    // id.
    if (eventKind.empty())
    {
        float replayed = 0.0f;
        if (TakeFront(updates, replayed))
        {
            Collect(replayed);
        }
        return false;
    }
    // Collect comes last because it changes the set; it may run only once the other tests have
    // passed. It also turns away an id that is already held, so no object counts twice.
    if (IsComplete() || eventKind != u"collectible" || targets.count(GetObjectZIM(targetID)) == 0 ||
        !Collect(value))
    {
        return false;
    }
    updates.push_back(value);
    return true;
}

bool CollectionTask::MissionUsesObject(KYNOBJID objectID)
{
    if (targets.count(GetObjectZIM(objectID)) == 0)
    {
        return false;
    }
    GameMsgWrapper<GetPositionalID> query(objectID);
    query.msg.flags |= GameMessageBase::kKeepLocal;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    // The answer is per object, not per template: of two objects with the same template, the one
    // already collected gives false and the other true.
    return collected.count(query.msg.PositionalID) == 0;
}

bool CollectionTask::IsComplete() const
{
    // A targetValue of 0 or less makes the task complete with an empty set.
    return static_cast<int64_t>(collected.size()) >= targetValue;
}

void CollectionTask::Start(KYNOBJID playerID)
{
    player = playerID;
    EnableTaskCollectibles(true);
}

void CollectionTask::OnMissionCancelled()
{
    EnableTaskCollectibles(false);
}

void CollectionTask::OnMissionComplete()
{
    EnableTaskCollectibles(false);
}

void CollectionTask::OnMissionFailed()
{
    EnableTaskCollectibles(false);
}

void CollectionTask::Reset()
{
    collected.clear();
    EnableTaskCollectibles(true);
}

void CollectionTask::EnableTaskCollectibles(bool enable)
{
    // Start is what sets the player; while it is 0, no object is touched.
    if (player == 0)
    {
        return;
    }
    for (int32_t templateID : targets)
    {
        KYNMsg5033 objects;
        objects.templateID = templateID;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &objects, KYN_MSG_SITE);
        for (KYNOBJID objectID : objects.objectIDs)
        {
            GameMsgWrapper<SetCollectibleStatus> status(objectID);
            status.msg.flags |= GameMessageBase::kKeepLocal;
            // The flag is the reverse of enable: enabling an object means telling it that it has
            // not been collected.
            status.msg.bHasBeenCollected = !enable;
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &status, KYN_MSG_SITE);
        }
    }
}

// Writes the number of ids and then the ids in ascending order: 7.25 and 3.5 are saved as 2, 3.5,
// 7.25. ReadProgress relies on this layout.
void CollectionTask::WriteProgress(MissionTaskValues& values) const
{
    values.push_back(static_cast<float>(collected.size()));
    values.insert(values.end(), collected.begin(), collected.end());
}

void CollectionTask::ReadProgress(MissionTaskValues& values)
{
    float count = 0.0f;
    if (!TakeFront(values, count))
    {
        return;
    }
    float positionalID = 0.0f;
    // Stops at the count or when the values run out, whichever comes first, so a short list
    // restores what it has. Values after the count stay for the next reader.
    for (int32_t i = 0, n = TruncateValue(count); i < n && TakeFront(values, positionalID); ++i)
    {
        Collect(positionalID);
    }
}

MissionTaskUIData& CollectionTask::GetUIData(MissionTaskUIData& data) const
{
    const auto entries = static_cast<int32_t>(collected.size());
    return FillUIData(data, Fraction(entries, targetValue, IsComplete()), entries, targetValue);
}
