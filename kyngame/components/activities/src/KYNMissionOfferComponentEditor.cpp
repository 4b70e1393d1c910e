#include "kyngame/components/activities/KYNMissionOfferComponent.h"

#include "MissionComponentData.h"
#include "MissionReportRows.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetMissionData.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "kynlevel/QMControlManager.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <string>

namespace
{
constexpr const char16_t* kGroup = u"Mission";
constexpr uint32_t kTextLength = 255;
// A mission without a row is named into a buffer of this size, terminator included.
constexpr size_t kShortName = 128;
} // namespace

bool KYNMissionOfferComponent::msgQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    const KynNameValue& attributes = push.attributes;
    if (attributes.HasKey(u"conductRadius"))
    {
        mConductRadius = attributes.GetFloat(u"conductRadius");
    }
    else if (attributes.HasKey(u"usesConductRadius"))
    {
        mUsesConductRadius = attributes.GetBool(u"usesConductRadius");
        push.needsControlRefresh = true;
    }
    else if (attributes.HasKey(u"miss_prereq_text"))
    {
        mPrereqText = attributes.GetWString(u"miss_prereq_text");
    }
    else if (attributes.HasKey(u"attached_cinematic_path"))
    {
        mCinematicPath = attributes.GetWString(u"attached_cinematic_path");
    }
    return true;
}

bool KYNMissionOfferComponent::msgQMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
    attributes.SetFloat(u"conductRadius", mConductRadius);
    attributes.SetBool(u"usesConductRadius", mUsesConductRadius);
    attributes.SetWString(u"miss_prereq_text", mPrereqText);
    attributes.SetWString(u"attached_cinematic_path", mCinematicPath);
    return true;
}

bool KYNMissionOfferComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    if (controls == nullptr)
    {
        return true;
    }
    controls->RemoveControlGroup(kGroup);
    controls->AddBoolControl(kGroup, u"usesConductRadius", u"Uses a conduct radius");
    if (mUsesConductRadius)
    {
        controls->AddFloatControl(kGroup, u"conductRadius", u"Conduct Radius", true, 5.0f, true, 200.0f);
    }
    controls->AddStringControl(kGroup, u"miss_prereq_text", u"Mission Prereq. not met chat text",
                               kTextLength);
    controls->AddStringControl(kGroup, u"attached_cinematic_path", u"Cinematic camera path", kTextLength);
    return true;
}

bool KYNMissionOfferComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Mission Offer");
    report.SetObject();
    report.GetOrCreateMember("Priority Mission for local character").SetNumber(mLastOfferFlags);
    report.GetOrCreateMember("Uses a conduct radius").SetBoolean(mUsesConductRadius);
    if (mUsesConductRadius)
    {
        report.GetOrCreateMember("Conduct Radius").SetNumber(mConductRadius);
    }
    if (!mPrereqText.empty())
    {
        report.GetOrCreateMember("'Prequisites for mission not met' chat text")
            .SetString(WStringToString(mPrereqText).c_str());
    }
    if (!mCinematicPath.empty())
    {
        report.GetOrCreateMember("Offer Cinematic Path").SetString(WStringToString(mCinematicPath).c_str());
    }
    GFxValue& missions = report.GetOrCreateMember("All Missions Offered");
    missions.SetObject();
    const KYNOBJID player = LocalPlayer();
    for (const int32_t m : mMissions)
    {
        const TMapTableColumns* row = MissionData::Row(Table(), MissionData::kMissions, m);
        if (row == nullptr)
        {
            std::string name = "Mission ID: " + std::to_string(m);
            name.resize(std::min(name.size(), kShortName - 1));
            missions.GetOrCreateMember(name.c_str()).SetString("");
            continue;
        }
        std::u16string name;
        GetDBValueWString(row, MissionData::kMissions, u"name", name);
        GFxValue& mission = missions.GetOrCreateMember(
            MissionReportRows::MemberName(WStringToString(name) + ", Mission ID: " + std::to_string(m))
                .c_str());
        mission.SetObject();
        GetMissionData data;
        data.missionID = m;
        if (player != 0 && ToObject(player, data))
        {
            MissionReportRows::AddMissionInformation(mission, data, 0);
        }
        else
        {
            mission.GetOrCreateMember("Mission Information").SetObject();
        }
        int32_t timeLimit = 0;
        GetDBValueInt32(row, MissionData::kMissions, u"time_limit", timeLimit);
        if (timeLimit > 0)
        {
            mission.GetOrCreateMember("Time Limit").SetNumber(timeLimit);
        }
        int32_t offerer = -1;
        int32_t target = -1;
        GetDBValueInt32(row, MissionData::kMissions, u"offer_objectID", offerer);
        GetDBValueInt32(row, MissionData::kMissions, u"target_objectID", target);
        MissionReportRows::AddTemplateMember(Table(), mission, offerer, "Offer Object: %S, ZIM",
                                             "Offer Object ZIM");
        MissionReportRows::AddTemplateMember(Table(), mission, target, "Complete Object: %S, ZIM",
                                             "Complete Object ZIM");
        int32_t required = 0;
        GetDBValueInt32(row, MissionData::kMissions, u"requirement_mission", required);
        if (required != 0)
        {
            mission.GetOrCreateMember("Requirement Mission ID").SetNumber(required);
        }
        bool repeatable = false;
        GetDBValueBool(row, MissionData::kMissions, u"repeatable", repeatable);
        mission.GetOrCreateMember("Is Repeatable").SetBoolean(repeatable);
    }
    return true;
}
