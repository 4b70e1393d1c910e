/*
 * Builds the parts of a mission report as members of a GFxValue tree that the caller passes in. A
 * member for an object template takes its name from a query sent through the interface table,
 * while the mission block comes straight from a GetMissionData the caller has already filled. Both
 * write into the parent and return nothing. Empty texts are replaced by a fallback sentence and
 * short task lists by default values, so the report keeps its shape when the data is incomplete.
 */
#include "MissionReportRows.h"

#include "gamemessages/GetMissionData.h"
#include "kyngame/KYNMsg5022.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"

#include <vector>

namespace
{
// Member names of the report are narrow texts of at most this many characters.
constexpr size_t kMaxNameLength = 511;

// The fallback applies to an empty text alone; a text of blanks is written as it stands.
void SetText(GFxValue& parent, const char* name, const std::u16string& text, const char16_t* fallback)
{
    parent.GetOrCreateMember(name).SetStringW(text.empty() ? fallback : text.c_str());
}

// Reads past the end give a default Value, so a task list shorter than the task count yields 0 or
// an empty text. Value must not be bool, because std::vector<bool> has no elements to return a
// reference to.
template <typename Value> const Value& At(const std::vector<Value>& values, size_t index)
{
    // Static because the function returns a reference, which has to stay valid after the call.
    static const Value kNone{};
    return index < values.size() ? values[index] : kNone;
}
} // namespace

namespace MissionReportRows
{
std::string MemberName(std::string name)
{
    // A name of 511 characters stays whole; one of 512 loses its last.
    if (name.size() > kMaxNameLength)
    {
        name.resize(kMaxNameLength);
    }
    return name;
}

// The member of an object template: named after the template's object when it has a name.
void AddTemplateMember(KYNInterfaceTable& table, GFxValue& parent, int32_t templateID, const char* named,
                       const char* unnamed)
{
    // -1 stands for no template, so neither a query is sent nor a member made.
    if (templateID == -1)
    {
        return;
    }
    // The answer comes back in the query itself, so its name is read after the send. The result of
    // the send is not looked at: a name left empty selects the unnamed text.
    KYNMsg5022 query;
    query.templateID = templateID;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    // The unnamed text is taken literally, not as a format.
    const std::string name =
        query.name.empty() ? std::string(unnamed) : KynFormatA(named, query.name.c_str());
    // The cut comes after formatting, so it covers the object's name and the text around it
    // together.
    parent.GetOrCreateMember(MemberName(name).c_str()).SetNumber(templateID);
}

// What the mission UI would show of one mission, with a text wherever the data has none.
void AddMissionInformation(GFxValue& parent, const GetMissionData& data, int32_t firstTask)
{
    GFxValue& info = parent.GetOrCreateMember("Mission Information");
    SetText(info, "Description", data.strDescription, u"This mission has no description");
    SetText(info, "Text", data.strMissionText, u"This mission has no text setup");
    GFxValue& status = info.GetOrCreateMember("Mission status for local player");
    // Made an object up front, because the loop below may add no member to it.
    status.SetObject();
    const std::pair<const char*, bool> flags[] = {{"Available", data.bAvailable},
                                                  {"Active", data.bActive},
                                                  {"ReadyToComplete", data.bReadyToComplete},
                                                  {"Completed", data.bCompleted},
                                                  {"Failed", data.bFail}};
    // A flag that is not set gets no member. The flags are tested independently, so a mission that
    // is both active and ready to complete shows two members.
    for (const auto& [name, set] : flags)
    {
        if (set)
        {
            status.GetOrCreateMember(name).SetString("");
        }
    }
    info.GetOrCreateMember("Is an achievement mission").SetBoolean(data.bAchievement);
    info.GetOrCreateMember("Is a timed mission").SetBoolean(data.bTimed);
    info.GetOrCreateMember("Number of tasks in this mission").SetNumber(data.iNumTasks);
    // A count of zero or less leaves "Task Info" out altogether.
    if (data.iNumTasks > 0)
    {
        GFxValue& tasks = info.GetOrCreateMember("Task Info");
        for (int32_t i = 0; i < data.iNumTasks; ++i)
        {
            const size_t at = static_cast<size_t>(i);
            // The label and the list index differ by firstTask: with firstTask 1 and two tasks,
            // "Task 1" reads index 0 and "Task 2" index 1.
            GFxValue& task = tasks.GetOrCreateMember(KynFormatA("Task %d", firstTask + i).c_str());
            SetText(task, "Small Icon path", At(data.strTaskIcon, at),
                    u"No task icon is setup for this task");
            SetText(task, "Large Icon path", At(data.strLargeTaskIcon, at),
                    u"No large task icon is setup for this task");
            SetText(task, "Description", At(data.strTaskText, at), u"This task has no description");
            task.GetOrCreateMember("Percent Complete").SetNumber(At(data.fTaskPercent, at));
            task.GetOrCreateMember("Number done").SetNumber(At(data.iNumDone, at));
            task.GetOrCreateMember("Number total needed").SetNumber(At(data.iNumTotal, at));
            task.GetOrCreateMember("Task Type").SetNumber(At(data.iTaskType, at));
        }
    }
    // Untimed missions get no remaining time, rather than a meaningless number.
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
} // namespace MissionReportRows
