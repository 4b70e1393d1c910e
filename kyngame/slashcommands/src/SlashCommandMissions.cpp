/*
 * Lets the player list, reset and cancel missions, list and remove skills, and read or set
 * numbered flags. The handlers split the line into words, put the numbers into a game message
 * addressed to the issuer and send it. Queries read their answer from that same message after the
 * send and print it through FormatLine. Commands of the same shape share a template that takes the
 * message type and the member to fill, so a new one needs little more than those two. No state is
 * kept here between commands.
 */
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "client/KYNTranslator.h"
#include "kynutil/KynFormat.h"

#include "gamemessages/CancelMission.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetMissionData.h"
#include "gamemessages/GetMissions.h"
#include "gamemessages/GetSkills.h"
#include "gamemessages/RemoveSkill.h"
#include "gamemessages/ResetMissions.h"
#include "gamemessages/ResetPlayerFlags.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetTooltipFlag.h"
#include "gamemessages/ToggleSkillDebugging.h"

#include <cmath>
#include <limits>

namespace
{
// The longest mission, skill and flag line, in characters.
constexpr size_t kMissionLineLength = 1023;
// Kept apart from the mission length because FormatLine cuts at whichever limit it is given.
constexpr size_t kFlagLineLength = 509;

// The line formatted into a buffer of count characters, cut there when longer.
template <typename... Args> std::u16string FormatLine(size_t count, const char16_t* format, Args... args)
{
    // The extra zero unit lies beyond the count given to KynSnprintf, so the length search below
    // finds an end even when the text was cut. With count 4, "hello" becomes "hell". Pointer
    // arguments such as c_str() must stay valid until the call returns.
    std::u16string buffer(count + 1, u'\0');
    KynSnprintf(buffer.data(), count, format, args...);
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    return buffer;
}

// The mean of the task progress in percent; a mission without tasks has made none.
float MissionPercent(const std::vector<float>& tasks)
{
    // Returning early avoids 0/0, which would print as not-a-number.
    if (tasks.empty())
    {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const float task : tasks)
    {
        sum += task;
    }
    // Progress values of 1.0 and 0.5 sum to 1.5, and 1.5 / 2 * 100 gives 75 percent.
    return sum / static_cast<float>(tasks.size()) * 100.0f;
}

void PrintMissionLine(KYNOBJID issuer, int32_t missionID)
{
    GameMsgWrapper<GetMissionData> data(issuer);
    data.msg.missionID = missionID;
    SendToObject(data);
    // The percentage is rounded to no decimals: mission 12 with a mean of 75 ends in ":75%" after
    // "[12]:" and its description.
    PrintChatText(FormatLine(kMissionLineLength, u"[%d]:%s:%0.f%%", missionID,
                             data.msg.strDescription.c_str(),
                             static_cast<double>(MissionPercent(data.msg.fTaskPercent))));
}

// A decimal number cut toward zero to a mission id, within the range of the id.
int32_t ReadMissionID(const std::u16string& word)
{
    // Truncation drops the fraction on both sides of zero: 12.9 becomes 12 and -3.7 becomes -3.
    const float value = std::trunc(SlashCommandReadNumber(word));
    // The negated comparison is also true for not-a-number, which therefore returns the minimum
    // here and never reaches the cast, where it would be undefined behaviour.
    if (!(value > static_cast<float>(std::numeric_limits<int32_t>::min())))
    {
        return std::numeric_limits<int32_t>::min();
    }
    // The int32_t maximum rounds up to 2147483648 as a float, so a value below it fits the cast.
    // An input of 3000000000 returns 2147483647.
    if (!(value < static_cast<float>(std::numeric_limits<int32_t>::max())))
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// The commands that need a number: the first argument read as a decimal integer into the field.
template <typename Message, auto kField>
void SendFirstNumber(
    KYNOBJID issuer, const std::u16string& line, void (*fill)(Message&) = [](Message&) {})
{
    // Two words means the command and its number; without the number nothing is sent and the
    // player gets the invalid-parameters line.
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    GameMsgWrapper<Message> message(issuer);
    message.msg.*kField = SlashCommandReadInt(words[1]);
    // Runs after the number is stored and before the send, so a command can set further fields;
    // the default leaves the message as it is.
    fill(message.msg);
    SendToObject(message);
}

// The switch word of the flag commands: exactly "on" or "off"; anything else is reported with itself as
// the word.
bool ReadSwitch(KYNOBJID issuer, const std::u16string& word, bool& on)
{
    if (word == u"on" || word == u"off")
    {
        // Written only on success, so after a false return the caller's value is unchanged.
        on = word == u"on";
        return true;
    }
    SlashCommandInvalidParametersClient(issuer, word);
    return false;
}

// /settooltipflag and /setflag: the switch, then the number.
template <typename Message, auto kNumber> void SetNumberedFlag(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    bool on = false;
    // The order matters: ReadSwitch indexes words[1], which exists only once RequireWords has
    // passed. For "/setflag on 42" the switch gives true and the number is 42.
    if (!RequireWords(issuer, words, 3) || !ReadSwitch(issuer, words[1], on))
    {
        return;
    }
    GameMsgWrapper<Message> set(issuer);
    set.msg.*kNumber = SlashCommandReadInt(words[2]);
    set.msg.bFlag = on;
    SendToObject(set);
}
} // namespace

void SlashCommandListMissions(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    if (!arguments.empty())
    {
        // A typed id prints that one mission without headings and does not ask for the lists.
        PrintMissionLine(issuer, ReadMissionID(arguments[0]));
        return;
    }
    GameMsgWrapper<GetMissions> missions(issuer);
    SendToObject(missions);
    PrintTranslatedChatText(u"SHCM_ACTIVE_MISSIONS", kSlashChannelHelpers);
    for (const int32_t id : missions.msg.activeMissions)
    {
        PrintMissionLine(issuer, id);
    }
    PrintTranslatedChatText(u"SHCM_ACHIEVEMENTS", kSlashChannelHelpers);
    for (const int32_t id : missions.msg.achievements)
    {
        PrintMissionLine(issuer, id);
    }
    PrintTranslatedChatText(u"SHCM_COMPLETED_MISSIONS", kSlashChannelHelpers);
    for (const int32_t id : missions.msg.completedMissions)
    {
        // Completed missions show only their id, so no GetMissionData request is made for them.
        PrintChatText(FormatLine(kMissionLineLength, u"[%d]", id));
    }
}

void SlashCommandResetMissions(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    GameMsgWrapper<ResetMissions> reset(issuer);
    // With no argument the id goes out as -1, so typing -1 sends the same message as typing
    // nothing.
    reset.msg.missionID = arguments.empty() ? -1 : SlashCommandReadInt(arguments[0]);
    SendToObject(reset);
}

void SlashCommandCancelMission(KYNOBJID issuer, const std::u16string& line)
{
    // The lambda captures nothing, which lets it convert to the plain function pointer that
    // SendFirstNumber takes.
    SendFirstNumber<CancelMission, &CancelMission::missionID>(
        issuer, line, [](CancelMission& cancel) { cancel.resetCompleted = true; });
}

void SlashCommandListSkills(KYNOBJID issuer, const std::u16string&)
{
    GameMsgWrapper<GetSkills> skills(issuer);
    SendToObject(skills);
    for (const SkillInfo& skill : skills.msg.skills)
    {
        // Two bare numbers, skill id then cast type: skill 40 with cast type 2 prints "40:2".
        PrintChatText(FormatLine(kMissionLineLength, u"%d:%d", skill.skillID, skill.castType));
    }
}

void SlashCommandRemoveSkill(KYNOBJID issuer, const std::u16string& line)
{
    SendFirstNumber<RemoveSkill, &RemoveSkill::skillID>(issuer, line);
}

void SlashCommandSkillDebug(KYNOBJID issuer, const std::u16string&)
{
    // The receiver decides the new state; unanswered, the line says it is off.
    GameMsgWrapper<ToggleSkillDebugging> toggle(issuer);
    SendToObject(toggle);
    PrintChatText(toggle.msg.bOn ? u"Skill debugging is on." : u"Skill debugging is off.",
                  kSlashChannelCommands);
}

void SlashCommandResetTooltipFlags(KYNOBJID issuer, const std::u16string&)
{
    GameMsgWrapper<ResetPlayerFlags> reset(issuer);
    SendToObject(reset);
}

void SlashCommandSetTooltipFlag(KYNOBJID issuer, const std::u16string& line)
{
    SetNumberedFlag<SetTooltipFlag, &SetTooltipFlag::iToolTip>(issuer, line);
}

void SlashCommandSetFlag(KYNOBJID issuer, const std::u16string& line)
{
    SetNumberedFlag<SetFlag, &SetFlag::iFlagID>(issuer, line);
}

void SlashCommandGetFlag(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    GameMsgWrapper<GetFlag> get(issuer);
    get.msg.iFlagID = SlashCommandReadInt(words[1]);
    // The line appears only when the send reports success, so a default bFlag is not shown as if
    // it were an answer.
    if (SendToObject(get))
    {
        PrintChatText(
            FormatLine(kFlagLineLength, u"Flag %d: %s", get.msg.iFlagID, get.msg.bFlag ? u"true" : u"false"));
    }
}
