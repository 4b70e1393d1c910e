/*
 * Checks that mission progress survives being passed on as numbers, in two ways. Events go to the
 * tasks of one mission, which report a bit mask and append values to a list; a twin mission built
 * from the same rows takes both and must end in the same state. Saved progress is likewise loaded
 * into a new mission and compared. Values carry no task id, so both ways depend on the tasks
 * standing in the same order on each side.
 */
#include "MissionTaskTestKit.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetMissionState.h"
#include "kyngame/CacheText.h"
#include "kyngame/KYNKillTask.h"
#include "kyngame/KYNRacingTask.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

// The event form's contract, over generated missions of up to seven counting, collection, gather,
// named-event and racing tasks: one event passed to every task in order yields a mask (bit index + 1 for
// each task that answers true) and a list that a mission in the same state replays into the same state,
// using up the list. The deliver task is left out: its "meta-achievement" event answers true and appends
// nothing, while its replay takes a value.
class MissionTaskContractTest : public MissionTaskWorldTest
{
protected:
    MissionTaskContractTest()
    {
        // These two ids are in the pool of event targets below, so some events point at an object
        // that exists, with template 44 or 30, and others at none.
        Object(501, 44);
        Object(601, 30);
        // Mission 2 is reported in state 8 and any other in state 0, so a task that asks can meet
        // both answers.
        Answering<GetMissionState>(kPlayer, [](GetMissionState& state)
                                   { state.missionState = state.missionID == 2 ? 8 : 0; });
    }

    // The pool must not be empty, or the modulo divides by zero. The result refers into the pool,
    // so a caller that passes a braced list has to copy it or use it up within the same
    // expression; only a named vector may be bound to a reference.
    template <typename T> const T& Pick(const std::vector<T>& pool) { return pool[random() % pool.size()]; }

    TMapTableColumns GenerateRow(int32_t type)
    {
        TMapTableColumns row =
            MissionTaskRow({{u"target", Pick<int32_t>({0, -1, 44, 30, 70, 77, 20, 300, 10, 7})},
                            {u"targetValue", static_cast<int32_t>(random() % 6)}});
        THashColumnValues& columns = row[u"MissionTasks"];
        // Type 14 takes its event name from this column, so it gets a name that is also in the
        // pool of kinds; the other types get id lists, zone names or nothing.
        columns[u"targetGroup"].SetWString(
            type == 14 ? Pick<std::u16string>({u"boss_down", u"kill"})
                       : Pick<std::u16string>({u"", u"43,44", u"8,9", u"Cave,Beach", u"12", u"301", u"-5",
                                               u"31", u"100,200", u"1,2,3"}));
        switch (type)
        {
        case 5:
            columns[u"taskParam1"].SetWString(u"3,4");
            break;
        case 11:
            columns[u"taskParam1"].SetWString(Pick<std::u16string>({u"0", u"1", u""}));
            break;
        case 22:
            columns[u"taskParam1"].SetWString(Pick<std::u16string>({u"30", u"", u"2.5"}));
            break;
        case 23:
            // Each number must be one that RacingTask::GetKind knows, because the test
            // dereferences its result.
            columns[u"taskParam1"].SetWString(
                Pick<std::u16string>({u"0", u"1", u"2", u"4", u"6", u"13", u"15", u"17"}));
            break;
        default:
            break;
        }
        return row;
    }

    // Every task's progress list and completion, in task order.
    static std::pair<std::vector<float>, std::vector<bool>> State(const KYNMission& mission)
    {
        // Completion is compared beside the progress, so a replay that restores the numbers but
        // not the flags is still caught.
        MissionTaskValues values;
        mission.GetTaskProgress(values);
        std::vector<bool> complete;
        for (const auto& task : mission.GetTasks())
        {
            complete.push_back(task->IsComplete());
        }
        return {Values(values), complete};
    }

    // A fixed seed gives the same missions and events on each run, so a failing round and step can
    // be found again.
    std::mt19937 random{kKitRandomSeed};
};

TEST_F(MissionTaskContractTest, AnEventsMaskAndListReplayIntoTheSameState)
{
    const std::vector<int32_t> types{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                     12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    const std::vector<std::u16string> kinds{u"kill",
                                            u"complete",
                                            u"winactivitytask",
                                            u"collectible",
                                            u"emotetask",
                                            u"smashchain",
                                            u"buytask",
                                            u"selltask",
                                            u"useitemtask",
                                            u"useskilltask",
                                            u"inventorychange",
                                            u"exploretask",
                                            u"boss_down",
                                            u"interact",
                                            u"meta-achievement",
                                            u"ReputationTask",
                                            u"VotingTask",
                                            u"showcase",
                                            u"heal",
                                            u"ReceiveCast",
                                            u"tame_pet",
                                            u"racing_position",
                                            u"racing_lap_time",
                                            u"racing_achievement",
                                            u"racing_customize_car",
                                            u"racing_race_count",
                                            u"racing_race_series",
                                            u"racing_max_achievement",
                                            u"racing_invalid_achievement"};
    // Collects the types that answered true at least once, to show that the random events really
    // exercised the tasks. The pool has 23 types; without the always-complete one 22 can count,
    // and at least 20 must.
    std::set<int32_t> counted;
    for (int round = 0; round < 300; ++round)
    {
        std::vector<std::pair<int32_t, TMapTableColumns>> rows;
        // One to seven tasks: the seventh has index 6 and uses bit 7, the last of the 8-bit mask.
        // An eighth would need bit 8, which the cast cuts off.
        const size_t count = 1 + random() % 7;
        for (size_t i = 0; i < count; ++i)
        {
            const int32_t type = Pick(types);
            rows.emplace_back(type, GenerateRow(type));
        }
        // Called once for each of the two missions. The tasks are given pointers to the rows, so
        // the binding is a reference and not a copy, and the rows are declared before the missions
        // to outlive them.
        const auto factory = [&rows](KYNMission& owner)
        {
            KYNMission::Tasks tasks;
            for (const auto& [type, row] : rows)
            {
                tasks.push_back(MissionTask::FindType(type)->make(owner, &row, type));
            }
            return tasks;
        };
        // Mostly the kinds of the mission's own tasks, so that events do count.
        std::vector<std::u16string> own;
        for (const auto& [type, row] : rows)
        {
            // The kind that moves a task comes from one of three places: its own row for type 14,
            // the racing kind for type 23, otherwise the type table, where a null kind adds
            // nothing.
            std::u16string text;
            GetDBValueWString(&row, u"MissionTasks", type == 14 ? u"targetGroup" : u"taskParam1", text);
            if (type == 14)
            {
                own.push_back(text);
            }
            else if (type == 23)
            {
                own.emplace_back(*RacingTask::GetKind(WideTextToInt32(text)));
            }
            else if (MissionTask::FindType(type)->eventKind != nullptr)
            {
                own.push_back(MissionTask::FindType(type)->eventKind);
            }
        }
        const auto events = MakeMission(101, factory);
        const auto replay = MakeMission(101, factory);
        for (int step = 0; step < 12; ++step)
        {
            // One event in four comes from the full pool, the rest from the mission's own kinds.
            // The empty test comes first because picking from an empty pool is not allowed.
            const std::u16string& kind = own.empty() || random() % 4 == 0 ? Pick(kinds) : Pick(own);
            const float value =
                Pick<float>({0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 17.0f, 21.0f, 101.0f, -1.0f, 29.0f});
            const int64_t param = Pick<int64_t>({0, 7, 8, 9, 12, 20, -5, 44});
            const int64_t targetID = Pick<int64_t>({0, 501, 601, 70, 77, 100, 200, 10, 11, 301, 2});
            const std::u16string text = Pick<std::u16string>({u"", u"Cave", u"BEACH"});
            uint8_t mask = 0;
            MissionTaskValues list;
            for (size_t i = 0; i < events->GetTasks().size(); ++i)
            {
                if (events->GetTasks()[i]->Update(kPlayer, kind, value, param, targetID, list, text))
                {
                    mask |= static_cast<uint8_t>(1u << (i + 1));
                    counted.insert(events->GetTasks()[i]->GetTaskType());
                }
            }
            // The replay must take exactly the values that the events appended: a leftover means
            // mask and list disagree. Comparing after each step, not just at the end, names the
            // first step where the two missions part.
            replay->UpdateTasks(mask, list);
            ASSERT_TRUE(list.empty()) << "round " << round << " step " << step;
            ASSERT_EQ(State(*replay), State(*events)) << "round " << round << " step " << step;
        }
    }
    // The pools are chosen so that events of nearly every type count (the always-complete task never does).
    EXPECT_GE(counted.size(), 20u);
}

TEST_F(MissionTaskContractTest, TheDeliverTasksMetaAchievementIsTheException)
{
    const TMapTableColumns deliver = MissionTaskRow({{u"target", 55}});
    const TMapTableColumns kill = MissionTaskRow({{u"targetValue", 5}});
    const auto factory = [&](KYNMission& owner)
    {
        KYNMission::Tasks tasks;
        tasks.push_back(MissionTask::FindType(13)->make(owner, &deliver, 13));
        tasks.push_back(MissionTask::FindType(16)->make(owner, &kill, 16));
        return tasks;
    };
    const auto events = MakeMission(101, factory);
    MissionTaskValues list;
    // The deliver task answers true and appends nothing; the meta-achievement task (target 0) counts 1.0.
    EXPECT_TRUE(events->GetTasks()[0]->Update(kPlayer, u"meta-achievement", 0.0f, 0, 0, list, u""));
    EXPECT_TRUE(events->GetTasks()[1]->Update(kPlayer, u"meta-achievement", 0.0f, 0, 0, list, u""));
    EXPECT_EQ(Values(list), std::vector<float>{1.0f});
    // Replayed, the deliver task takes the value meant for the next task, which keeps its progress.
    const auto replay = MakeMission(101, factory);
    // 0x6 is bits 1 and 2, the tasks at index 0 and 1. The list holds the single value 1.0, which
    // the deliver task takes first, so nothing is left for the other.
    replay->UpdateTasks(0x6, list);
    EXPECT_EQ(static_cast<const CountingTask&>(*replay->GetTasks()[1]).GetProgress(), 0);
}

TEST_F(MissionTaskContractTest, AMissionsProgressRestoresEveryTask)
{
    const std::vector<std::pair<int32_t, TMapTableColumns>> rows{
        {0, MissionTaskRow({{u"targetValue", 5}})},
        {3, MissionTaskRow({{u"target", 30}, {u"targetValue", 3}})},
        {14, MissionTaskRow({{u"targetGroup", u"boss_down"}})},
        {4, MissionTaskRow({})},
        {13, MissionTaskRow({{u"target", 55}})},
        {11, MissionTaskRow({{u"target", 10}, {u"targetValue", 4}})},
        {23, MissionTaskRow({{u"taskParam1", u"15"}, {u"targetGroup", u"100,200"}, {u"targetValue", 2}})},
    };
    const auto factory = [&rows](KYNMission& owner)
    {
        KYNMission::Tasks tasks;
        for (const auto& [type, row] : rows)
        {
            tasks.push_back(MissionTask::FindType(type)->make(owner, &row, type));
        }
        return tasks;
    };
    const auto played = MakeMission(101, factory);
    // Kill 3, collectible 17, the named event and the always-complete task take nothing, a deliver value,
    // 2 held, series bits 0x5.
    MissionTaskValues updates{3.0f, 17.0f, 0.0f, 2.0f, 5.0f};
    // 0xFE is bits 1 to 7, which addresses the seven tasks at once.
    played->UpdateTasks(0xFE, updates);
    EXPECT_TRUE(updates.empty());
    MissionTaskValues more{21.0f};
    // 0x04 is bit 2, the collection task at index 1, which gets a second collectible.
    played->UpdateTasks(0x04, more);
    MissionTaskValues saved;
    played->GetTaskProgress(saved);
    // Tasks do not save one value each. The collection task writes its count before its ids (2,
    // 17, 21), and the three tasks between it and the gather task account for a single 1.0
    // together. The list can therefore only be read back by the same tasks in the same order.
    EXPECT_EQ(Values(saved), (std::vector<float>{3.0f, 2.0f, 17.0f, 21.0f, 1.0f, 2.0f, 5.0f}));

    const auto restored = MakeMission(101, factory);
    restored->SetTaskProgress(saved);
    EXPECT_TRUE(saved.empty());
    MissionTaskValues again;
    restored->GetTaskProgress(again);
    // The restore used up the saved list, so the played mission is asked for its progress again.
    MissionTaskValues original;
    played->GetTaskProgress(original);
    EXPECT_EQ(again, original);
}

} // namespace
