/*
 * Asks a player for its object report and checks the "Mission" group of the resulting tree as
 * text. The tests first bring missions into the wanted states by notifications, then fetch the
 * report once through Report and look up single values by path through At. DescribeUIValue turns
 * each value into text, so numbers, strings and whole objects are compared in the same way.
 */
#include "MissionWorld.h"

#include "gamemessages/CancelMission.h"
#include "gamemessages/GetObjectReportInfo.h"

namespace
{
class MissionReportTest : public MissionWorld
{
protected:
    GFxValue Report()
    {
        GFxValue info;
        // The report is written into this local tree through a pointer, so it has to be an object
        // before the message is sent and stay alive until the group is copied out.
        info.SetObject();
        GetObjectReportInfo report;
        report.info = &info;
        player->iSendMessage(report);
        const GFxValue* group = info.FindMember("Mission");
        // The found member belongs to info, so it is returned as a copy. Without a group an empty
        // value comes back, and the comparison fails instead of a null pointer being read.
        return group != nullptr ? *group : GFxValue();
    }
    // Follows the path one member name per level and describes what it ends at. Strings are
    // described with their quotes, so the bare word absent cannot be mistaken for a string value.
    static std::string At(const GFxValue& tree, const std::vector<const char*>& path)
    {
        const GFxValue* value = &tree;
        for (const char* name : path)
        {
            value = value->FindMember(name);
            // Has to be tested on each level, as the next step would look up a member through this
            // pointer.
            if (value == nullptr)
            {
                return "absent";
            }
        }
        return DescribeUIValue(*value);
    }
};

TEST_F(MissionReportTest, APlayerWithoutMissionsHasTwoNoes)
{
    Start();
    // Achievements are already active right after Start, so they must be cancelled before the
    // player really has no missions.
    for (const int32_t id : ActiveIDs())
    {
        ToPlayer<CancelMission>([id](CancelMission& cancel) { cancel.missionID = id; });
    }
    // The whole group is compared: both flags are present even when false, and the lists of
    // incomplete and completed missions are left out when there is nothing to list.
    EXPECT_EQ(DescribeUIValue(Report()),
              "{Has at least one incomplete mission=false,Has completed at least one mission=false}");
}

TEST_F(MissionReportTest, HeldAndCompletedMissions)
{
    Start();
    Notify(10, 2);
    NotifyTask(10, 2, {1});
    Notify(12, 2);
    Notify(637, 2);
    // Taken and then completed, so 11 must show up under the completed missions only.
    Notify(11, 2);
    Notify(11, 8);
    // Completed without a state 2 first, unlike 11; 40 supplies the completed achievement for the
    // cases below.
    Notify(40, 8);
    // Nothing here advances the time after mission 12 was taken, so its time remaining still
    // equals its limit of 3.
    const GFxValue report = Report();
    const struct
    {
        // One name per level below the "Mission" group. The first task case takes six lookups,
        // from "Incomplete Missions" down to "Number done", and ends at 1, the progress notified
        // above. Mission keys join title and id, so renaming a mission in the test world breaks
        // its paths.
        std::vector<const char*> path;
        const char* value;
    } cases[] = {
        {{"Has at least one incomplete mission"}, "true"},
        // A held mission: its tasks counted from 1, its giver and target by name.
        {{"Incomplete Missions", "Crate Hunt, Mission ID: 10", "Mission Information", "Task Info", "Task 1",
          "Number done"},
         "1"},
        {{"Incomplete Missions", "Crate Hunt, Mission ID: 10", "Mission Information", "Task Info", "Task 2",
          "Small Icon path"},
         R"("icons\task.dds")"},
        {{"Incomplete Missions", "Crate Hunt, Mission ID: 10", "Offer Object: Captain, ZIM"}, "500"},
        {{"Incomplete Missions", "Crate Hunt, Mission ID: 10", "Complete Object: Captain, ZIM"}, "500"},
        {{"Incomplete Missions", "Crate Hunt, Mission ID: 10", "Mission Information", "Mission status for local player"},
         R"({Active=""})"},
        {{"Incomplete Missions", "Crate Hunt, Mission ID: 10", "Mission Information", "Chat Text for Mission States",
          "Mission Ready-to-Complete Text"},
         R"("Well done")"},
        {{"Incomplete Missions", "Crate Hunt, Mission ID: 10", "Mission Information", "Reward Info"},
         "{Gold=0,Silver=0,Copper=5}"},
        {{"Incomplete Missions", "Crate Hunt, Mission ID: 10", "Is Achievement"}, "false"},
        // A timed mission: the time remaining inside the information and beside it.
        {{"Incomplete Missions", "Quick Dash, Mission ID: 12", "Mission Information", "Time Remaining"}, "3"},
        {{"Incomplete Missions", "Quick Dash, Mission ID: 12", "Time Remaining"}, "3"},
        {{"Incomplete Missions", "Quick Dash, Mission ID: 12", "Time Limit"}, "3"},
        {{"Incomplete Missions", "Quick Dash, Mission ID: 12", "Mission Information", "Images", "NPC Image"},
         R"("No NPC Image is setup for this mission")"},
        {{"Incomplete Missions", "Quick Dash, Mission ID: 12", "Mission Information", "Text"},
         R"("This mission has no text setup")"},
        // A giver whose template has no object name.
        {{"Incomplete Missions", "Racing Licence, Mission ID: 637", "Offer Object ZIM"}, "502"},
        {{"Incomplete Missions", "Racing Licence, Mission ID: 637", "Mission Information", "Description"},
         R"("This mission has no description")"},
        {{"Incomplete Missions", "Builder I, Mission ID: 20", "Is Achievement"}, "true"},
        // Completed missions: tasks counted from 0, and no achievement member.
        {{"Has completed at least one mission"}, "true"},
        {{"Completed Missions", "Mail Run, Mission ID: 11", "Mission Information", "Task Info", "Task 0",
          "Description"},
         R"("Post it")"},
        {{"Completed Missions", "Mail Run, Mission ID: 11", "Complete Object: Mailbox, ZIM"}, "501"},
        {{"Completed Missions", "Mail Run, Mission ID: 11", "Is Repeatable"}, "false"},
        {{"Completed Missions", "Explorer, Mission ID: 40", "Is Achievement"}, "absent"},
        {{"Completed Missions", "Explorer, Mission ID: 40", "Mission Information", "Mission status for local player"},
         R"({Completed=""})"},
    };
    for (const auto& c : cases)
    {
        // Joins the names with slashes for the failure message, as many cases share a value such
        // as "true" and could not be told apart by it.
        std::string path;
        for (const char* name : c.path)
        {
            path += std::string("/") + name;
        }
        // Does not stop at a failure, so one run reports every case that differs.
        EXPECT_EQ(At(report, c.path), c.value) << path;
    }
}
} // namespace
