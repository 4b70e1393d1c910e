/*
 * Turns missions and database rows into answers for the UI, written into GFxValue trees, and for
 * game messages, written into message fields. GetMissionDataForUI describes one mission in full;
 * the task header and passport detail queries build a small argument for each mission and run it
 * through that method. State bits come from the component or from a message to the owner, while
 * progress, texts and rewards come from the mission object. The passport list is read from
 * mPassport, which SortMissionsByType has to fill first; until then a passport query gets an empty
 * array.
 */
#include "kyngame/components/activities/KYNMissionComponent.h"

#include "MissionComponentData.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetMissionData.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetMissions.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace
{
using MissionData::IntArgument;
using MissionData::kMissions;

// A flag counts as set only when the member exists, is a boolean and is true. A number 1 or a text
// "true" reads as false, the same as a missing member.
bool BoolArgument(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    return value != nullptr && value->GetType() == GFxValue::VT_Boolean && value->GetBool();
}

// A text argument, narrow or wide, as a narrow string; false when the member is no text.
bool TextArgument(const GFxValue& arguments, const char* name, std::string& out)
{
    const GFxValue* value = arguments.FindMember(name);
    if (value == nullptr)
    {
        return false;
    }
    if (value->GetType() == GFxValue::VT_String)
    {
        out = value->GetString();
        return true;
    }
    if (value->GetType() == GFxValue::VT_StringW)
    {
        // Wide text is converted because the passport lookup compares the result with narrow keys
        // read from the database.
        out = WStringToUTF8(value->GetStringW());
        return true;
    }
    return false;
}

// Rounds up so that a task just begun does not show 0: a fraction of 0.004 gives 0.4 and then 1,
// and 0.25 gives exactly 25.
int32_t PercentRoundedUp(float fraction)
{
    return MissionData::TruncateToInt(std::ceil(static_cast<double>(fraction) * 100.0));
}

// The offer id and requirement of a Missions row: -1 and 0 when absent.
struct ChainRow
{
    // Tells a missing row from a row without an offerer. Both leave offerer at -1, and the chain
    // walks treat -1 as an achievement, so they must test this flag first.
    bool found = false;
    int32_t offerer = -1;
    int32_t requirement = 0;
};

ChainRow ReadChainRow(KYNInterfaceTable& table, int32_t missionID)
{
    ChainRow chain;
    const TMapTableColumns* row = MissionData::Row(table, kMissions, missionID);
    if (row != nullptr)
    {
        chain.found = true;
        GetDBValueInt32(row, kMissions, u"offer_objectID", chain.offerer);
        GetDBValueInt32(row, kMissions, u"requirement_mission", chain.requirement);
    }
    return chain;
}

// The item's icon and display name from its template's rows; false when the template has none.
bool TemplateIconAndName(KYNInterfaceTable& table, int32_t templateID, std::u16string& icon, std::u16string& name)
{
    KYNGetTemplateComponentDataMsg query;
    query.templateID = templateID;
    if (!table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE))
    {
        return false;
    }
    // The answer holds rows of several tables, so icon and name can come from different rows. The
    // name is taken only from a row that carries Objects columns.
    for (const auto& [key, row] : query.rows)
    {
        GetDBValueWString(row.get(), u"RenderComponent", u"icon_asset", icon);
        if (row->count(u"Objects") != 0)
        {
            KYNGameObject::GetDisplayName(row.get(), templateID, name);
        }
    }
    // True means that the template was answered for, not that both texts were filled. A template
    // without an icon or a name leaves that text as the caller passed it.
    return true;
}

// Sends the same query as TemplateIconAndName but drops the rows; only whether the template has an
// answer counts. It decides whether a giver's picture is handed out.
bool TemplateHasComponents(KYNInterfaceTable& table, int32_t templateID)
{
    KYNGetTemplateComponentDataMsg query;
    query.templateID = templateID;
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
}

// The text a mission shows for a state, as the mission window and the giver's display choose it.
const std::u16string& MissionText(const KYNMission& mission, int32_t state)
{
    // The result refers to a text held by the mission, so a temporary mission must outlive every
    // use of it. The tests run from the most advanced state down, because bits can be set
    // together: active plus completed, a repeat under way, gives the in-progress text.
    const MissionTexts& texts = mission.GetTexts();
    if ((state & KYNMissionComponent::kReadyToComplete) != 0)
    {
        return texts.readyToComplete;
    }
    if ((state & KYNMissionComponent::kActive) != 0)
    {
        return texts.inProgress;
    }
    // A completed mission that cannot be repeated falls through to the plain offer text.
    if ((state & KYNMissionComponent::kCompleted) != 0 && mission.IsRepeatable())
    {
        return texts.repeatOffer;
    }
    return texts.offer;
}

// Sums the first count tasks in doubles, the number type of the reply. GetMissionDataForUI passes
// the display limit, the passport list passes the full number of tasks.
void AddTotals(const MissionProgressData& progress, size_t count, GFxValue& reply)
{
    double done = 0;
    double required = 0;
    for (size_t i = 0; i < progress.tasks.size() && i < count; ++i)
    {
        done += progress.tasks[i].numDone;
        // A task without a positive total counts as one step, so a mission with tasks never
        // reports zero required. Tasks at 2 of 5 and 0 of 0 give 2 done and 6 required.
        required += progress.tasks[i].numTotal < 1 ? 1 : progress.tasks[i].numTotal;
    }
    reply.GetOrCreateMember("totalTasksDone").SetNumber(done);
    reply.GetOrCreateMember("totalTasksRequired").SetNumber(required);
}

// The set is walked in ascending id, so the array is ordered by mission id and not by which step
// requires which.
void SetChain(GFxValue& reply, const std::set<int32_t>& chain)
{
    GFxValue& array = reply.GetOrCreateMember("achievement_chain");
    array.SetArray();
    uint32_t index = 0;
    for (const int32_t id : chain)
    {
        array.GetOrCreateElement(index++).SetNumber(id);
    }
}
} // namespace

// Writes into the caller's reply in two stages: state and tasks for every caller, then texts, time
// and rewards unless the task header asked. Callers that list missions pass one array element as
// the reply.
void KYNMissionComponent::GetMissionDataForUI(const GFxValue& arguments, GFxValue& reply)
{
    const bool forTaskHeader = BoolArgument(arguments, "isForTaskHeader");
    const bool omitVisuals = BoolArgument(arguments, "omitVisuals");
    const int32_t id = IntArgument(arguments, "mission_id");
    // With an id below 1 nothing is written, so the reply stays as the caller passed it.
    if (id < 1)
    {
        return;
    }
    reply.GetOrCreateMember("id").SetNumber(id);
    // Holds the mission when ActiveOrTemporary has to make one. It must stay in scope as long as
    // the reference, because texts and rewards are read through that reference until the end of
    // the method.
    std::unique_ptr<KYNMission> temporary;
    const KYNMission& mission = ActiveOrTemporary(id, true, temporary);
    const int32_t state = getMissionState(id);
    // A mission to be turned in elsewhere is presented as merely active, so its ready and
    // completed members come out false. The real bits stay in state, which still decides between
    // first and repeat rewards further down.
    const int32_t shown =
        IsTurnedInElsewhere(state, mission.GetTargetTemplate(), mission.GetOffererTemplate()) ? kActive : state;
    reply.GetOrCreateMember("offerStatus").SetNumber((shown & kAvailable) != 0 ? 1 : 0);
    reply.GetOrCreateMember("isComplete").SetBoolean((shown & kReadyToComplete) != 0);
    reply.GetOrCreateMember("isCompleted").SetBoolean((shown & kCompleted) != 0);
    // Completed is tested first, so a repeatable mission on its second run reads "completed" even
    // while it is active or ready. A mission that is only on offer reads "active".
    const char* status = (shown & kCompleted) != 0         ? "completed"
                         : (shown & kReadyToComplete) != 0 ? "readyToComplete"
                                                           : "active";
    reply.GetOrCreateMember("status").SetString(status);
    MissionProgressData progress;
    mission.GetProgressData(progress);
    reply.GetOrCreateMember("description").SetStringW(progress.description.c_str());
    GFxValue& tasks = reply.GetOrCreateMember("tasks");
    tasks.SetArray();
    for (size_t i = 0; i < progress.tasks.size() && i < MissionData::kShownTasks; ++i)
    {
        const MissionTaskUIData& task = progress.tasks[i];
        GFxValue& entry = tasks.GetOrCreateElement(static_cast<uint32_t>(i));
        entry.GetOrCreateMember("numDone").SetNumber(task.numDone);
        entry.GetOrCreateMember("numTotal").SetNumber(task.numTotal);
        entry.GetOrCreateMember("percentageComplete").SetNumber(PercentRoundedUp(task.fraction));
        // The two flags work apart: omitVisuals drops the small icon and the text, while the large
        // icon depends on isForTaskHeader alone.
        if (!omitVisuals)
        {
            entry.GetOrCreateMember("icon").SetStringW(task.iconPath.c_str());
            entry.GetOrCreateMember("text").SetStringW(task.description.c_str());
        }
        if (!forTaskHeader)
        {
            entry.GetOrCreateMember("largeIcon").SetStringW(task.largeIconPath.c_str());
        }
    }
    // Uses the same limit as the loop above, so the totals match the tasks that were listed.
    AddTotals(progress, MissionData::kShownTasks, reply);
    if (forTaskHeader)
    {
        // The header needs no more, and stopping here spares it the template and reward lookups,
        // which would otherwise run for each active mission it lists.
        return;
    }
    const MissionTexts& texts = mission.GetTexts();
    reply.GetOrCreateMember("isAchievement").SetBoolean(mission.IsAchievement());
    reply.GetOrCreateMember("comicImage").SetStringW(texts.storyIcon.c_str());
    reply.GetOrCreateMember("missionText").SetStringW(MissionText(mission, shown).c_str());
    reply.GetOrCreateMember("succeedText").SetStringW(texts.successTip.c_str());
    // A mission ready to turn in is tied to its target, any other to its offerer. The template
    // only decides whether npcImage is written; the picture itself is the offererIcon text.
    const int32_t shownTemplate =
        (shown & kReadyToComplete) != 0 ? mission.GetTargetTemplate() : mission.GetOffererTemplate();
    if (shownTemplate != -1 && TemplateHasComponents(Table(), shownTemplate))
    {
        reply.GetOrCreateMember("npcImage").SetStringW(texts.offererIcon.c_str());
    }
    const bool timed = mission.GetTimeLimit() > 0;
    reply.GetOrCreateMember("isTimed").SetBoolean(timed);
    if (timed)
    {
        // An offered mission shows its whole limit, since its clock has not started; otherwise the
        // time left is shown. A total of 90 seconds becomes 1 minute and 30 seconds.
        const int32_t total = (shown & kAvailable) != 0 ? mission.GetTimeLimit()
                                                        : MissionData::SecondsRoundedUp(mission.GetTimeRemaining());
        GFxValue& timing = reply.GetOrCreateMember("timing");
        timing.GetOrCreateMember("minutes").SetNumber(total / 60);
        timing.GetOrCreateMember("seconds").SetNumber(total % 60);
    }
    // Reads the real state, not shown, because shown may have been replaced by kActive and would
    // then hide that the mission was completed before.
    const bool repeat = mission.IsRepeatable() && (state & kCompleted) != 0;
    const std::vector<MissionReward>& list = repeat ? mission.GetRepeatRewards() : mission.GetRewards();
    GFxValue& rewards = reply.GetOrCreateMember("rewards");
    rewards.SetArray();
    // Counts written entries apart from the slot index, so empty slots leave no gap: ids 7, -1 and
    // 9 end up in elements 0 and 1.
    uint32_t written = 0;
    for (size_t i = 0; i < list.size() && i < KYNMission::kMaxRewards; ++i)
    {
        const MissionReward& reward = list[i];
        if (reward.id == -1)
        {
            continue;
        }
        GFxValue& entry = rewards.GetOrCreateElement(written++);
        entry.GetOrCreateMember("id").SetNumber(reward.id);
        entry.GetOrCreateMember("type").SetNumber(reward.kind);
        // Sent as text because a GFx number is a double, which cannot hold every whole number
        // above 2^53.
        entry.GetOrCreateMember("stackSize").SetInt64AsString(reward.count);
        if (reward.kind == MissionReward::kItem)
        {
            std::u16string icon;
            std::u16string name;
            // When the template has no answer, the entry goes out without icon and name members
            // rather than with empty ones, so a reader must allow for their absence.
            if (TemplateIconAndName(Table(), reward.id, icon, name))
            {
                entry.GetOrCreateMember("icon").SetStringW(icon.c_str());
                entry.GetOrCreateMember("name").SetStringW(name.c_str());
            }
        }
        else if (reward.kind == MissionReward::kEmote)
        {
            std::u16string name;
            // Unlike an item, an emote gets both its name and its icon member whatever the lookups
            // find.
            Translator().Localize(u"Emotes", u"animationName", reward.id, name, nullptr);
            entry.GetOrCreateMember("name").SetStringW(name.c_str());
            std::u16string icon;
            GetDBValueWString(MissionData::Row(Table(), u"Emotes", reward.id), u"Emotes", u"iconFilename", icon);
            entry.GetOrCreateMember("icon").SetStringW(icon.c_str());
        }
    }
    if (repeat)
    {
        // A repeat pays currency and the repeat rewards only. Reputation and score are written as
        // zero so that the members exist in both cases.
        reply.GetOrCreateMember("money").SetInt64AsString(mission.GetRepeatCurrency());
        reply.GetOrCreateMember("reputation").SetNumber(0);
        reply.GetOrCreateMember("brikScore").SetNumber(0);
    }
    else
    {
        reply.GetOrCreateMember("money").SetInt64AsString(mission.GetCurrency());
        reply.GetOrCreateMember("reputation").SetInt64AsString(mission.GetReputation());
        reply.GetOrCreateMember("brikScore").SetNumber(mission.GetScore());
    }
    reply.GetOrCreateMember("isChoice").SetBoolean(mission.IsChoiceReward());
}

// Answers with one object keyed by mission id, so an id given twice writes the same entry twice.
// The missions object is created before the arguments are checked; a missing or malformed id list
// therefore yields an empty object.
void KYNMissionComponent::GetMissionStatus(const GFxValue& arguments, GFxValue& reply)
{
    GFxValue& missions = reply.GetOrCreateMember("missions");
    missions.SetObject();
    const GFxValue* ids = arguments.FindMember("missionIDs");
    if (ids == nullptr || ids->GetType() != GFxValue::VT_Array)
    {
        return;
    }
    for (uint32_t i = 0; i < ids->GetSize(); ++i)
    {
        const GFxValue* element = ids->GetElement(i);
        // An element that is no number is passed over, and the ids after it are still answered.
        if (element == nullptr || element->GetType() != GFxValue::VT_Number)
        {
            continue;
        }
        const int32_t id = MissionData::TruncateToInt(element->GetNumber());
        // The state is asked of the owner by message, and the answer is read from the same message
        // object afterwards.
        GetMissionState query;
        query.missionID = id;
        SendToOwner(query);
        const int32_t state = query.missionState;
        std::unique_ptr<KYNMission> temporary;
        const KYNMission& mission = ActiveOrTemporary(id, false, temporary);
        MissionProgressData progress;
        mission.GetProgressData(progress);
        // True as soon as one of the displayed tasks has a fraction above zero; progress on a task
        // past the display limit does not count.
        bool progressed = false;
        for (size_t t = 0; t < progress.tasks.size() && t < MissionData::kShownTasks; ++t)
        {
            progressed = progressed || progress.tasks[t].fraction > 0.0f;
        }
        // The id becomes a decimal member name, so mission 1234 is found under "1234".
        GFxValue& entry = missions.GetOrCreateMember(std::to_string(id).c_str());
        entry.GetOrCreateMember("available").SetBoolean((state & kAvailable) != 0);
        entry.GetOrCreateMember("active").SetBoolean((state & kActive) != 0);
        entry.GetOrCreateMember("viewed").SetBoolean(mission.IsViewed());
        entry.GetOrCreateMember("order").SetNumber(mission.GetOrder());
        entry.GetOrCreateMember("progress").SetBoolean(progressed);
        entry.GetOrCreateMember("complete").SetBoolean((state & kReadyToComplete) != 0);
        entry.GetOrCreateMember("completed").SetBoolean((state & kCompleted) != 0);
        // Carries the same bit as "complete" above. "completed" is the other one, set once the
        // mission has been turned in.
        entry.GetOrCreateMember("readyToComplete").SetBoolean((state & kReadyToComplete) != 0);
        entry.GetOrCreateMember("readytoCompleteReported").SetBoolean((state & kReadyReported) != 0);
        entry.GetOrCreateMember("fail").SetBoolean((state & kFailed) != 0);
    }
}

// Collects order and id of the active missions that are not achievements, sorts them, then has
// GetMissionDataForUI fill one element for each.
void KYNMissionComponent::GetMissionsForTaskHeader(const GFxValue&, GFxValue& reply)
{
    std::vector<std::pair<int32_t, int32_t>> shown;
    for (const auto& [id, mission] : mActive)
    {
        if (mission != nullptr && !mission->IsAchievement())
        {
            shown.emplace_back(mission->GetOrder(), id);
        }
    }
    // Compares the order value alone; the stable sort keeps missions of equal order in the
    // sequence in which mActive gave them.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    // One argument serves the whole loop. The header flag stays set and mission_id is overwritten
    // on each pass.
    GFxValue argument;
    argument.GetOrCreateMember("isForTaskHeader").SetBoolean(true);
    GFxValue& missions = reply.GetOrCreateMember("missions");
    missions.SetArray();
    uint32_t index = 0;
    for (const auto& [order, id] : shown)
    {
        argument.GetOrCreateMember("mission_id").SetNumber(id);
        GFxValue& element = missions.GetOrCreateElement(index++);
        // Made an object up front, so the element has the right type even if GetMissionDataForUI
        // returns without writing to it.
        element.SetObject();
        GetMissionDataForUI(argument, element);
    }
}

// Follows requirement_mission from row to row, starting with the mission itself. If 30 requires
// 20, 20 requires 10 and 10 requires nothing, the result is 10, 20 and 30. Only the table is read,
// so steps the player has finished or not begun are included.
std::set<int32_t> KYNMissionComponent::PassportChain(int32_t missionID) const
{
    std::set<int32_t> chain;
    for (int32_t t = missionID; t > 0;)
    {
        const ChainRow row = ReadChainRow(Table(), t);
        // Ends the walk at a missing row, at a mission that somebody offers, or at an id already
        // seen. The last test keeps rows that require each other from looping forever.
        if (!row.found || row.offerer != -1 || chain.count(t) != 0)
        {
            break;
        }
        chain.insert(t);
        t = row.requirement;
    }
    return chain;
}

void KYNMissionComponent::GetMissionsForPassport(const GFxValue& arguments, GFxValue& reply)
{
    std::string type;
    std::string subtype;
    // Both texts are needed. Without either one the reply gets no missions member at all, whereas
    // an unknown type or subtype gets an empty array.
    if (!TextArgument(arguments, "type", type) || !TextArgument(arguments, "subtype", subtype))
    {
        return;
    }
    // An empty list to point at when nothing is filed under the keys, so the loop below needs no
    // special case. It is static because only its address is kept.
    static const std::vector<PassportEntry> kNone;
    const std::vector<PassportEntry>* list = &kNone;
    // Uses find, since indexing the map would add an empty list for each unknown type asked about.
    if (const auto byType = mPassport.find(type); byType != mPassport.end())
    {
        if (const auto bySubtype = byType->second.find(subtype); bySubtype != byType->second.end())
        {
            list = &bySubtype->second;
        }
    }
    GFxValue& missions = reply.GetOrCreateMember("missions");
    missions.SetArray();
    uint32_t index = 0;
    for (const PassportEntry& entry : *list)
    {
        GFxValue& out = missions.GetOrCreateElement(index++);
        out.GetOrCreateMember("id").SetNumber(entry.id);
        out.GetOrCreateMember("icon").SetStringW(entry.icon.c_str());
        out.GetOrCreateMember("title").SetStringW(entry.title.c_str());
        out.GetOrCreateMember("isAchievement").SetBoolean(entry.isAchievement);
        const bool completed = HasCompletedMission(entry.id);
        out.GetOrCreateMember("isCompleted").SetBoolean(completed);
        // An entry opens once it is active or completed, yet stays locked while its prerequisite
        // is unfinished: an active entry with prerequisite 40 is locked until 40 is completed. A
        // prerequisite of 0 skips the second test.
        bool locked = !HasActiveMission(entry.id) && !completed;
        if (!locked)
        {
            locked = entry.prerequisite > 0 && !HasCompletedMission(entry.prerequisite);
        }
        out.GetOrCreateMember("isLocked").SetBoolean(locked);
        // A completed entry needs neither chain nor totals, so its members end here.
        if (completed)
        {
            continue;
        }
        int32_t focus = entry.id;
        if (entry.isAchievement)
        {
            // The earliest active step of the chain that can be worked on.
            std::set<int32_t> visited;
            // Walks back through the requirements for as long as they are active. With 30 and 20
            // active and 10 completed, focus moves from 30 to 20 and stops there; if 20 were not
            // active, it would stay at 30. The visited set breaks a circle of requirements.
            for (int32_t current = entry.id;;)
            {
                const KYNMission* step = GetActiveMission(current);
                if (step == nullptr)
                {
                    break;
                }
                focus = current;
                visited.insert(current);
                const int32_t next = step->GetRequirementMission();
                if (!step->IsAchievement() || next < 1 || HasCompletedMission(next) || visited.count(next) != 0)
                {
                    break;
                }
                current = next;
            }
            const std::set<int32_t> chain = PassportChain(entry.id);
            // The chain contains the entry itself, so a size of 1 means there are no other steps
            // to show.
            if (chain.size() > 1)
            {
                SetChain(out, chain);
            }
        }
        // An entry that is not active has no focused mission, and it goes out without totals.
        if (const KYNMission* focused = GetActiveMission(focus))
        {
            MissionProgressData progress;
            focused->GetProgressData(progress);
            AddTotals(progress, progress.tasks.size(), out);
        }
    }
}

// Collects the steps to detail, starting only from an active achievement that has a requirement;
// anything else gives an empty set, which sends the caller to the single-mission answer. The loop
// condition also ends the walk when an id comes round again.
std::set<int32_t> KYNMissionComponent::DetailsChain(int32_t missionID) const
{
    std::set<int32_t> chain;
    const KYNMission* mission = GetActiveMission(missionID);
    if (mission == nullptr || !mission->IsAchievement() || mission->GetRequirementMission() <= 0)
    {
        return chain;
    }
    chain.insert(missionID);
    for (int32_t t = mission->GetRequirementMission(); t > 0 && chain.count(t) == 0;)
    {
        // An active step answers from its mission object; the table is read only for steps that
        // are not active. Both branches stop at the first step that is not an achievement, which a
        // row shows by having an offerer.
        if (const KYNMission* step = GetActiveMission(t))
        {
            if (!step->IsAchievement())
            {
                break;
            }
            chain.insert(t);
            t = step->GetRequirementMission();
            continue;
        }
        const ChainRow row = ReadChainRow(Table(), t);
        if (!row.found || row.offerer != -1)
        {
            break;
        }
        chain.insert(t);
        t = row.requirement;
    }
    return chain;
}

void KYNMissionComponent::GetMissionDetailsForPassport(const GFxValue& arguments, GFxValue& reply)
{
    const int32_t id = IntArgument(arguments, "mission_id");
    if (id < 1)
    {
        return;
    }
    const std::set<int32_t> chain = DetailsChain(id);
    // A chain can hold the mission alone, as when its requirement is a mission somebody offers.
    // The original arguments are then passed on, so flags such as omitVisuals still work and the
    // members land directly in the reply.
    if (chain.size() < 2)
    {
        GetMissionDataForUI(arguments, reply);
        return;
    }
    GFxValue& array = reply.GetOrCreateMember("achievement_chain");
    array.SetArray();
    uint32_t index = 0;
    for (const int32_t step : chain)
    {
        // A fresh argument with only the id, so each step of a chain is described in full whatever
        // flags the caller sent.
        GFxValue argument;
        argument.GetOrCreateMember("mission_id").SetNumber(step);
        GFxValue& element = array.GetOrCreateElement(index++);
        element.SetObject();
        GetMissionDataForUI(argument, element);
    }
}

// Rebuilds mPassport from the tables in three passes: the first task row of each mission, the
// achievements that other achievements require, then the entries themselves. The row pointers
// collected on the way are borrowed from the two query messages, which must live until the end.
void KYNMissionComponent::SortMissionsByType()
{
    mPassport.clear();
    GameMsgWrapper<GetDataCacheObjects> query(0);
    query.msg.flags |= GameMessageBase::kKeepLocal;
    query.msg.type = kMissions;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    // The first task row of each mission, from one read of the table rather than one read per mission.
    GameMsgWrapper<GetDataCacheObjects> tasks(0);
    tasks.msg.flags |= GameMessageBase::kKeepLocal;
    tasks.msg.type = u"MissionTasks";
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &tasks, KYN_MSG_SITE);
    std::map<int32_t, const TMapTableColumns*> firstTasks;
    for (const auto& [key, row] : tasks.msg.objects)
    {
        int32_t id = 0;
        if (GetDBValueInt32(row.get(), u"MissionTasks", u"id", id))
        {
            // emplace keeps the row that came first for an id and ignores later ones.
            firstTasks.emplace(id, row.get());
        }
    }
    std::set<int32_t> chainMembers;
    for (const auto& [key, row] : query.msg.objects)
    {
        int32_t offerer = -1;
        int32_t requirement = 0;
        GetDBValueInt32(row.get(), kMissions, u"offer_objectID", offerer);
        GetDBValueInt32(row.get(), kMissions, u"requirement_mission", requirement);
        // Only an achievement with a requirement can hide another one. The last test saves a
        // second table read when several achievements require the same mission.
        if (offerer != -1 || requirement == 0 || chainMembers.count(requirement) != 0)
        {
            continue;
        }
        const ChainRow required = ReadChainRow(Table(), requirement);
        // The required mission joins the set only if it is an achievement too. With 30 requiring
        // 20 and 20 requiring 10, the set is 10 and 20, which leaves 30 to stand for the chain.
        if (required.found && required.offerer == -1)
        {
            chainMembers.insert(requirement);
        }
    }
    for (const auto& [key, row] : query.msg.objects)
    {
        const TMapTableColumns* columns = row.get();
        PassportEntry entry;
        int32_t offerer = -1;
        GetDBValueInt32(columns, kMissions, u"id", entry.id);
        GetDBValueInt32(columns, kMissions, u"offer_objectID", offerer);
        GetDBValueInt32(columns, kMissions, u"requirement_mission", entry.prerequisite);
        entry.isAchievement = offerer == -1;
        int32_t iconID = 0;
        if (entry.isAchievement)
        {
            // Earlier steps are dropped from the list; GetMissionsForPassport shows them through
            // the chain of the last step.
            if (chainMembers.count(entry.id) != 0)
            {
                continue;
            }
            // An earlier step of the same chain must not count as a prerequisite. Otherwise the
            // entry would show as locked until that step was done, although its totals follow the
            // step being worked on.
            if (chainMembers.count(entry.prerequisite) != 0)
            {
                entry.prerequisite = 0;
            }
            // An achievement has an icon in its own row; an offered mission takes the large icon
            // of its first task instead.
            GetDBValueInt32(columns, kMissions, u"missionIconID", iconID);
        }
        else if (const auto first = firstTasks.find(entry.id); first != firstTasks.end())
        {
            GetDBValueInt32(first->second, u"MissionTasks", u"largeTaskIconID", iconID);
        }
        if (iconID > 0)
        {
            GetDBValueWString(MissionData::Row(Table(), u"Icons", iconID), u"Icons", u"IconPath", entry.icon);
        }
        // The translator reads the row's own name when game-data texts are not localised.
        const KynNameValue rowColumns = MissionData::RowColumns(columns, kMissions);
        Translator().LocalizeOrEmpty(kMissions, u"name", entry.id, entry.title, &rowColumns);
        std::string type;
        std::string subtype;
        GetDBValueString(columns, kMissions, u"defined_type", type);
        GetDBValueString(columns, kMissions, u"defined_subtype", subtype);
        // Indexing creates the type and subtype lists when first needed. The entry is moved away
        // here, so nothing may read it afterwards.
        mPassport[type][subtype].push_back(std::move(entry));
    }
}

// Fills the message from the mission object and from the state the owner reports. It also works
// for a mission that is not active, since ActiveOrTemporary supplies one.
bool KYNMissionComponent::msgGetMissionData(GameMessageBase& message)
{
    auto& data = static_cast<GetMissionData&>(message);
    const int32_t id = data.missionID;
    std::unique_ptr<KYNMission> temporary;
    const KYNMission& mission = ActiveOrTemporary(id, false, temporary);
    GetMissionState query;
    query.missionID = id;
    SendToOwner(query);
    const int32_t state = query.missionState;
    MissionProgressData progress;
    mission.GetProgressData(progress);
    const MissionTexts& texts = mission.GetTexts();
    data.chat1 = texts.chat[0];
    data.chat2 = texts.chat[1];
    data.chat3 = texts.chat[2];
    data.chat4 = texts.chat[3];
    data.strDescription = progress.description;
    data.bAchievement = progress.achievement;
    int32_t written = 0;
    for (size_t i = 0; i < progress.tasks.size() && i < MissionData::kShownTasks; ++i, ++written)
    {
        // These lists run in parallel, with index i meaning the same task in each. Values are
        // appended and not cleared first, so the message has to arrive with empty lists.
        const MissionTaskUIData& task = progress.tasks[i];
        data.strTaskIcon.push_back(task.iconPath);
        data.strTaskText.push_back(task.description);
        data.strLargeTaskIcon.push_back(task.largeIconPath);
        data.fTaskPercent.push_back(task.fraction);
        data.iNumDone.push_back(task.numDone);
        data.iNumTotal.push_back(task.numTotal);
        data.iTaskType.push_back(task.taskType);
    }
    data.iNumTasks = written;
    data.bDisplayProgress = !mission.IsAchievement();
    data.bTimed = mission.GetTimeLimit() > 0;
    data.iTimeRemaining = MissionData::SecondsRoundedUp(mission.GetTimeRemaining());
    data.iOfferStatus = (state & kAvailable) != 0 ? 1 : 0;
    data.bComplete = (state & kReadyToComplete) != 0;
    data.bActive = (state & kActive) != 0;
    data.bReadyToComplete = (state & kReadyToComplete) != 0;
    data.bCompleted = (state & kCompleted) != 0;
    data.bFail = (state & kFailed) != 0;
    data.bAvailable = (state & kAvailable) != 0;
    data.bReadytoCompleteReported = (state & kReadyReported) != 0;
    data.strComicImage = texts.storyIcon;
    data.strMissionText = MissionText(mission, state);
    // One flag picks both the reward list and, further down, the currency, so the two belong to
    // the same run of the mission.
    const bool repeat = (state & kCompleted) != 0;
    const std::vector<MissionReward>& rewards = repeat ? mission.GetRepeatRewards() : mission.GetRewards();
    // Writes each of the kMaxRewards slots, used or not, so a reader can index by slot. An emote
    // followed by an item gives counts 0 and 1, then zeros; the count marks that an item is there,
    // not its stack size.
    for (size_t slot = 0; slot < KYNMission::kMaxRewards; ++slot)
    {
        std::u16string icon;
        std::u16string name;
        int32_t count = 0;
        if (slot < rewards.size() && rewards[slot].kind == MissionReward::kItem)
        {
            count = 1;
            if (!TemplateIconAndName(Table(), rewards[slot].id, icon, name))
            {
                icon.clear();
                name.clear();
            }
        }
        data.iRewardCount.push_back(count);
        data.strRewardIcon.push_back(icon);
        data.strRewardName.push_back(name);
    }
    if (mission.GetOffererTemplate() != -1 && TemplateHasComponents(Table(), mission.GetOffererTemplate()))
    {
        data.strNPCImage = texts.offererIcon;
    }
    // The whole sum travels in iCopper, with gold and silver left at zero.
    data.iGold = 0;
    data.iSilver = 0;
    const int64_t currency = repeat ? mission.GetRepeatCurrency() : mission.GetCurrency();
    // Keeps the low 32 bits of the amount. Sums up to 2147483647 arrive unchanged, while
    // 5000000000 arrives as 705032704.
    data.iCopper = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(currency) & 0xFFFFFFFFu));
    data.type = texts.definedType;
    data.subtype = texts.definedSubtype;
    data.bViewed = mission.IsViewed();
    data.iOrder = mission.GetOrder();
    return true;
}

// Splits the active missions in one pass into missions and achievements and sorts each by order.
// Completed ids keep the sequence of mCompleted.
bool KYNMissionComponent::msgGetMissions(GameMessageBase& message)
{
    auto& lists = static_cast<GetMissions&>(message);
    std::vector<std::pair<int32_t, int32_t>> missions;
    std::vector<std::pair<int32_t, int32_t>> achievements;
    for (const auto& [id, mission] : mActive)
    {
        if (mission != nullptr)
        {
            (mission->IsAchievement() ? achievements : missions).emplace_back(mission->GetOrder(), id);
        }
    }
    // Equal orders compare as equal, and the stable sorts then keep them as mActive listed them.
    const auto byOrder = [](const auto& left, const auto& right) { return left.first < right.first; };
    std::stable_sort(missions.begin(), missions.end(), byOrder);
    std::stable_sort(achievements.begin(), achievements.end(), byOrder);
    // The lists are emptied first, so a message used a second time does not gather old ids.
    lists.activeMissions.clear();
    lists.achievements.clear();
    lists.completedMissions.clear();
    for (const auto& [order, id] : missions)
    {
        lists.activeMissions.push_back(id);
    }
    for (const auto& [order, id] : achievements)
    {
        lists.achievements.push_back(id);
    }
    for (const auto& [id, mission] : mCompleted)
    {
        lists.completedMissions.push_back(id);
    }
    return true;
}
