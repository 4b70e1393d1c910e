#include "CacheTestData.h"

#include "client/UISendMessage.h"
#include "kyngame/KYNMission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class FakeTask : public KYNMissionTask
{
public:
    explicit FakeTask(std::vector<int64_t>& updates) : mUpdates(updates) {}
    bool IsComplete() const override { return complete; }
    void Start(uint64_t) override {}
    bool Update(int64_t id, int32_t) override
    {
        mUpdates.push_back(id);
        return id != 0;
    }
    bool complete = false;

private:
    std::vector<int64_t>& mUpdates;
};

// Each UI message as its name, status and whole seconds remaining.
std::vector<std::string> Lines(const RecordingUI& ui)
{
    std::vector<std::string> lines;
    for (const UISendMessage& message : ui.messages)
    {
        std::string line = message.name.GetString();
        if (const GFxValue* status = message.parameters.FindMember("status"))
        {
            line += std::string(" ") + status->GetString();
        }
        if (const GFxValue* remaining = message.parameters.FindMember("timeRemaining"))
        {
            line += " " + std::to_string(static_cast<int>(remaining->GetNumber()));
        }
        lines.push_back(line);
    }
    return lines;
}

class KYNMissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.created);
        data.table.RegisterInterface(&ui);
    }

    KYNMission::TaskFactory Tasks(size_t count)
    {
        return [this, count](int32_t)
        {
            KYNMission::Tasks tasks;
            for (size_t i = 0; i < count; ++i)
            {
                auto task = std::make_unique<FakeTask>(updates);
                made.push_back(task.get());
                tasks.push_back(std::move(task));
            }
            return tasks;
        };
    }

    CacheTestData data{kFixtureData};
    RecordingUI ui;
    std::vector<int64_t> updates;
    std::vector<FakeTask*> made;
};

TEST_F(KYNMissionTest, RewardsRepeatRewardsAndCapacityRewards)
{
    KYNMission mission(20, data.reader, Tasks(0), &data.table);
    // Four items and an emote: cut to the four items; a count of 0 is 1.
    EXPECT_EQ(mission.GetRewards(),
              (std::vector<MissionReward>{{30, 0, 1}, {31, 0, 1}, {32, 0, 1}, {33, 0, 1}}));
    EXPECT_EQ(mission.GetRepeatRewards(), (std::vector<MissionReward>{{34, 0, 3}}));
    EXPECT_EQ(mission.GetCurrency(), 4294967296LL);
    EXPECT_FALSE(mission.IsAchievement());

    KYNMission wallet(21, data.reader, Tasks(0), &data.table);
    // The 64-bit wallet is kept; a negative health adds nothing.
    EXPECT_EQ(wallet.GetRewards(), (std::vector<MissionReward>{{2, 1, 1}, {0, 7, 4294967296LL}}));
    EXPECT_TRUE(wallet.IsAchievement());

    const size_t mark = LogCapture::Lines().size();
    KYNMission missing(404, data.reader, Tasks(0), &data.table);
    EXPECT_TRUE(missing.GetRewards().empty());
    EXPECT_EQ(LogCapture::Lines().at(mark), u"No data found for mission ID (404)");
}

TEST_F(KYNMissionTest, TimedMissionCountsDownThenRunsOut)
{
    KYNMission mission(21, data.reader, Tasks(1), &data.table);
    mission.Start(1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(mission.Run(0, 1.0f));
    }
    EXPECT_FALSE(mission.Run(0, 1.0f));
    EXPECT_EQ(Lines(ui), (std::vector<std::string>{"UpdateAchievement time_updated 2",
                                                   "UpdateAchievement time_updated 1",
                                                   "UpdateAchievement time_updated 0"}));
}

TEST_F(KYNMissionTest, CompletionIsNoticedOnceAndTasklessMissionsNeverCountDown)
{
    KYNMission taskless(21, data.reader, Tasks(0), &data.table);
    taskless.Start(1);
    EXPECT_EQ(taskless.GetState(), 0);
    EXPECT_TRUE(taskless.Run(0, 1.0f));
    EXPECT_TRUE(ui.messages.empty());

    KYNMission mission(20, data.reader, Tasks(2), &data.table);
    mission.Start(1);
    EXPECT_EQ(mission.GetState(), 2);
    made[0]->complete = true;
    made[1]->complete = true;
    EXPECT_EQ(mission.GetState(), 4);
    mission.Run(0, 0.1f);
    mission.Run(0, 0.1f);
    EXPECT_EQ(Lines(ui), (std::vector<std::string>{"UpdateMission complete", "ToggleTooltip"}));
}

TEST_F(KYNMissionTest, TaskMaskSelectsFromBitOne)
{
    KYNMission mission(20, data.reader, Tasks(8), &data.table);
    const struct
    {
        uint8_t mask;
        std::vector<int64_t> ids;
    } cases[] = {
        {0b10, {9, 0, 0, 0, 0, 0, 0, 0}},
        {0b1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {0xFF, {9, 9, 9, 9, 9, 9, 9, 0}},
    };
    for (const auto& c : cases)
    {
        updates.clear();
        mission.UpdateTasks(c.mask, 9, 1);
        EXPECT_EQ(updates, c.ids) << int(c.mask);
    }
}

} // namespace
