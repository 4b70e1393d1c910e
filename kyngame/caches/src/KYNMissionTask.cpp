/*
 * Turns the rows of a mission's task table into task objects and gives those objects what they
 * share: column reading, text, icons, number conversion and display data. CreateTasks asks the
 * game object interface for the rows, finds each row's type in a fixed table and calls the factory
 * stored there. Progress travels as floats in a queue that is read from the front, so a task has
 * to take values out in the order in which they were put in. Replay feeds such a queue through the
 * task's own Update.
 */
#include "kyngame/KYNMissionTask.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetZIM.h"
#include "kyngame/CacheText.h"
#include "kyngame/KYNCollectionTask.h"
#include "kyngame/KYNDeliverTask.h"
#include "kyngame/KYNGatherTask.h"
#include "kyngame/KYNKillTask.h"
#include "kyngame/KYNMission.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNRacingTask.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynTextHelpers.h"

#include <cmath>
#include <limits>

namespace
{

constexpr const char16_t* kMissionTasks = u"MissionTasks";

// Gives the task classes one common factory signature, so that a table entry can hold a plain
// function. The type number is accepted to fit that signature and is not needed to build the task.
template <typename Task>
std::unique_ptr<MissionTask> Make(KYNMission& mission, const TMapTableColumns* row, int32_t)
{
    return std::make_unique<Task>(mission, row);
}

// Indexed by "taskType". The racing task's kind comes from its own row ("taskParam1"), the named event's
// from "targetGroup".
const MissionTask::TypeInfo kTypes[MissionTask::kTypeCount] = {
    {0, "KillTask", u"kill", Make<KillTask>},
    {1, "ScriptedTask", u"complete", Make<ScriptedTask>},
    {2, "WinActivityTask", u"winactivitytask", Make<WinActivityTask>},
    {3, "CollectionTask", u"collectible", Make<CollectionTask>},
    {4, "AlwaysCompleteTask", nullptr, Make<AlwaysCompleteTask>},
    {5, "KYNEmoteTask", u"emotetask", Make<KYNEmoteTask>},
    {6, "SmashChainTask", u"smashchain", Make<SmashChainTask>},
    {7, "BuyTask", u"buytask", Make<BuyTask>},
    {8, "SellTask", u"selltask", Make<SellTask>},
    {9, "UseItemTask", u"useitemtask", Make<UseItemTask>},
    {10, "UseSkillTask", u"useskilltask", Make<UseSkillTask>},
    {11, "KYNGatherTask", u"inventorychange", Make<KYNGatherTask>},
    {12, "ExploreTask", u"exploretask", Make<ExploreTask>},
    {13, "KYNDeliverTask", u"inventorychange", Make<KYNDeliverTask>},
    {14, "NamedEventTask", nullptr, Make<NamedEventTask>},
    {15, "InteractTask", u"interact", Make<InteractTask>},
    {16, "MetaAchievementTask", u"meta-achievement", Make<MetaAchievementTask>},
    {17, "ReputationTask", u"ReputationTask", Make<ReputationTask>},
    {18, "VotingTask", u"VotingTask", Make<VotingTask>},
    {19, "ShowcaseTask", u"showcase", Make<ShowcaseTask>},
    {20, "HealTask", u"heal", Make<HealTask>},
    {21, "ReceiveCastTask", u"ReceiveCast", Make<ReceiveCastTask>},
    {22, "TamePetTask", u"tame_pet", Make<TamePetTask>},
    {23, "RacingTask", nullptr, Make<RacingTask>},
};

} // namespace

// The number is used directly as the index, so an entry of kTypes must stand at the position of
// its own type number. Anything outside the table, such as -1 or kTypeCount itself, gives a null
// pointer, which the caller has to check.
const MissionTask::TypeInfo* MissionTask::FindType(int32_t type)
{
    return type >= 0 && type < kTypeCount ? &kTypes[type] : nullptr;
}

// Tasks come out in the order in which the reply lists its rows. A row of unknown type is logged
// and leaves no gap: if the second of three rows is invalid, the third becomes the task at index
// 1.
MissionTask::Tasks MissionTask::CreateTasks(KYNMission& mission)
{
    GameMsgWrapper<GetDataCacheObjects> query(0);
    query.msg.flags |= GameMessageBase::kKeepLocal;
    query.msg.type = kMissionTasks;
    query.msg.key = mission.GetMissionID();
    mission.GetInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    Tasks tasks;
    for (const auto& entry : query.msg.objects)
    {
        // The row is borrowed from the reply held in query, so a task should copy what it needs
        // while it is being constructed.
        const TMapTableColumns* row = entry.second.get();
        const int32_t type = ReadInt(row, u"taskType", 0);
        const TypeInfo* info = FindType(type);
        if (info == nullptr)
        {
            GetKynLogger().LogF(3, u"Invalid task %d for mission %d", type, mission.GetMissionID());
            continue;
        }
        // The ninth and later tasks are built (and their construction logs) but not kept.
        std::unique_ptr<MissionTask> task = info->make(mission, row, type);
        if (tasks.size() < kMaxTasks)
        {
            tasks.push_back(std::move(task));
        }
    }
    return tasks;
}

// The owner is stored before the body runs because IconPath reaches the interface table through
// it.
MissionTask::MissionTask(KYNMission& owner, const TMapTableColumns* row) : mission(&owner)
{
    const int32_t uid = ReadInt(row, u"uid", 0);
    KynNameValue ownRow;
    ownRow.SetWString(u"description", ReadText(row, u"description"));
    owner.GetTranslator().LocalizeOrEmpty(kMissionTasks, u"description", uid, description, &ownRow);
    largeIconPath = IconPath(ReadInt(row, u"largeTaskIconID", 0));
    iconPath = IconPath(ReadInt(row, u"IconID", 0));
}

std::u16string MissionTask::IconPath(int32_t iconID) const
{
    std::u16string path;
    // The row query reads key -1 as the table's first row; an icon id of -1 names no icon.
    if (iconID == -1)
    {
        return path;
    }
    KYNMsg5001 icon;
    icon.tableName = u"Icons";
    icon.keyColumn = u"id";
    icon.key = iconID;
    // The answer comes back inside the message, so the row can be read only after this call. The
    // path stays empty if no text is found.
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &icon, KYN_MSG_SITE);
    GetDBValueWString(icon.row, u"Icons", u"IconPath", path);
    return path;
}

// The empty event kind tells Update to restore from the queue instead of handling an event; the
// other arguments are fillers.
bool MissionTask::Replay(MissionTaskValues& updates)
{
    return Update(0, std::u16string(), 0.0f, 0, 0, updates, std::u16string());
}

// Order and duplicates are kept, so "12,15,12" gives 12, 15, 12. The racing series relies on the
// order, since it derives bit positions from it.
std::vector<int32_t> MissionTask::ReadListColumn(const TMapTableColumns* row, const char16_t* column)
{
    std::vector<std::u16string> pieces;
    TokenizeWString(pieces, ReadText(row, column), u",");
    std::vector<int32_t> numbers;
    numbers.reserve(pieces.size());
    for (const std::u16string& piece : pieces)
    {
        numbers.push_back(WideTextToInt32(piece));
    }
    return numbers;
}

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2, and holds values beyond the
// range at the nearest limit, so 3e9 gives 2147483647.
int32_t MissionTask::TruncateValue(float value)
{
    // NaN fails both range comparisons below and would reach the cast, whose result is undefined
    // for it.
    if (std::isnan(value))
    {
        return 0;
    }
    // The bound is 2 to the power 31 because 2147483647 has no exact float form. This value itself
    // no longer fits, hence the >=.
    if (value >= 2147483648.0f)
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0f)
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

bool MissionTask::TakeFront(MissionTaskValues& values, float& value)
{
    if (values.empty())
    {
        return false;
    }
    value = values.front();
    values.pop_front();
    return true;
}

// An empty queue leaves the counter as it was, so a short list of saved values does not reset it.
void MissionTask::TakeCounter(MissionTaskValues& values, int32_t& counter)
{
    float value = 0.0f;
    if (TakeFront(values, value))
    {
        counter = TruncateValue(value);
    }
}

// A total of zero or less cannot be divided by, so the completion flag decides between 0 and 1.
// Otherwise 3 of 4 gives 0.75, and more than the total gives more than 1.
float MissionTask::Fraction(int32_t done, int32_t total, bool complete)
{
    if (total <= 0)
    {
        return complete ? 1.0f : 0.0f;
    }
    return static_cast<float>(done) / static_cast<float>(total);
}

// The fallback is placed in the variable first, so it is the result whenever the accessor writes
// nothing.
int32_t MissionTask::ReadInt(const TMapTableColumns* row, const char16_t* column, int32_t fallback)
{
    int32_t value = fallback;
    GetDBValueInt32(row, kMissionTasks, column, value);
    return value;
}

std::u16string MissionTask::ReadText(const TMapTableColumns* row, const char16_t* column)
{
    std::u16string text;
    GetDBValueWString(row, kMissionTasks, column, text);
    return text;
}

KYNInterfaceTable& MissionTask::Table() const
{
    return mission->GetInterfaceTable();
}

ZIM MissionTask::GetObjectZIM(KYNOBJID objectID) const
{
    GameMsgWrapper<GetZIM> query(objectID);
    query.msg.flags |= GameMessageBase::kKeepLocal;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    return query.msg.objtemplate;
}

// Adds the fields common to all tasks to the numbers the derived task worked out. It returns the
// object it was given, so a GetUIData can end with this call.
MissionTaskUIData& MissionTask::FillUIData(MissionTaskUIData& data, float fraction, int32_t numDone,
                                           int32_t numTotal) const
{
    data.iconPath = iconPath;
    data.largeIconPath = largeIconPath;
    data.description = description;
    data.fraction = fraction;
    data.numDone = numDone;
    data.numTotal = numTotal;
    data.taskType = GetTaskType();
    return data;
}
