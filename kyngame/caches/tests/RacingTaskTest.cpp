/*
 * Checks how a racing mission task turns race events into progress, and how that progress is
 * stored, replayed and shown. Each test builds a mission row, constructs a task on it and feeds it
 * through Update, which answers whether the event was accepted and appends the progress reached to
 * a list. Replay and ReadProgress take their value out of such a list, so a list used again
 * afterwards holds what came later. The subtype in the row picks the rule for an event, and an
 * event under another kind name is refused.
 */
#include "MissionTaskTestKit.h"

#include "gamemessages/GetMissionState.h"
#include "kyngame/KYNRacingTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

class RacingTaskTest : public MissionTaskWorldTest
{
protected:
    RacingTaskTest()
    {
        // The owner's missions 1 and 2 are completed (bit 8), 3 only available.
        Answering<GetMissionState>(kPlayer,
                                   [](GetMissionState& state)
                                   {
                                       // 9 is 8 + 1, so mission 2 counts as completed when the bit
                                       // is tested, but would not if the whole value were compared
                                       // with 8.
                                       const std::map<int32_t, int32_t> states{{1, 8}, {2, 9}, {3, 1}};
                                       const auto found = states.find(state.missionID);
                                       // A mission that is not in the table gets state 0, which
                                       // lacks the completed bit.
                                       state.missionState = found == states.end() ? 0 : found->second;
                                   });
    }
};

// One step of a case: the value and target id sent, then the answer and the total progress
// expected once the event is handled.
struct RacingEvent
{
    float value;
    int64_t targetID;
    bool answer;
    int32_t progress;
};

struct RacingCase
{
    const char* name;
    TMapTableColumns row;
    // Progress replayed before the first event; without it the task stays as constructed.
    std::optional<float> start;
    std::vector<RacingEvent> events;
    bool complete;
    // The UI record at the end: numDone, numTotal, fraction.
    int32_t numDone;
    int32_t numTotal;
    float fraction;
};

// Builds the row of a racing task. The subtype goes in as text, so its decimal digits are widened
// one by one to UTF-16, which works because digits are ASCII.
TMapTableColumns Racing(int32_t subtype, int32_t targetValue, std::u16string group = u"", int32_t target = 0)
{
    return MissionTaskRow({{u"taskParam1",
                            [subtype]
                            {
                                const std::string digits = std::to_string(subtype);
                                return std::u16string(digits.begin(), digits.end());
                            }()},
                           {u"targetValue", targetValue},
                           {u"targetGroup", std::move(group)},
                           {u"target", target}});
}

// Runs each case on a task of its own. In the series case each listed id owns targetValue bits,
// the first id the lowest: with 2 bits each, 200 sets bit 2 (4) and bit 3 (12), then 100 sets bit
// 0 (13) and bit 1 (15). 300 is not listed, and a third event for 100 finds its bits full. Done
// and total count bits, 4 of 2 * 2.
TEST_F(RacingTaskTest, EventsPerRuleGroup)
{
    // Best position stops at the first value that meets the target: 2 is within 3, after which
    // even 1 is refused. The race count adds and clamps, 9 + 5 giving 10. Completed missions are
    // counted from the mission states, so the second event finds the same 2 and is refused.
    const RacingCase cases[] = {
        {"best position",
         Racing(1, 3),
         {},
         {{5.0f, 1, false, 0}, {2.0f, 1, true, 2}, {4.0f, 1, false, 2}, {1.0f, 1, false, 2}},
         true,
         1,
         1,
         1.0f},
        {"best lap time truncated", Racing(2, 90), {}, {{75.8f, 1, true, 75}}, true, 1, 1, 1.0f},
        {"best race time not yet", Racing(3, 90), {}, {{95.0f, 1, false, 0}}, false, 0, 1, 0.0f},
        {"series",
         Racing(15, 2, u"100,200"),
         {},
         {{1.0f, 200, true, 4},
          {1.0f, 200, true, 12},
          {1.0f, 100, true, 13},
          {1.0f, 300, false, 13},
          {1.0f, 100, true, 15},
          {1.0f, 100, false, 15}},
         true,
         4,
         4,
         1.0f},
        {"race count to its cap",
         Racing(13, 10),
         9.0f,
         {{5.0f, 1, true, 10}, {1.0f, 1, false, 10}},
         true,
         10,
         10,
         1.0f},
        {"race wins of listed ids",
         Racing(14, 10, u"7"),
         {},
         {{1.0f, 8, false, 0}, {2.0f, 7, true, 2}},
         false,
         2,
         10,
         0.2f},
        {"completed missions",
         Racing(4, 3, u"1,2,3"),
         {},
         {{0.0f, 0, true, 2}, {0.0f, 0, false, 2}},
         false,
         2,
         3,
         2.0f / 3.0f},
        {"max achievement appends the same progress",
         Racing(17, 5),
         {},
         {{3.0f, 0, true, 0}},
         false,
         0,
         5,
         0.0f},
        {"target 0 takes any id", Racing(6, 10, u"", 0), {}, {{1.0f, 123456, true, 1}}, false, 1, 10, 0.1f},
        {"target of another id",
         Racing(6, 10, u"", 5),
         {},
         {{1.0f, 6, false, 0}, {1.0f, 5, true, 1}},
         false,
         1,
         10,
         0.1f},
        {"unknown subtype", Racing(99, 10), {}, {{1.0f, 0, false, 0}}, false, 0, 10, 0.0f},
        // A target value of 0 is complete from the start, and shows as done.
        {"running total of target 0", Racing(7, 0), {}, {{1.0f, 0, false, 0}}, true, 0, 0, 1.0f},
    };
    for (const RacingCase& c : cases)
    {
        RacingTask task(Owner(), &c.row);
        MissionTaskValues updates;
        if (c.start)
        {
            // Replay removes the value it reads, which leaves the list empty for the comparison
            // with the events' progress below.
            updates.push_back(*c.start);
            task.Replay(updates);
        }
        // An unknown subtype such as 99 has no kind, so a plain name is sent instead of
        // dereferencing null.
        const std::u16string kind = RacingTask::GetKind(task.GetSubtype()) != nullptr
                                        ? std::u16string(*RacingTask::GetKind(task.GetSubtype()))
                                        : u"racing";
        std::vector<float> expected;
        for (const RacingEvent& event : c.events)
        {
            EXPECT_EQ(task.Update(kPlayer, kind, event.value, 0, event.targetID, updates, u""), event.answer)
                << c.name << " " << event.targetID;
            EXPECT_EQ(task.GetProgress(), event.progress) << c.name;
            if (event.answer)
            {
                // An accepted event appends the progress reached and not its own value: 5 on top
                // of 9 appends 10.
                expected.push_back(static_cast<float>(event.progress));
            }
        }
        EXPECT_EQ(Values(updates), expected) << c.name;
        EXPECT_EQ(task.IsComplete(), c.complete) << c.name;
        MissionTaskUIData data;
        task.GetUIData(data);
        EXPECT_EQ(data.numDone, c.numDone) << c.name;
        EXPECT_EQ(data.numTotal, c.numTotal) << c.name;
        EXPECT_FLOAT_EQ(data.fraction, c.fraction) << c.name;
        EXPECT_EQ(data.taskType, 23) << c.name;
    }
}

TEST_F(RacingTaskTest, AnEventOfAnotherKindOrSubtypeCountsNothing)
{
    const TMapTableColumns row = Racing(13, 10);
    RacingTask task(Owner(), &row);
    MissionTaskValues updates;
    // The kind has to be the one of subtype 13, and its case matters too.
    EXPECT_FALSE(task.Update(kPlayer, u"racing_race_wins", 1.0f, 0, 0, updates, u""));
    EXPECT_FALSE(task.Update(kPlayer, u"Racing_Race_Count", 1.0f, 0, 0, updates, u""));
    EXPECT_TRUE(updates.empty());
    LogCapture::Get().Clear();
    // The id has a bit above the low 32; the log line names the low half, 7.
    EXPECT_TRUE(task.Update(kPlayer, u"racing_race_count", 1.0f, 0, 0x100000007ll, updates, u""));
    EXPECT_EQ(Logged(1), std::vector<std::u16string>{u"Updating racing_race_count for target 7"});

    // Without "taskParam1" the subtype is 0, which counts nothing of its own.
    const TMapTableColumns none = MissionTaskRow({{u"targetValue", 1}});
    RacingTask invalid(Owner(), &none);
    EXPECT_EQ(invalid.GetSubtype(), 0);
    // Accepted under the kind of subtype 0 while the progress stays at 0, so a true answer alone
    // does not prove a gain.
    EXPECT_TRUE(invalid.Update(kPlayer, u"racing_invalid_achievement", 1.0f, 0, 0, updates, u""));
    EXPECT_EQ(invalid.GetProgress(), 0);
}

// A series needs as many bits as ids times target value: 5 * 7 = 35 do not fit in 32, and 2 * -2
// is negative. The constructor logs such a row once, and the task then refuses even a listed id.
TEST_F(RacingTaskTest, ASeriesWiderThanItsProgressCountsNothing)
{
    const struct
    {
        const char* name;
        TMapTableColumns row;
    } cases[] = {
        {"35 bits", Racing(15, 7, u"1,2,3,4,5")},
        {"a negative target value", Racing(15, -2, u"1,2")},
    };
    for (const auto& c : cases)
    {
        LogCapture::Get().Clear();
        RacingTask task(Owner(), &c.row);
        EXPECT_EQ(Logged(3).size(), 1u) << c.name;
        MissionTaskValues updates;
        EXPECT_FALSE(task.Update(kPlayer, u"racing_race_series", 1.0f, 0, 1, updates, u"")) << c.name;
        EXPECT_EQ(task.GetProgress(), 0) << c.name;
        MissionTaskUIData data;
        task.GetUIData(data);
        // A division of 0 by 0 would give NaN here.
        EXPECT_FALSE(std::isnan(data.fraction)) << c.name;
    }
}

// Four ids of 8 bits fill all 32: id 4 owns bits 24 to 31, the sign bit among them.
TEST_F(RacingTaskTest, AThirtyTwoBitSeriesCountsItsBitsOnlyWhileTheTopOneIsClear)
{
    const TMapTableColumns row = Racing(15, 8, u"1,2,3,4");
    RacingTask task(Owner(), &row);
    EXPECT_TRUE(Logged(3).empty());
    // Every bit of the pattern, its sign bit included.
    MissionTaskValues replay{static_cast<float>(INT32_MIN)};
    // INT32_MIN is a negated power of two, so it survives the trip through float, and it sets bit
    // 31 alone. That is one of the eight bits of id 4, which leaves room for seven more events.
    task.Replay(replay);
    MissionTaskValues updates;
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_TRUE(task.Update(kPlayer, u"racing_race_series", 1.0f, 0, 4, updates, u""));
    }
    EXPECT_FALSE(task.Update(kPlayer, u"racing_race_series", 1.0f, 0, 4, updates, u""));
    // Ids 1 to 3 fill the remaining 24 bits; all 32 set read as -1.
    for (int64_t entry = 1; entry <= 3; ++entry)
    {
        for (int i = 0; i < 8; ++i)
        {
            task.Update(kPlayer, u"racing_race_series", 1.0f, 0, entry, updates, u"");
        }
    }
    EXPECT_TRUE(task.IsComplete());
    EXPECT_EQ(task.GetProgress(), -1);
    MissionTaskUIData data;
    task.GetUIData(data);
    EXPECT_EQ(data.numDone, 0);
    EXPECT_EQ(data.numTotal, 32);
    EXPECT_EQ(data.fraction, 0.0f);

    // The progress read as a signed value: above 0 its bits count, otherwise none.
    const struct
    {
        // The values are exact as floats, which carry 24 significant bits: 0x7FFFFF80 has bits 7
        // to 30 set, so it shows 24 of 32, or 0.75.
        int32_t progress;
        int32_t numDone;
    } shown[] = {{0, 0}, {1, 1}, {0x40000000, 1}, {0x7FFFFF80, 24}, {INT32_MIN, 0}, {INT32_MIN + 0x80, 0},
                 {-1, 0}};
    for (const auto& c : shown)
    {
        RacingTask replayed(Owner(), &row);
        MissionTaskValues values{static_cast<float>(c.progress)};
        replayed.Replay(values);
        // A pattern changed by the float would make the bit counts below meaningless, so the test
        // stops here.
        ASSERT_EQ(replayed.GetProgress(), c.progress) << c.progress;
        MissionTaskUIData ui;
        replayed.GetUIData(ui);
        EXPECT_EQ(ui.numDone, c.numDone) << c.progress;
        EXPECT_FLOAT_EQ(ui.fraction, c.numDone / 32.0f) << c.progress;
    }
}

TEST_F(RacingTaskTest, ProgressAndReset)
{
    const TMapTableColumns row = Racing(13, 10);
    RacingTask task(Owner(), &row);
    MissionTaskValues values{6.7f};
    // Truncates 6.7 to 6 and empties the list, so the write below leaves 6 as its sole entry.
    task.ReadProgress(values);
    EXPECT_EQ(task.GetProgress(), 6);
    task.WriteProgress(values);
    EXPECT_EQ(Values(values), std::vector<float>{6.0f});
    task.Reset();
    EXPECT_EQ(task.GetProgress(), 0);
}

} // namespace
