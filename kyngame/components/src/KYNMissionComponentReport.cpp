/*
 * Fills a tree of GFxValue members with a readable report on an object's missions.
 * msgGetObjectReportInfo walks the active missions, then the completed ones, and AddReportMission
 * makes an entry for each. Basic facts come from the KYNMission object while a mission is active
 * and from its database row once it is completed; texts, task counts and rewards come from
 * msgGetMissionData in both cases. Template names are asked of the game object interface.
 */
#include "kyngame/KYNMissionComponent.h"

#include "MissionComponentData.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetMissionData.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "kyngame/KYNMsg5022.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"

#include <string>

namespace
{
// Member names of the report are narrow texts of at most this many characters.
constexpr size_t kMaxNameLength = 511;

// Cuts from the end: a name of 600 characters keeps its first 511.
std::string MemberName(std::string name)
{
    if (name.size() > kMaxNameLength)
    {
        name.resize(kMaxNameLength);
    }
    return name;
}

void SetText(GFxValue& parent, const char* name, const std::u16string& text, const char16_t* fallback)
{
    parent.GetOrCreateMember(name).SetStringW(text.empty() ? fallback : text.c_str());
}

// Makes lists of uneven length harmless to read: with three tasks but only two icons, index 2
// yields an empty value and SetText then shows its fallback. The default is static, so the
// returned reference stays valid.
template <typename Value> const Value& At(const std::vector<Value>& values, size_t index)
{
    static const Value kNone{};
    return index < values.size() ? values[index] : kNone;
}

// The member of an object template: named after the template's object when it has a name.
void AddTemplateMember(KYNInterfaceTable& table, GFxValue& parent, int32_t templateID, const char* named,
                       const char* unnamed)
{
    // -1 marks a mission without such an object, which then gets no member at all.
    if (templateID == -1)
    {
        return;
    }
    KYNMsg5022 query;
    query.templateID = templateID;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    // The text becomes the member's name and the template id its value: template 4712 named Crate
    // gives "Offer Object: Crate, ZIM" with 4712, and without a name "Offer Object ZIM" with the
    // same number.
    const std::string name = query.name.empty() ? std::string(unnamed) : KynFormatA(named, query.name.c_str());
    parent.GetOrCreateMember(MemberName(name).c_str()).SetNumber(templateID);
}

// What the mission UI would show of one mission, with a text wherever the data has none.
void AddMissionInformation(GFxValue& parent, const GetMissionData& data, int32_t firstTask)
{
    GFxValue& info = parent.GetOrCreateMember("Mission Information");
    SetText(info, "Description", data.strDescription, u"This mission has no description");
    SetText(info, "Text", data.strMissionText, u"This mission has no text setup");
    GFxValue& status = info.GetOrCreateMember("Mission status for local player");
    // Made an object explicitly, so that it is one even when none of the flags below is set.
    status.SetObject();
    const std::pair<const char*, bool> flags[] = {{"Available", data.bAvailable},
                                                  {"Active", data.bActive},
                                                  {"ReadyToComplete", data.bReadyToComplete},
                                                  {"Completed", data.bCompleted},
                                                  {"Failed", data.bFail}};
    for (const auto& [name, set] : flags)
    {
        // A state is shown by the presence of its member; flags that are not set add nothing.
        if (set)
        {
            status.GetOrCreateMember(name).SetString("");
        }
    }
    info.GetOrCreateMember("Is an achievement mission").SetBoolean(data.bAchievement);
    info.GetOrCreateMember("Is a timed mission").SetBoolean(data.bTimed);
    info.GetOrCreateMember("Number of tasks in this mission").SetNumber(data.iNumTasks);
    if (data.iNumTasks > 0)
    {
        GFxValue& tasks = info.GetOrCreateMember("Task Info");
        for (int32_t i = 0; i < data.iNumTasks; ++i)
        {
            // The index into the data starts at 0 whatever firstTask is; only the label is
            // shifted.
            const size_t at = static_cast<size_t>(i);
            GFxValue& task = tasks.GetOrCreateMember(KynFormatA("Task %d", firstTask + i).c_str());
            SetText(task, "Small Icon path", At(data.strTaskIcon, at), u"No task icon is setup for this task");
            SetText(task, "Large Icon path", At(data.strLargeTaskIcon, at),
                    u"No large task icon is setup for this task");
            SetText(task, "Description", At(data.strTaskText, at), u"This task has no description");
            task.GetOrCreateMember("Percent Complete").SetNumber(At(data.fTaskPercent, at));
            task.GetOrCreateMember("Number done").SetNumber(At(data.iNumDone, at));
            task.GetOrCreateMember("Number total needed").SetNumber(At(data.iNumTotal, at));
            task.GetOrCreateMember("Task Type").SetNumber(At(data.iTaskType, at));
        }
    }
    if (data.bTimed)
    {
        info.GetOrCreateMember("Time Remaining").SetNumber(data.iTimeRemaining);
    }
    GFxValue& chat = info.GetOrCreateMember("Chat Text for Mission States");
    SetText(chat, "Mission Available Text", data.chat1, u"No text found for chat state 1");
    SetText(chat, "Mission Active Text", data.chat2, u"No text found for chat state 2");
    SetText(chat, "Mission Ready-to-Complete Text", data.chat3, u"No text found for chat state 3");
    SetText(chat, "Mission Complete Text", data.chat4, u"No text found for chat state 4");
    GFxValue& images = info.GetOrCreateMember("Images");
    SetText(images, "NPC Image", data.strNPCImage, u"No NPC Image is setup for this mission");
    SetText(images, "Comic Image", data.strComicImage, u"No Comic Image is setup for this mission");
    GFxValue& rewards = info.GetOrCreateMember("Reward Info");
    rewards.GetOrCreateMember("Gold").SetNumber(data.iGold);
    rewards.GetOrCreateMember("Silver").SetNumber(data.iSilver);
    rewards.GetOrCreateMember("Copper").SetNumber(data.iCopper);
}
} // namespace

void KYNMissionComponent::AddReportMission(GFxValue& group, int32_t missionID, const KYNMission* mission,
                                           bool completed)
{
    // The defaults mean "nothing to show": -1 makes AddTemplateMember return at once, and 0 leaves
    // out the requirement and the time limit.
    struct Facts
    {
        std::u16string name;
        bool repeatable = false;
        int32_t offerer = -1;
        int32_t target = -1;
        int32_t requirement = 0;
        int32_t timeLimit = 0;
    } facts;
    // A completed mission ignores the mission pointer, which its caller passes as null. An active
    // one whose pointer is null ends in the last branch and gets an entry with only its id.
    if (!completed && mission != nullptr)
    {
        facts = {mission->GetName(),           mission->IsRepeatable(),         mission->GetOffererTemplate(),
                 mission->GetTargetTemplate(), mission->GetRequirementMission(), mission->GetTimeLimit()};
    }
    else if (completed)
    {
        const TMapTableColumns* row = MissionData::Row(Table(), MissionData::kMissions, missionID);
        // Without a row there are no facts to add, but the id still appears, so the list shows as
        // many missions as the component holds.
        if (row == nullptr)
        {
            group.GetOrCreateMember(KynFormatA("Mission ID: %d", missionID).c_str()).SetString("");
            return;
        }
        const char16_t* table = MissionData::kMissions;
        GetDBValueWString(row, table, u"name", facts.name);
        GetDBValueBool(row, table, u"repeatable", facts.repeatable);
        GetDBValueInt32(row, table, u"offer_objectID", facts.offerer);
        GetDBValueInt32(row, table, u"target_objectID", facts.target);
        GetDBValueInt32(row, table, u"requirement_mission", facts.requirement);
        GetDBValueInt32(row, table, u"time_limit", facts.timeLimit);
    }
    else
    {
        group.GetOrCreateMember(KynFormatA("Mission ID: %d", missionID).c_str()).SetString("");
        return;
    }
    const std::string name = MemberName(KynFormatA("%S, Mission ID: %d", facts.name.c_str(), missionID));
    GFxValue& entry = group.GetOrCreateMember(name.c_str());
    entry.SetObject();
    GetMissionData data;
    data.missionID = missionID;
    // The handler is called directly, not sent through the owner, so the answer comes from this
    // component. The mission id must be set first, as it selects the mission.
    msgGetMissionData(data);
    // Task labels start at 0 for completed missions and at 1 for active ones: two tasks read "Task
    // 0" and "Task 1", or "Task 1" and "Task 2".
    AddMissionInformation(entry, data, completed ? 0 : 1);
    if (facts.timeLimit > 0)
    {
        entry.GetOrCreateMember("Time Limit").SetNumber(facts.timeLimit);
        if (!completed)
        {
            // mission can be used here without a test: an active mission with a null pointer has
            // already returned above. The same holds for the achievement flag at the end.
            entry.GetOrCreateMember("Time Remaining").SetNumber(MissionData::SecondsRoundedUp(mission->GetTimeRemaining()));
        }
    }
    AddTemplateMember(Table(), entry, facts.offerer, "Offer Object: %S, ZIM", "Offer Object ZIM");
    AddTemplateMember(Table(), entry, facts.target, "Complete Object: %S, ZIM", "Complete Object ZIM");
    if (facts.requirement != 0)
    {
        entry.GetOrCreateMember("Requirement Mission ID").SetNumber(facts.requirement);
    }
    entry.GetOrCreateMember("Is Repeatable").SetBoolean(facts.repeatable);
    if (!completed)
    {
        entry.GetOrCreateMember("Is Achievement").SetBoolean(mission->IsAchievement());
    }
}

bool KYNMissionComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    // A request without a target is still reported as handled.
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& group = info->GetOrCreateMember("Mission");
    // The walks follow copies of the ids, whatever the queries of a mission answer meanwhile.
    const auto addGroup = [&](const Missions& missions, const char* flag, const char* name, bool completed)
    {
        // The flag is written for an empty group too, whereas the list member is created only when
        // there is something to put in it.
        group.GetOrCreateMember(flag).SetBoolean(!missions.empty());
        if (missions.empty())
        {
            return;
        }
        GFxValue& list = group.GetOrCreateMember(name);
        std::vector<int32_t> ids;
        for (const auto& entry : missions)
        {
            ids.push_back(entry.first);
        }
        for (const int32_t id : ids)
        {
            // Looked up by id at each step, so a mission that is no longer active gives null,
            // which AddReportMission accepts.
            AddReportMission(list, id, completed ? nullptr : GetActiveMission(id), completed);
        }
    };
    addGroup(mActive, "Has at least one incomplete mission", "Incomplete Missions", false);
    addGroup(mCompleted, "Has completed at least one mission", "Completed Missions", true);
    return true;
}
