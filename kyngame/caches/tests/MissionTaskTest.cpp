/*
 * Checks how a mission builds its tasks from database rows, and the small helpers those tasks
 * share. Missions are made from fixture rows to see which rows are kept, what is logged and which
 * texts and icons a task shows. The helpers for list columns, truncation, fractions and the type
 * table are called directly, mostly with edge values.
 */
#include "MissionTaskTestKit.h"

#include "kyngame/KYNKillTask.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

using MissionTaskTest = MissionTaskWorldTest;

TEST_F(MissionTaskTest, CreateTasksKeepsTheFirstEightValidRowsInOrder)
{
    const auto mission = MakeMission(100);
    std::vector<int32_t> kept;
    std::vector<int32_t> types;
    for (const auto& task : mission->GetTasks())
    {
        // The target values number the rows, so they show which were kept and in what order. The
        // cast holds because the kept types are all counting tasks; a row of type 3, 11, 13 or 23
        // in this mission would break it.
        kept.push_back(static_cast<const CountingTask&>(*task).GetTargetValue());
        types.push_back(task->GetTaskType());
    }
    // The rows of type 24 and -1 use no place: the ninth valid row is the one left out.
    EXPECT_EQ(kept, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(types, (std::vector<int32_t>{0, 7, 12, 0, 15, 17, 20, 0}));
    // The list is exact: the valid row beyond the eighth is left out without a line at this level.
    EXPECT_EQ(Logged(3), (std::vector<std::u16string>{u"Invalid task 24 for mission 100",
                                                      u"Invalid task -1 for mission 100"}));
}

TEST_F(MissionTaskTest, AMissionWithoutRowsOrGameDataHasNoTasks)
{
    EXPECT_TRUE(MakeMission(404)->GetTasks().empty());
    // Mission 100 has rows, as the case above shows, but without this interface in the table it
    // gets no tasks. The interface is registered again before the fixture is torn down.
    table.RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
    EXPECT_TRUE(MakeMission(100)->GetTasks().empty());
    table.RegisterInterface(&iface);
}

TEST_F(MissionTaskTest, DescriptionAndIconsOfTheRow)
{
    ASSERT_TRUE(translator.LoadLocaleFile(u"fixtures/locale.xml", u"en_US"));
    const struct
    {
        bool localised;
        std::u16string first;
        std::u16string second;
    } modes[] = {
        // The row's own text, or the phrase MissionTasks_<uid>_description (empty without one).
        {false, u"Stored task text", u""},
        {true, u"Smash five things", u""},
    };
    for (const auto& mode : modes)
    {
        // Set before the mission is built, so the result does not depend on when a task reads its
        // text.
        translator.SetLocalizeDbStrings(mode.localised);
        const auto mission = MakeMission(101);
        ASSERT_EQ(mission->GetTasks().size(), 2u);
        const MissionTask& first = *mission->GetTasks()[0];
        const MissionTask& meta = *mission->GetTasks()[1];
        EXPECT_EQ(first.GetDescription(), mode.first);
        EXPECT_EQ(meta.GetDescription(), mode.second);
        // No "IconID": the icon of id 0.
        EXPECT_EQ(first.GetIconPath(), u"icons\\zero.dds");
        EXPECT_EQ(first.GetLargeIconPath(), u"icons\\large.dds");
        EXPECT_EQ(meta.GetIconPath(), u"icons\\five.dds");
        // The meta-achievement's own large icon replaces the one of its id.
        EXPECT_EQ(meta.GetLargeIconPath(), u"icons\\own.dds");
        MissionTaskUIData data;
        first.GetUIData(data);
        EXPECT_EQ(data.iconPath, u"icons\\zero.dds");
        EXPECT_EQ(data.description, mode.first);
    }
}

TEST_F(MissionTaskTest, ListColumnsReadEveryPieceAsAnInteger)
{
    // An empty piece before a comma counts as 0, but nothing follows a final comma: "3,,5," gives
    // 3, 0, 5. Reading skips leading spaces, takes a sign and stops at the first other character,
    // so " -4x" is -4. Numbers too large for 32 bits stop at the nearest limit.
    const struct
    {
        std::u16string text;
        std::vector<int32_t> numbers;
    } cases[] = {
        {u"3,,5,", {3, 0, 5}},
        {u",7", {0, 7}},
        {u"", {}},
        {u" -4x", {-4}},
        {u"+12, 9", {12, 9}},
        {u"99999999999999999999", {std::numeric_limits<int32_t>::max()}},
        {u"-99999999999999999999", {std::numeric_limits<int32_t>::min()}},
    };
    for (const auto& c : cases)
    {
        const TMapTableColumns row = MissionTaskRow({{u"targetGroup", c.text}});
        EXPECT_EQ(MissionTask::ReadListColumn(&row, u"targetGroup"), c.numbers)
            << std::string(c.text.begin(), c.text.end());
    }
    // A missing column has no pieces.
    const TMapTableColumns empty = MissionTaskRow({});
    EXPECT_TRUE(MissionTask::ReadListColumn(&empty, u"targetGroup").empty());
}

TEST_F(MissionTaskTest, ValuesTruncateTowardZeroAndFractionsNeverDivideByZero)
{
    // Converting a float outside the int32 range, or NaN, is undefined in C++, so these have to be
    // caught before the cast.
    const std::pair<float, int32_t> truncations[] = {
        {3.9f, 3},
        {-2.5f, -2},
        {1e20f, std::numeric_limits<int32_t>::max()},
        {-1e20f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& [value, expected] : truncations)
    {
        EXPECT_EQ(MissionTask::TruncateValue(value), expected) << value;
    }
    // With a target of 0 or less there is no division and the completion flag alone decides
    // between 1 and 0, so 3 of 0 is 0 while incomplete.
    EXPECT_FLOAT_EQ(MissionTask::Fraction(1, 4, false), 0.25f);
    EXPECT_EQ(MissionTask::Fraction(0, 0, true), 1.0f);
    EXPECT_EQ(MissionTask::Fraction(3, 0, false), 0.0f);
    EXPECT_EQ(MissionTask::Fraction(3, -2, false), 0.0f);
}

TEST_F(MissionTaskTest, TaskTypeTableNamesEveryType)
{
    for (int32_t type = 0; type < MissionTask::kTypeCount; ++type)
    {
        const MissionTask::TypeInfo* info = MissionTask::FindType(type);
        ASSERT_NE(info, nullptr);
        // The entry must carry the type it was looked up by, which catches a table out of order.
        EXPECT_EQ(info->type, type);
        // Every type that is not a collection, gather, deliver or racing task is a counting task.
        const bool counting = type != 3 && type != 11 && type != 13 && type != 23;
        EXPECT_EQ(CountingTask::FindRule(type) != nullptr, counting) << type;
    }
    EXPECT_EQ(MissionTask::FindType(24), nullptr);
    EXPECT_EQ(MissionTask::FindType(-1), nullptr);
}

} // namespace
