/*
 * Builds the mission section of an object's report as a tree of named values.
 * msgGetObjectReportInfo makes one list for active missions and one for completed ones, and
 * AddReportMission fills an entry for each id. Facts about an active mission come from its mission
 * object and those of a completed one from the missions table, so the two kinds show slightly
 * different members.
 */
#include "kyngame/components/activities/KYNMissionComponent.h"

#include "MissionComponentData.h"
#include "MissionReportRows.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetMissionData.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "kyngame/KYNMsg5022.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"

#include <string>

using MissionReportRows::AddMissionInformation;
using MissionReportRows::AddTemplateMember;
using MissionReportRows::MemberName;

// mission may be null. The uses of it further down are all under !completed, and the last branch
// has already returned for an active mission without an object.
void KYNMissionComponent::AddReportMission(GFxValue& group, int32_t missionID, const KYNMission* mission,
                                           bool completed)
{
    struct Facts
    {
        std::u16string name;
        bool repeatable = false;
        int32_t offerer = -1;
        int32_t target = -1;
        int32_t requirement = 0;
        int32_t timeLimit = 0;
    } facts;
    if (!completed && mission != nullptr)
    {
        // Filled by position, so the values must keep the order of the members of Facts.
        facts = {mission->GetName(),           mission->IsRepeatable(),         mission->GetOffererTemplate(),
                 mission->GetTargetTemplate(), mission->GetRequirementMission(), mission->GetTimeLimit()};
    }
    else if (completed)
    {
        const TMapTableColumns* row = MissionData::Row(Table(), MissionData::kMissions, missionID);
        if (row == nullptr)
        {
            // Without a row the entry is only a label with empty text, so the id still appears in
            // the report.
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
    // The id in the name keeps two missions with the same title apart; with the title alone
    // GetOrCreateMember would hand the second one the first one's entry.
    const std::string name = MemberName(KynFormatA("%S, Mission ID: %d", facts.name.c_str(), missionID));
    GFxValue& entry = group.GetOrCreateMember(name.c_str());
    entry.SetObject();
    GetMissionData data;
    data.missionID = missionID;
    msgGetMissionData(data);
    AddMissionInformation(entry, data, completed ? 0 : 1);
    // A limit of 0 or less counts as untimed and adds no member. The remaining time needs a
    // running mission, so completed ones show the limit alone.
    if (facts.timeLimit > 0)
    {
        entry.GetOrCreateMember("Time Limit").SetNumber(facts.timeLimit);
        if (!completed)
        {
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

// Reports success even with no info to fill.
bool KYNMissionComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& group = info->GetOrCreateMember("Mission");
    // The walks follow copies of the ids, whatever the queries of a mission answer meanwhile.
    const auto addGroup = [&](const Missions& missions, const char* flag, const char* name, bool completed)
    {
        // The flag is written for an empty group too, while the list itself appears only when it
        // has entries.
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
            // Active missions are looked up again by id for each entry; one that is gone by then
            // gives null and ends up as a bare label.
            AddReportMission(list, id, completed ? nullptr : GetActiveMission(id), completed);
        }
    };
    // A mission that is completed and active again is in both maps and so appears in both lists.
    addGroup(mActive, "Has at least one incomplete mission", "Incomplete Missions", false);
    addGroup(mCompleted, "Has completed at least one mission", "Completed Missions", true);
    return true;
}
