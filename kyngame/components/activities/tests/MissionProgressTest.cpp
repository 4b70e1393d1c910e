/*
 * Takes a player's mission book through saving and loading. One test feeds hand-built key/value
 * saves into Start and compares which ids come back active or completed, another writes a live
 * book out through GetConfigData and starts again from the result, and the last checks a licence
 * level that depends on a completed mission. Start has to come before any notification or query,
 * and DeleteAllObjects before a second Start within the same test.
 */
#include "MissionWorld.h"

#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetRacingLicenseLevel.h"
#include "gamemessages/SetMissionTypeState.h"
#include "gamemessages/SetMissionViewed.h"

#include <map>

namespace
{
class MissionProgressTest : public MissionWorld
{
protected:
    // Active ids with their progress lists, completed ids.
    std::map<int32_t, std::vector<float>> Active()
    {
        // The map sorts by id, so tests can list expected ids in ascending order whatever order
        // the book iterates in.
        std::map<int32_t, std::vector<float>> active;
        for (const auto& [id, mission] : Book().GetActiveMissions())
        {
            MissionTaskValues values;
            mission->GetTaskProgress(values);
            // Copied into a plain vector, so a snapshot stays usable after DeleteAllObjects;
            // mission 10 with its two tasks gives a list such as {2, 0}.
            active[id] = std::vector<float>(values.begin(), values.end());
        }
        return active;
    }
    static KynNameValue Saved(int32_t version, std::initializer_list<std::pair<const char*, float>> numbers)
    {
        KynNameValue saved;
        // A negative version leaves the "V" key out altogether, which is not the same input as a
        // stored 0.
        if (version >= 0)
        {
            saved.SetUInt32(u"V", static_cast<uint32_t>(version));
        }
        for (const auto& [key, value] : numbers)
        {
            const std::string text(key);
            // Widens char by char, which is right for ASCII keys only.
            const std::u16string wide(text.begin(), text.end());
            // Progress keys ("mission.[0].1") hold floats, the rest integers.
            const size_t dot = text.find("].");
            // "mission.[0].0" has a digit after "]." and is stored as a float; "mission.[0].done"
            // has a letter there and "mission.done[0]" has no "]." at all, so both are integers.
            // The size check keeps the index in range.
            if (dot != std::string::npos && dot + 2 < text.size() && text[dot + 2] >= '0' && text[dot + 2] <= '9')
            {
                saved.SetFloat(wide, value);
            }
            else
            {
                saved.SetInt32(wide, static_cast<int32_t>(value));
            }
        }
        return saved;
    }
};

TEST_F(MissionProgressTest, SavedKeysOfEachVersionAreRead)
{
    const struct
    {
        const char* name;
        KynNameValue saved;
        std::vector<int32_t> active;
        // In the version 2 case the old list holds 11, yet 11 is not expected: there the completed
        // ids come from the done values of the entries.
        std::vector<int32_t> completed;
        // Left empty where mission 10 is not active, which skips the check; at(10) would throw
        // there.
        std::vector<float> progressOf10;
    } cases[] = {
        // Version 1: the done keys of entries are ignored, completed ids come from the old list only.
        {"version 1",
         Saved(1, {{"mission.done[0]", 11}, {"mission.done[1]", 13}, {"mission.[0]", 10}, {"mission.[0].done", 1},
                   {"mission.[0].0", 2}, {"mission.[1]", 13}}),
         {10, 13},
         {11, 13},
         {2, 0}},
        // Version 2: done 1 is completed only and its progress is not read; done 2 both.
        {"version 2",
         Saved(2, {{"mission.done[0]", 11}, {"mission.[0]", 10}, {"mission.[0].done", 1}, {"mission.[0].0", 2},
                   {"mission.[1]", 13}, {"mission.[1].done", 2}, {"mission.[2]", 12}}),
         {12, 13},
         {10, 13},
         {}},
        // A gap ends each list.
        {"gaps",
         Saved(2, {{"mission.[0]", 10}, {"mission.[0].0", 1}, {"mission.[0].2", 2}, {"mission.[2]", 12}}),
         {10},
         {},
         {1, 0}},
        // No version reads as 0: the old list and every entry active.
        {"no version", Saved(-1, {{"mission.done[0]", 11}, {"mission.[0]", 12}, {"mission.[0].done", 1}}), {12}, {11}, {}},
    };
    for (const auto& c : cases)
    {
        Start(c.saved);
        std::vector<int32_t> active;
        for (const auto& [id, progress] : Active())
        {
            // Achievements are tracked beside the saved missions.
            if (id != 20 && id != 21 && id != 22 && id != 30 && id != 31 && id != 40)
            {
                active.push_back(id);
            }
        }
        EXPECT_EQ(active, c.active) << c.name;
        EXPECT_EQ(CompletedIDs(), c.completed) << c.name;
        if (!c.progressOf10.empty())
        {
            EXPECT_EQ(Active().at(10), c.progressOf10) << c.name;
        }
        // Clears the world so that nothing of this case is left when the next one calls Start.
        DeleteAllObjects();
    }
}

TEST_F(MissionProgressTest, ProgressTypeStatesAndFlagsSurviveARoundTrip)
{
    Start();
    Notify(10, 2);
    NotifyTask(10, 2, {2});
    // State 2 makes a mission active and 8 completes it, so 2, 8, 2 leaves 13 both completed and
    // active again. Mission 11 below only gets 8 and ends up completed only.
    Notify(13, 2);
    Notify(13, 8);
    Notify(13, 2);
    Notify(11, 8);
    ToPlayer<SetMissionViewed>(
        [](SetMissionViewed& viewed)
        {
            viewed.missionID = 10;
            viewed.viewed = true;
        });
    Book().GetActiveMission(10)->SetOrder(3);
    ToPlayer<SetMissionTypeState>(
        [](SetMissionTypeState& set)
        {
            set.type = "Story";
            set.subtype = "Docks";
            set.state = MissionTypeState::UNLOCKED;
        });
    GetConfigData save;
    // An assertion that stops the test, since everything below reads the data this message fills
    // in.
    ASSERT_TRUE(player->iSendMessage(save) > 0);
    const KynNameValue& saved = save.configData;
    // Completed only first, then the active ones in id order.
    EXPECT_EQ(saved.GetInt32(u"mission.[0]"), 11);
    EXPECT_EQ(saved.GetInt32(u"mission.[0].done"), 1);
    // Mission 11 was never marked as viewed here; being completed is enough for its entry to be
    // saved as viewed.
    EXPECT_TRUE(saved.GetBool(u"mission.[0].viewed"));
    EXPECT_EQ(saved.GetInt32(u"mission.[1]"), 10);
    EXPECT_EQ(saved.GetInt32(u"mission.[1].done"), 0);
    EXPECT_EQ(saved.GetFloat(u"mission.[1].0"), 2.0f);
    EXPECT_EQ(saved.GetInt32(u"mission.[1].order"), 3);
    EXPECT_EQ(saved.GetInt32(u"mission.[2]"), 13);
    EXPECT_EQ(saved.GetInt32(u"mission.[2].done"), 2);
    EXPECT_EQ(saved.GetWString(u"missiontype[0].type"), u"Story");
    // The achievements follow in id order.
    EXPECT_EQ(saved.GetInt32(u"mission.[3]"), 20);

    const auto active = Active();
    // Plain auto makes a copy, which must be taken before the objects are deleted.
    const auto typeStates = Book().GetTypeStates();
    DeleteAllObjects();
    // The object writes "V" 2 beside the book's keys.
    Start(saved);
    EXPECT_EQ(Active(), active);
    EXPECT_EQ(CompletedIDs(), (std::vector<int32_t>{11, 13}));
    EXPECT_EQ(Book().GetTypeStates(), typeStates);
    // Checks the value itself, because the comparison above would also hold if the state had been
    // lost before both snapshots.
    EXPECT_EQ(Book().GetTypeStates().at("Story").at("Docks"), 2);
    EXPECT_TRUE(Book().GetActiveMission(10)->IsViewed());
    EXPECT_EQ(Book().GetActiveMission(10)->GetOrder(), 3);
    // Active and completed: read back as viewed.
    EXPECT_TRUE(Book().GetActiveMission(13)->IsViewed());
    EXPECT_FALSE(Book().GetActiveMission(20)->IsViewed());
}

TEST_F(MissionProgressTest, TheRacingLicenceNeedsMission637Completed)
{
    Start();
    const auto licence = [this]
    {
        GetRacingLicenseLevel query;
        // Preset to a level no check expects, so a result of 0 proves that the handler wrote it.
        query.licenseLevel = 7;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a lambda that returns one.
        EXPECT_TRUE(player->iSendMessage(query) > 0);
        return query.licenseLevel;
    };
    EXPECT_EQ(licence(), 0);
    Notify(637, 2);
    // Holding the mission is not enough; the level rises only once it is completed.
    EXPECT_EQ(licence(), 0);
    Notify(637, 8);
    EXPECT_EQ(licence(), 1);
}
} // namespace
