/*
 * Runs the mission, skill and flag commands against a world whose answers each test sets, and
 * compares the recorded messages and chat lines in order. MissionWorld registers an answer or a
 * recorder for each message, and the answers read its fields when a command asks. The set-ups in
 * the tables change those fields through a cast from the base world. The switches go back to their
 * defaults through ResetAnswers, but lists, tasks and skills keep their contents from row to row.
 */
#include "GameplayWorld.h"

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

#include <map>

namespace
{
// The character's missions, skills and flags as each case sets them.
class MissionWorld : public GameplayWorld
{
public:
    // Filled by a test before its table runs and handed out unchanged by the GetMissions answer,
    // so the printed order is the order given here.
    std::vector<int32_t> active, achievements, completed;
    // Progress of each task as a fraction, by mission id; 0.5 stands for half done.
    std::map<int32_t, std::vector<float>> tasks;
    TSkillInfoCnt skills;
    bool answerSkills = true;
    bool skillDebugOn = false;
    // Separate from flagValue, so that a flag which is false can be told from a query nobody
    // answered.
    bool answerFlag = true;
    bool flagValue = true;

    // Covers the switches alone. A row that fills skills therefore has to be followed by one that
    // clears them if the next expects none.
    void ResetAnswers() override
    {
        skillDebugOn = false;
        answerFlag = true;
        flagValue = true;
    }

    MissionWorld()
    {
        // Without a describing function the event is just the name and the target, "missions" and
        // the player's id.
        Record<GetMissions>("missions", nullptr,
                            [this](GetMissions& missions)
                            {
                                missions.activeMissions = active;
                                missions.achievements = achievements;
                                missions.completedMissions = completed;
                                return true;
                            });
        // The description is made from the id, as in M4, so a chat line shows which mission's data
        // it printed. Indexing tasks with an unknown id gives an empty list, which the command has
        // to print as 0%.
        Record<GetMissionData>(
            "mission", [](const GetMissionData& data) { return std::to_string(data.missionID); },
            [this](GetMissionData& data)
            {
                data.strDescription = u"M" + UTF8ToWString(std::to_string(data.missionID));
                data.fTaskPercent = tasks[data.missionID];
                return true;
            });
        Record<ResetMissions>("reset",
                              [](const ResetMissions& reset) { return std::to_string(reset.missionID); });
        // The suffix makes the resetCompleted flag visible in the event.
        Record<CancelMission>("cancel",
                              [](const CancelMission& cancel) {
                                  return std::to_string(cancel.missionID) +
                                         (cancel.resetCompleted ? " completed too" : " kept");
                              });
        // The skills are filled in first, and the value after the comma tells whether the query
        // counts as answered.
        Record<GetSkills>("skills", nullptr,
                          [this](GetSkills& answer) { return answer.skills = skills, answerSkills; });
        Record<RemoveSkill>("remove skill",
                            [](const RemoveSkill& remove) { return std::to_string(remove.skillID); });
        // The same value is the new state and the result of the message. With false the command
        // must still print its "off" line.
        Record<ToggleSkillDebugging>("skill debug", nullptr,
                                     [this](ToggleSkillDebugging& toggle)
                                     { return toggle.bOn = skillDebugOn, skillDebugOn; });
        Record<ResetPlayerFlags>("reset flags");
        Record<SetTooltipFlag>("tooltip flag", [](const SetTooltipFlag& set)
                               { return std::to_string(set.iToolTip) + (set.bFlag ? " on" : " off"); });
        Record<SetFlag>("flag", [](const SetFlag& set)
                        { return std::to_string(set.iFlagID) + (set.bFlag ? " on" : " off"); });
        // bFlag is set even when the result is false, so a command that ignored the result would
        // print a value and fail the last /getflag row.
        Record<GetFlag>(
            "get flag", [](const GetFlag& get) { return std::to_string(get.iFlagID); },
            [this](GetFlag& get) { return get.bFlag = flagValue, answerFlag; });
    }
};

using SlashCommandMissionsTest = MissionWorld;
const std::string kAt = " @" + std::to_string(SlashWorld::kPlayer);

TEST_F(SlashCommandMissionsTest, ListMissionsPrintsEachListInOrderWithTheMeanProgress)
{
    // The printed figure is the mean over the tasks: mission 4 gives (0.5 + 1.0) / 2 = 75% and
    // mission 6 gives (1.0 + 1.0 + 0.25) / 3 = 75%. Mission 5 has an empty list and would divide
    // by zero without special care.
    active = {4, 5};
    achievements = {6};
    completed = {17, 18, 19};
    tasks[4] = {0.5f, 1.0f};
    tasks[5] = {};
    tasks[6] = {1.0f, 1.0f, 0.25f};
    tasks[12] = {0.13f};
    // Active missions and achievements cost one data query each, while completed ones print the
    // bare id without a query. With an argument the lists are not asked for and no header appears.
    // The argument is cut toward zero, so 12.9 reads as 12 and -12.9 as -12, and a word reads as
    // 0.
    RunCases({
        {u"/listmissions",
         nullptr,
         {"missions" + kAt, "chat 0: SHCM_ACTIVE_MISSIONS", "mission 4" + kAt, "chat 0: [4]:M4:75%",
          // A mission without tasks has made no progress: no "nan".
          "mission 5" + kAt, "chat 0: [5]:M5:0%", "chat 0: SHCM_ACHIEVEMENTS", "mission 6" + kAt,
          "chat 0: [6]:M6:75%", "chat 0: SHCM_COMPLETED_MISSIONS", "chat 0: [17]", "chat 0: [18]",
          "chat 0: [19]"}},
        {u"/listmissions 12.9", nullptr, {"mission 12" + kAt, "chat 0: [12]:M12:13%"}},
        {u"/listmissions -12.9 more", nullptr, {"mission -12" + kAt, "chat 0: [-12]:M-12:0%"}},
        {u"/listmissions abc", nullptr, {"mission 0" + kAt, "chat 0: [0]:M0:0%"}},
        {u"/listmissions 5", nullptr, {"mission 5" + kAt, "chat 0: [5]:M5:0%"}},
    });
}

TEST_F(SlashCommandMissionsTest, UnansweredQueriesPrintOnlyTheHeaders)
{
    // Drops the answers the constructor registered, then records GetMissions again without one, so
    // the query still shows in the events but brings back no lists.
    objects.answers.clear();
    Record<GetMissions>("missions");
    RunCases({{u"/listmissions",
               nullptr,
               {"missions" + kAt, "chat 0: SHCM_ACTIVE_MISSIONS", "chat 0: SHCM_ACHIEVEMENTS",
                "chat 0: SHCM_COMPLETED_MISSIONS"}}});
}

TEST_F(SlashCommandMissionsTest, MissionAndSkillChangesGoToTheIssuer)
{
    // Without an argument /resetmissions sends -1, whereas /cancelmission and /removeskill refuse.
    // Extra arguments are ignored, as the 9 after 44 shows.
    RunCases({
        {u"/resetmissions", nullptr, {"reset -1" + kAt}},
        {u"/resetmissions 5", nullptr, {"reset 5" + kAt}},
        {u"/cancelmission", nullptr, Invalid("/cancelmission")},
        {u"/cancelmission 7", nullptr, {"cancel 7 completed too" + kAt}},
        {u"/cancelmission abc", nullptr, {"cancel 0 completed too" + kAt}},
        {u"/listskills",
         [](GameplayWorld& w) {
             // The chat shows the first two values of each entry, 3:0 and 9:2; the third is there
             // to prove that it is not printed.
             static_cast<MissionWorld&>(w).skills = {{3, 0, 1}, {9, 2, 5}};
         },
         {"skills" + kAt, "chat 0: 3:0", "chat 0: 9:2"}},
        {u"/listskills",
         [](GameplayWorld& w) { static_cast<MissionWorld&>(w).skills.clear(); },
         {"skills" + kAt}},
        {u"/removeskill", nullptr, Invalid("/removeskill")},
        {u"/removeskill 44 9", nullptr, {"remove skill 44" + kAt}},
        {u"/skilldebug", nullptr, {"skill debug" + kAt, "chat 1: Skill debugging is off."}},
        {u"/skilldebug",
         [](GameplayWorld& w) { static_cast<MissionWorld&>(w).skillDebugOn = true; },
         {"skill debug" + kAt, "chat 1: Skill debugging is on."}},
    });
}

TEST_F(SlashCommandMissionsTest, FlagCommandsTakeOnlyTheExactSwitchWords)
{
    // The switch comes before the id and must be exactly "on" or "off" in lower case. A wrong word
    // is named in the error, while a missing argument names the command. An id that is no number
    // becomes 0. Both reset commands send the same message, and /getflag stays silent when nobody
    // answers.
    RunCases({
        {u"/resetplayerflags", nullptr, {"reset flags" + kAt}},
        {u"/resettooltipflags now", nullptr, {"reset flags" + kAt}},
        {u"/setflag on 42", nullptr, {"flag 42 on" + kAt}},
        {u"/setflag off 42", nullptr, {"flag 42 off" + kAt}},
        {u"/setflag on x", nullptr, {"flag 0 on" + kAt}},
        {u"/setflag ON 42", nullptr, Invalid("ON")},
        {u"/setflag yes 42", nullptr, Invalid("yes")},
        {u"/setflag on", nullptr, Invalid("/setflag")},
        {u"/settooltipflag on", nullptr, Invalid("/settooltipflag")},
        {u"/settooltipflag off 3", nullptr, {"tooltip flag 3 off" + kAt}},
        {u"/getflag", nullptr, Invalid("/getflag")},
        {u"/getflag 42", nullptr, {"get flag 42" + kAt, "chat 0: Flag 42: true"}},
        {u"/getflag 42",
         [](GameplayWorld& w) { static_cast<MissionWorld&>(w).flagValue = false; },
         {"get flag 42" + kAt, "chat 0: Flag 42: false"}},
        {u"/getflag 42",
         [](GameplayWorld& w) { static_cast<MissionWorld&>(w).answerFlag = false; },
         {"get flag 42" + kAt}},
    });
}
} // namespace
