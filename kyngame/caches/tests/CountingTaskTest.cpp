/*
 * Drives CountingTask, mostly through tables of cases, and checks what mission events, replayed
 * values, stored progress and a reset do to it. A task is made from a data row and a type number,
 * fed through Update, Replay or ReadProgress, and then read back through its progress,
 * completeness, UI data and written list. Replay and ReadProgress take values from the front of
 * the list they are given, while Update and WriteProgress add to it. The fixture's world objects
 * let events that carry an object id be matched by template.
 */
#include "MissionTaskTestKit.h"

#include "kyngame/KYNKillTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Objects of the world by template: 501 is of template 44, 502 of template 50; 999 does not exist.
constexpr KYNOBJID kTemplate44 = 501;
constexpr KYNOBJID kTemplate50 = 502;
constexpr KYNOBJID kNobody = 999;

// Objects 501 and 502 exist before each test, because events such as kill carry an object id while
// the row names templates.
class CountingTaskTest : public MissionTaskWorldTest
{
protected:
    CountingTaskTest()
    {
        Object(kTemplate44, 44);
        Object(kTemplate50, 50);
    }

    // The type comes apart from the row, so one row can serve several types, as buy does for 7, 8
    // and 9. The task gets the row's address, and every test here keeps the row alive as long as
    // the task.
    std::unique_ptr<CountingTask> Make(int32_t type, const TMapTableColumns& row)
    {
        return std::make_unique<CountingTask>(Owner(), &row, type);
    }
};

// One event and what must follow from it: answer is what Update returns, appended is what the list
// holds afterwards, and progress and complete are read from the task.
struct EventCase
{
    const char* name;
    int32_t type;
    TMapTableColumns row;
    // Replayed before the event.
    std::optional<float> start;
    std::u16string kind;
    float value;
    int64_t param;
    int64_t targetID;
    std::u16string text;
    bool answer;
    int32_t progress;
    std::vector<float> appended;
    bool complete;
};

TEST_F(CountingTaskTest, EventFormPerType)
{
    // Object 501 matches through targetGroup, as its template 44 is not the target 42; object 502
    // with template 50 matches neither.
    const TMapTableColumns kill =
        MissionTaskRow({{u"target", 42}, {u"targetGroup", u"43,44"}, {u"targetValue", 5}});
    // Names are compared whole and without regard to case: BEACH counts as Beach, Beach2 does not.
    const TMapTableColumns explore = MissionTaskRow({{u"targetGroup", u"Cave,Beach"}, {u"targetValue", 2}});
    // The event's kind has to be the targetGroup itself and its param the target 7. The value is
    // held against a threshold and not added up: 59.5 leaves the task open, 60.0 finishes it, and
    // progress stays 0 either way.
    const TMapTableColumns named =
        MissionTaskRow({{u"target", 7}, {u"targetGroup", u"boss_down"}, {u"targetValue", 60}});
    // taskParam1 is a limit the event's value has to stay below: 30.0 fails, while 29.9 counts as
    // 1.
    const TMapTableColumns tame =
        MissionTaskRow({{u"target", 20}, {u"taskParam1", u"30"}, {u"targetValue", 3}});
    // Progress is the longest chain so far, not a sum: from 6, a chain of 4 leaves 6 and still
    // appends it, and a chain of 12 is cut to the target value 10.
    const TMapTableColumns smash = MissionTaskRow({{u"target", 70}, {u"targetValue", 10}});
    // In scripted events the value tells the mission, 101 here, and param the amount. Target 0
    // goes straight to the target value 3 although param is 0; target 44 adds param, so 0 + 2
    // gives 2, and 2 + 5 is cut to 3.
    const TMapTableColumns scriptedAny = MissionTaskRow({{u"target", 0}, {u"targetValue", 3}});
    const TMapTableColumns scripted = MissionTaskRow({{u"target", 44}, {u"targetValue", 3}});
    const TMapTableColumns reputation = MissionTaskRow({{u"targetValue", 100}});
    const TMapTableColumns plain = MissionTaskRow({{u"targetValue", 3}});
    // param is looked up in targetGroup: 9 is listed and adds the event's value 2, while 0 fails
    // even though target is 0.
    const TMapTableColumns win =
        MissionTaskRow({{u"target", 0}, {u"targetGroup", u"8,9"}, {u"targetValue", 4}});
    // The event's value is the emote, looked up in taskParam1, and a match adds 1: emote 4 gives
    // progress 1, not 4.
    const TMapTableColumns emote =
        MissionTaskRow({{u"target", 44}, {u"taskParam1", u"3,4"}, {u"targetValue", 2}});
    const TMapTableColumns buy = MissionTaskRow({{u"target", 77}, {u"targetValue", 3}});
    const TMapTableColumns skill =
        MissionTaskRow({{u"target", 77}, {u"targetGroup", u"12"}, {u"targetValue", 3}});
    const TMapTableColumns interact = MissionTaskRow({{u"target", 44}, {u"targetValue", 1}});
    const TMapTableColumns meta =
        MissionTaskRow({{u"target", 300}, {u"targetGroup", u"301"}, {u"targetValue", 2}});
    const TMapTableColumns cast = MissionTaskRow({{u"targetGroup", u"-5"}, {u"targetValue", 9}});
    const TMapTableColumns nothing = MissionTaskRow({});
    // The low 32 bits are 0xFFFFFFFB, which is -5 as a signed 32-bit number, the entry in the cast
    // row. Bit 32 is set as well, so comparing all 64 bits would find no match.
    const int64_t lowMinusFive = 0x1FFFFFFFBll;

    // In the first case a replay sets 4, the kill adds 3, and the sum 7 is cut to the target value
    // 5. What gets appended is the new progress, not the amount added; the named event and refused
    // events append nothing.
    const EventCase cases[] = {
        {"kill caps at the target value",
         0,
         kill,
         4.0f,
         u"kill",
         3.0f,
         0,
         kTemplate44,
         u"",
         true,
         5,
         {5.0f},
         true},
        {"kill when complete", 0, kill, 5.0f, u"kill", 1.0f, 0, kTemplate44, u"", false, 5, {}, true},
        {"kill kind differs in case", 0, kill, 4.0f, u"Kill", 1.0f, 0, kTemplate44, u"", false, 4, {}, false},
        {"kill of another template", 0, kill, 0.0f, u"kill", 1.0f, 0, kTemplate50, u"", false, 0, {}, false},
        {"kill without target counts the silent",
         0,
         plain,
         {},
         u"kill",
         1.0f,
         0,
         kNobody,
         u"",
         true,
         1,
         {1.0f},
         false},
        {"explore ignores case",
         12,
         explore,
         {},
         u"exploretask",
         0.0f,
         0,
         0,
         u"BEACH",
         true,
         1,
         {1.0f},
         false},
        {"explore of another name",
         12,
         explore,
         {},
         u"exploretask",
         0.0f,
         0,
         0,
         u"Beach2",
         false,
         0,
         {},
         false},
        {"named event below", 14, named, {}, u"boss_down", 59.5f, 7, 0, u"", false, 0, {}, false},
        {"named event reached", 14, named, {}, u"boss_down", 60.0f, 7, 0, u"", true, 0, {}, true},
        {"named event of another target", 14, named, {}, u"boss_down", 60.0f, 8, 0, u"", false, 0, {}, false},
        {"tame pet at the limit", 22, tame, {}, u"tame_pet", 30.0f, 20, 0, u"", false, 0, {}, false},
        {"tame pet within it", 22, tame, {}, u"tame_pet", 29.9f, 20, 0, u"", true, 1, {1.0f}, false},
        {"smash chain keeps the larger",
         6,
         smash,
         6.0f,
         u"smashchain",
         4.0f,
         0,
         70,
         u"",
         true,
         6,
         {6.0f},
         false},
        {"smash chain caps", 6, smash, 6.0f, u"smashchain", 12.0f, 0, 70, u"", true, 10, {10.0f}, true},
        {"scripted target 0 completes",
         1,
         scriptedAny,
         {},
         u"complete",
         101.0f,
         0,
         0,
         u"",
         true,
         3,
         {3.0f},
         true},
        {"scripted of another mission",
         1,
         scriptedAny,
         {},
         u"complete",
         5.0f,
         0,
         0,
         u"",
         false,
         0,
         {},
         false},
        {"scripted adds param",
         1,
         scripted,
         {},
         u"complete",
         101.0f,
         2,
         kTemplate44,
         u"",
         true,
         2,
         {2.0f},
         false},
        {"scripted caps", 1, scripted, 2.0f, u"complete", 101.0f, 5, kTemplate44, u"", true, 3, {3.0f}, true},
        {"reputation replaces",
         17,
         reputation,
         80.0f,
         u"ReputationTask",
         50.0f,
         0,
         0,
         u"",
         true,
         50,
         {50.0f},
         false},
        {"win activity by param", 2, win, {}, u"winactivitytask", 2.0f, 9, 0, u"", true, 2, {2.0f}, false},
        {"win activity not 0", 2, win, {}, u"winactivitytask", 2.0f, 0, 0, u"", false, 0, {}, false},
        {"emote listed", 5, emote, {}, u"emotetask", 4.0f, 0, kTemplate44, u"", true, 1, {1.0f}, false},
        {"emote not listed", 5, emote, {}, u"emotetask", 5.0f, 0, kTemplate44, u"", false, 0, {}, false},
        {"buy of the target", 7, buy, {}, u"buytask", 2.0f, 0, 77, u"", true, 2, {2.0f}, false},
        {"sell of another", 8, buy, {}, u"selltask", 2.0f, 0, 78, u"", false, 0, {}, false},
        {"use item", 9, buy, 1.0f, u"useitemtask", 5.0f, 0, 77, u"", true, 3, {3.0f}, true},
        {"use skill listed", 10, skill, {}, u"useskilltask", 1.0f, 12, 77, u"", true, 1, {1.0f}, false},
        {"use skill not listed", 10, skill, {}, u"useskilltask", 1.0f, 13, 77, u"", false, 0, {}, false},
        {"interact by template",
         15,
         interact,
         {},
         u"interact",
         0.0f,
         0,
         kTemplate44,
         u"",
         true,
         1,
         {1.0f},
         true},
        {"meta achievement listed",
         16,
         meta,
         {},
         u"meta-achievement",
         0.0f,
         0,
         301,
         u"",
         true,
         1,
         {1.0f},
         false},
        {"voting adds", 18, plain, {}, u"VotingTask", 2.0f, 0, 0, u"", true, 2, {2.0f}, false},
        {"showcase completes", 19, nothing, {}, u"showcase", 0.0f, 0, 0, u"", true, 1, {1.0f}, true},
        {"heal caps", 20, plain, {}, u"heal", 5.0f, 0, 0, u"", true, 3, {3.0f}, true},
        {"receive cast by low bits",
         21,
         cast,
         {},
         u"ReceiveCast",
         4.0f,
         lowMinusFive,
         0,
         u"",
         true,
         4,
         {4.0f},
         false},
        {"always complete never counts", 4, nothing, {}, u"kill", 1.0f, 0, 0, u"", false, 0, {}, true},
    };
    for (const EventCase& c : cases)
    {
        const auto task = Make(c.type, c.row);
        MissionTaskValues updates;
        if (c.start)
        {
            // Replay has to take this value out again, since the comparison with appended below
            // allows for no leftover. It returns false even where the value completes the task, as
            // 5 of 5 does.
            updates.push_back(*c.start);
            EXPECT_FALSE(task->Replay(updates)) << c.name;
        }
        EXPECT_EQ(task->Update(kPlayer, c.kind, c.value, c.param, c.targetID, updates, c.text), c.answer)
            << c.name;
        EXPECT_EQ(task->GetProgress(), c.progress) << c.name;
        EXPECT_EQ(Values(updates), c.appended) << c.name;
        EXPECT_EQ(task->IsComplete(), c.complete) << c.name;
    }
}

// Each replay sets progress instead of adding to it, and takes one value, leaving the 1.0 behind.
// Truncation turns -2.5 into -2, where rounding down would give -3. The 7.0 stays above the target
// value 5, so Replay does not cap.
TEST_F(CountingTaskTest, ReplayTruncatesTowardZeroAndAnEmptyListChangesNothing)
{
    const TMapTableColumns row = MissionTaskRow({{u"targetValue", 5}});
    const auto task = Make(0, row);
    const std::pair<float, int32_t> cases[] = {{3.9f, 3}, {-2.5f, -2}, {7.0f, 7}};
    for (const auto& [value, progress] : cases)
    {
        MissionTaskValues updates{value, 1.0f};
        EXPECT_FALSE(task->Replay(updates));
        EXPECT_EQ(task->GetProgress(), progress);
        EXPECT_EQ(Values(updates), std::vector<float>{1.0f});
    }
    MissionTaskValues empty;
    task->Replay(empty);
    EXPECT_EQ(task->GetProgress(), 7);

    // The named event is done by a replay without taking a value; always-complete takes nothing.
    const TMapTableColumns named = MissionTaskRow({{u"targetGroup", u"boss_down"}});
    const auto event = Make(14, named);
    const auto always = Make(4, named);
    MissionTaskValues values{2.0f};
    EXPECT_FALSE(event->Replay(values));
    EXPECT_FALSE(always->Replay(values));
    EXPECT_TRUE(event->IsComplete());
    EXPECT_EQ(values.size(), 1u);
}

// A task restored to a progress, then what its UI data and written list must show. Without a
// progress the task is tested as constructed.
struct StateCase
{
    const char* name;
    int32_t type;
    TMapTableColumns row;
    std::optional<float> progress;
    float fraction;
    int32_t numDone;
    int32_t numTotal;
    std::vector<float> written;
    // Progress after Reset.
    int32_t reset;
};

TEST_F(CountingTaskTest, UIDataProgressListAndResetPerType)
{
    const TMapTableColumns five = MissionTaskRow({{u"targetValue", 5}});
    const TMapTableColumns zero = MissionTaskRow({{u"targetValue", 0}});
    const TMapTableColumns three = MissionTaskRow({{u"targetValue", 3}});
    const TMapTableColumns named = MissionTaskRow({{u"targetGroup", u"boss_down"}, {u"targetValue", 60}});
    const TMapTableColumns nothing = MissionTaskRow({});
    // For kill, buy, explore, heal and reputation, fraction is progress over target value, so 2 of
    // 5 gives 0.4; type 1 divides whole numbers, so 2 of 3 gives 0. Of the rows with progress
    // above 0, those of types 7, 12 and 17 go back to 0 on Reset and the others keep it.
    const StateCase cases[] = {
        {"kill", 0, five, 2.0f, 0.4f, 2, 5, {2.0f}, 2},
        {"kill of target 0 is done", 0, zero, {}, 1.0f, 0, 0, {0.0f}, 0},
        // A replayed progress below a target value of 0: not complete, and no division by zero.
        {"kill below target 0", 0, zero, -1.0f, 0.0f, -1, 0, {-1.0f}, -1},
        {"buy resets", 7, five, 4.0f, 0.8f, 4, 5, {4.0f}, 0},
        {"scripted shows the whole quotient", 1, three, 2.0f, 0.0f, 2, 3, {2.0f}, 2},
        {"scripted complete", 1, three, 3.0f, 1.0f, 3, 3, {3.0f}, 3},
        // A scripted row's target value below 1 is raised to 1.
        {"scripted of target value 0", 1, zero, 1.0f, 1.0f, 1, 1, {1.0f}, 1},
        {"showcase shows no counts", 19, nothing, {}, 0.0f, 0, 0, {0.0f}, 0},
        {"named event not done", 14, named, {}, 0.0f, 0, 60, {0.0f}, 0},
        {"always complete", 4, nothing, {}, 1.0f, 0, 0, {}, 0},
        {"explore resets", 12, five, 1.0f, 0.2f, 1, 5, {1.0f}, 0},
        {"heal keeps", 20, five, 1.0f, 0.2f, 1, 5, {1.0f}, 1},
        {"reputation resets", 17, five, 3.0f, 0.6f, 3, 5, {3.0f}, 0},
    };
    for (const StateCase& c : cases)
    {
        const auto task = Make(c.type, c.row);
        if (c.progress)
        {
            MissionTaskValues values{*c.progress};
            task->ReadProgress(values);
        }
        MissionTaskUIData data;
        task->GetUIData(data);
        // The rows with target value 0 are the ones at stake here: 0 / 0 would be NaN and -1 / 0
        // infinite.
        EXPECT_FALSE(std::isnan(data.fraction) || std::isinf(data.fraction)) << c.name;
        EXPECT_FLOAT_EQ(data.fraction, c.fraction) << c.name;
        EXPECT_EQ(data.numDone, c.numDone) << c.name;
        EXPECT_EQ(data.numTotal, c.numTotal) << c.name;
        EXPECT_EQ(data.taskType, c.type) << c.name;
        MissionTaskValues written;
        task->WriteProgress(written);
        EXPECT_EQ(Values(written), c.written) << c.name;
        task->Reset();
        EXPECT_EQ(task->GetProgress(), c.reset) << c.name;
    }
}

// Type 14 is either done or not, without a count in between: once done, its UI data shows the full
// target value 60 and its written list holds 1.0.
TEST_F(CountingTaskTest, NamedEventProgressIsItsDoneFlag)
{
    const TMapTableColumns named = MissionTaskRow({{u"targetGroup", u"boss_down"}, {u"targetValue", 60}});
    const auto task = Make(14, named);
    MissionTaskValues values{1.0f, 0.5f};
    task->ReadProgress(values);
    EXPECT_TRUE(task->IsComplete());
    MissionTaskUIData data;
    task->GetUIData(data);
    EXPECT_EQ(data.fraction, 1.0f);
    EXPECT_EQ(data.numDone, 60);
    MissionTaskValues written;
    task->WriteProgress(written);
    EXPECT_EQ(Values(written), std::vector<float>{1.0f});
    // Reset leaves it done; any value but 1.0 reads as not done.
    task->Reset();
    EXPECT_TRUE(task->IsComplete());
    // The first read took the 1.0, so this one gets the 0.5, which clears the flag and empties the
    // list.
    task->ReadProgress(values);
    EXPECT_FALSE(task->IsComplete());
    EXPECT_TRUE(values.empty());
}

} // namespace
