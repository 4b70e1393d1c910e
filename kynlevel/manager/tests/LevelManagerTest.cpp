// The posting road and the answers the level manager gives from its own state: queue order, the frame a post
// waits for, the configuration change, path changes, respawn points and the point parser.
#include "LevelTestSupport.h"

#include "client/GetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetStoredConfigData.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3028.h"
#include "kynlevel/LevelConfigurationChangedMsg.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelMsg7000.h"
#include "kynlevel/LevelMsg7009.h"
#include "kynlevel/LevelMsg7070.h"
#include "kynlevel/LevelMsg7151.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7205.h"
#include "kynlevel/LevelParsePoint3Msg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace
{
using ::testing::ElementsAre;

// An unlisted message that counts its own deletion.
class CountedLevelMessage : public BaseMessage
{
public:
    // Keeps a reference, so the counter has to outlive the message and whichever queue holds it.
    CountedLevelMessage(uint32_t id, int& deletions) : BaseMessage(id), m_deletions(deletions) {}
    ~CountedLevelMessage() override { ++m_deletions; }

private:
    int& m_deletions;
};

// Picks the posts that reached the editor out of the journal in their order, so that a queue test
// does not depend on the other calls recorded in the same frame.
std::vector<std::string> EditorPosts(const Journal& journal)
{
    std::vector<std::string> posts;
    for (const std::string& line : journal)
    {
        if (line.rfind("editor post", 0) == 0)
        {
            posts.push_back(line);
        }
    }
    return posts;
}

TEST(LevelQueueTest, NearlyEqualPrioritiesKeepPostingOrderAndLargerOnesGoFirst)
{
    LevelFixture fixture;
    fixture.SwitchOn();
    fixture.journal.clear();
    // 2.0 and 2.00005 count as equal, so 7300 stays ahead of 7301 although its number is slightly
    // smaller. A plain comparison would swap the two. 2.5 is far enough away to overtake both.
    fixture.Post(std::make_unique<BaseMessage>(7300), 2.0f);
    fixture.Post(std::make_unique<BaseMessage>(7301), 2.00005f);
    fixture.Post(std::make_unique<BaseMessage>(7302), 2.5f);
    fixture.RunFrame();
    // The editor gets each message with 1.0 and not with the priority it was posted at, so the
    // order of these lines is the only trace of the posted priorities.
    EXPECT_THAT(EditorPosts(fixture.journal),
                ElementsAre("editor post 7302 1.0", "editor post 7300 1.0", "editor post 7301 1.0"));
    // A post passes through two queues, the level interface's and the manager's; one frame has to
    // empty both.
    EXPECT_EQ(fixture.level.GetQueuedCount(), 0u);
    EXPECT_EQ(fixture.Manager().GetQueuedCount(), 0u);
}

TEST(LevelQueueTest, APostMadeWhileTheManagerRunsWaitsForTheNextFrame)
{
    LevelFixture fixture;
    fixture.SwitchOn();
    bool posted = false;
    // The post comes from inside the editor's run step, while the frame is already under way. The
    // flag limits it to one; without it the second frame would post again and leave a message
    // waiting.
    fixture.editor->onRun = [&]
    {
        if (!posted)
        {
            posted = true;
            fixture.Post(std::make_unique<BaseMessage>(7300));
        }
    };
    fixture.journal.clear();
    fixture.RunFrame();
    // After the first frame the message still sits in the outer queue and has not been handed to
    // the manager's. If the running frame took in new posts, a handler that posts in answer to
    // each message could keep the frame from ending.
    EXPECT_TRUE(EditorPosts(fixture.journal).empty());
    EXPECT_EQ(fixture.level.GetQueuedCount(), 1u);
    EXPECT_EQ(fixture.Manager().GetQueuedCount(), 0u);
    fixture.RunFrame();
    EXPECT_THAT(EditorPosts(fixture.journal), ElementsAre("editor post 7300 1.0"));
}

TEST(LevelQueueTest, MessagesStillQueuedAtTheEndAreFreedOnce)
{
    int deletions = 0;
    {
        LevelFixture fixture;
        fixture.Post(std::make_unique<CountedLevelMessage>(7300, deletions));
        fixture.Post(std::make_unique<CountedLevelMessage>(7301, deletions));
        fixture.level.Shutdown();
        // Shutdown leaves the queued messages alone; they go when the fixture is destroyed at the
        // end of this block, which brings the counter to 2.
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 2);
    // Handled with the editor off: freed in the run step.
    LevelFixture fixture;
    // SwitchOn is not called on this fixture. The counter goes on from 2, and reaching 3 while the
    // fixture still lives shows that the frame freed the message, not the destructor.
    fixture.Post(std::make_unique<CountedLevelMessage>(7300, deletions));
    fixture.RunFrame();
    EXPECT_EQ(deletions, 3);
}

TEST(LevelManagerAnswerTest, WithoutAZoneTheLevelAndSceneAnswersAreTheirNones)
{
    LevelFixture fixture;
    // This message asks whether the given id is the current level, and the answer is the return
    // value. With no level the current id is all ones, so that value matches and 0 does not.
    LevelMsg7009 level;
    level.levelID = ~uint64_t{0};
    EXPECT_TRUE(fixture.Send(level));
    level.levelID = 0;
    EXPECT_FALSE(fixture.Send(level));

    LevelMsg7161 scene;
    // A value that is not the expected answer, so the check below fails if the handler answers
    // true without writing the field.
    scene.sceneID = 5;
    EXPECT_TRUE(fixture.Send(scene));
    EXPECT_EQ(scene.sceneID, ~uint64_t{0});

    LevelGetCurrentZoneIDMsg zone;
    // Filled beforehand for the same reason. Here the none is 0 and not all ones as for the level
    // and the scene.
    zone.zoneID.mapID = 1200;
    zone.zoneID.cloneID = 7;
    EXPECT_TRUE(fixture.Send(zone));
    EXPECT_EQ(zone.zoneID.AsNumber(), 0);

    std::u16string status;
    fixture.level.AppendStatusText(status);
    EXPECT_EQ(status, u"Current zone: 0\n");
}

TEST(LevelManagerAnswerTest, PointsAreReadFromFieldsSeparatedByCharacter31)
{
    struct Case
    {
        std::u16string text;
        bool parsed;
        NiPoint3 point;
    };
    // None of the parsed points below has these values, so finding them afterwards proves that a
    // failed parse wrote nothing.
    const NiPoint3 untouched(7.0f, 8.0f, 9.0f);
    // The literals are cut after the separator because a hex escape takes in every hex digit that
    // follows: "\x1f" directly before "2" would be read as one longer escape. Three fields are the
    // minimum; the fourth field "9" in the second case is ignored, and text that is no number,
    // such as the "x" in the last case, reads as 0.
    const Case cases[] = {
        {u"1\x1f"
         u"2",
         false, untouched},
        {u"1.5\x1f"
         u"2\x1f"
         u"3\x1f"
         u"9",
         true, NiPoint3(1.5f, 2.0f, 3.0f)},
        // Empty fields count, and read as 0.
        {u"\x1f\x1f"
         u"4",
         true, NiPoint3(0.0f, 0.0f, 4.0f)},
        {u"", false, untouched},
        // Past a float's range: an infinity, not undefined behaviour.
        {u"1e300\x1f-1e300\x1f"
         u"x",
         true,
         NiPoint3(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.0f)},
    };
    LevelFixture fixture;
    for (const Case& c : cases)
    {
        LevelParsePoint3Msg parse;
        parse.text = c.text;
        parse.point = untouched;
        EXPECT_EQ(fixture.Send(parse), c.parsed);
        EXPECT_EQ(parse.point, c.point);
    }
    // The same format with four values. "1", "2" and "3" are one field short; adding a separator
    // and "4.25" to the same text makes it complete.
    LevelMsg7151 four;
    four.text = u"1\x1f"
                u"2\x1f"
                u"3";
    EXPECT_FALSE(fixture.Send(four));
    four.text += u"\x1f"
                 u"4.25";
    EXPECT_TRUE(fixture.Send(four));
    EXPECT_EQ(four.values, (std::array<float, 4>{1.0f, 2.0f, 3.0f, 4.25f}));
}

TEST(LevelManagerAnswerTest, AChangedFlairSettingTogglesTheFlairAndTheViewRangeIsAlwaysResent)
{
    LevelFixture fixture;
    // Has to be set before PostStartup, which asks for the configuration and takes the flair's
    // starting state from the answer.
    fixture.config.answer = [](BaseMessage& message)
    {
        auto& request = static_cast<GetCfgDataMsg&>(message);
        request.cfgData.SetBool(u"R_FLAIR_ON", false);
        return true;
    };
    fixture.level.PostStartup();

    LevelConfigurationChangedMsg changed;
    // Equal to the state at startup, so the first change must not contain the toggle, 7190.
    changed.cfgData.SetBool(u"R_FLAIR_ON", false);
    changed.cfgData.SetFloat(u"VIEW_RANGE_MINMAX_SLIDER", 0.5f);
    fixture.journal.clear();
    EXPECT_TRUE(fixture.Send(changed));
    // The new view range moves the fog and the culling cut-offs.
    EXPECT_THAT(fixture.journal,
                ElementsAre("send 8 7237", "send 8 7145", "post 15 10003 0.1", "send 15 10004"));

    // Only the flair differs from the last set. The toggle now appears between 7237 and 7145, and
    // the view range messages are sent again although the slider is still at 0.5.
    changed.cfgData.SetBool(u"R_FLAIR_ON", true);
    fixture.journal.clear();
    EXPECT_TRUE(fixture.Send(changed));
    EXPECT_THAT(fixture.journal, ElementsAre("send 8 7237", "send 8 7190", "send 8 7145", "post 15 10003 0.1",
                                             "send 15 10004"));
}

// A set after a change is the whole merged configuration: one without the key has the flair off.
TEST(LevelManagerAnswerTest, TheFlairTogglesWhenTheChangedSetReadsOtherwiseAlsoWithoutTheKey)
{
    const struct
    {
        const char* name;
        bool flairAtStart;
        // Without a value the key is left out of the set altogether, which is not the same input
        // as a key set to false but must have the same effect.
        std::optional<bool> changedFlair;
        bool toggles;
    } cases[] = {
        {"on, the set without the key", true, std::nullopt, true},
        {"off, the set without the key", false, std::nullopt, false},
        {"on, the set on", true, true, false},
        {"on, the set off", true, false, true},
        {"off, the set on", false, true, true},
    };
    for (const auto& c : cases)
    {
        LevelFixture fixture;
        fixture.config.answer = [&c](BaseMessage& message)
        {
            static_cast<GetCfgDataMsg&>(message).cfgData.SetBool(u"R_FLAIR_ON", c.flairAtStart);
            return true;
        };
        fixture.level.PostStartup();
        LevelConfigurationChangedMsg changed;
        if (c.changedFlair)
        {
            changed.cfgData.SetBool(u"R_FLAIR_ON", *c.changedFlair);
        }
        fixture.journal.clear();
        EXPECT_TRUE(fixture.Send(changed)) << c.name;
        // Only the toggle is counted, since other messages go out with each change. It flips the
        // state and does not set it, so sending it once too often would leave the flair the wrong
        // way round.
        EXPECT_EQ(std::count(fixture.journal.begin(), fixture.journal.end(), "send 8 7190"),
                  c.toggles ? 1 : 0)
            << c.name;
        // A second, equal set finds the flair already as it says.
        fixture.journal.clear();
        EXPECT_TRUE(fixture.Send(changed)) << c.name;
        // No toggle this time shows that the manager remembered the state from the first set and
        // does not compare with the one from startup.
        EXPECT_EQ(std::count(fixture.journal.begin(), fixture.journal.end(), "send 8 7190"), 0) << c.name;
    }
}

// The posted level record is the only thing that sets the level id; it gives the save names and a new sun.
TEST(LevelManagerAnswerTest, APostedLevelRecordSetsTheLevelIdTheSaveNamesAndTheSun)
{
    LevelFixture fixture;
    // Asks by trying an id: true means that it is the current one.
    const auto isLevel = [&fixture](uint64_t id)
    {
        LevelMsg7009 level;
        level.levelID = id;
        return fixture.Send(level);
    };
    EXPECT_TRUE(isLevel(~uint64_t{0}));
    EXPECT_FALSE(isLevel(42));

    auto record = LevelMsg7000::Create();
    record->levelID = 42;
    record->zoneFileName = u"zones/Zone 1.luz";
    record->terrainFileName = u"zones/Zone 1.raw";
    // Posting only queues the record. It takes effect in RunFrame, and the journal is cleared in
    // between so that it holds that frame alone.
    fixture.Post(std::move(record));
    fixture.journal.clear();
    fixture.RunFrame();
    EXPECT_EQ(std::count(fixture.journal.begin(), fixture.journal.end(), "post 15 10000 0.9"), 1);
    EXPECT_TRUE(isLevel(42));
    // The none of the start no longer matches once a real id is set.
    EXPECT_FALSE(isLevel(~uint64_t{0}));
    LevelGetSaveNamesMsg names;
    EXPECT_TRUE(fixture.Send(names));
    EXPECT_EQ(names.zoneFileName, u"zones/Zone 1.luz");
    EXPECT_EQ(names.terrainFileName, u"zones/Zone 1.raw");

    // Sent rather than posted, it is the editor's like any id the send table leaves out.
    LevelMsg7000 sent;
    sent.levelID = 7;
    EXPECT_TRUE(fixture.Send(sent));
    // The send was answered with true, but the level id is still 42 and not 7, so a true answer
    // does not mean that the record was taken over.
    EXPECT_TRUE(isLevel(42));
}

TEST(LevelManagerAnswerTest, APathChangeEndsARunningCinematicThenReachesTheEditor)
{
    // Camera type 10 is the one that gets ended; 3 stands for a camera that must be left running.
    for (const int32_t cameraType : {10, 3})
    {
        LevelFixture fixture;
        fixture.camera.answer = [cameraType](BaseMessage& message)
        {
            if (message.msgID == CameraMsg3028::kID)
            {
                // The manager asks with camera index -1 and reads the type from the field filled
                // in here.
                EXPECT_EQ(static_cast<CameraMsg3028&>(message).cameraIndex, -1);
                static_cast<CameraMsg3028&>(message).index = cameraType;
            }
            else if (message.msgID == CameraEndCinematicMsg::kID)
            {
                // Reached only when the type above was 10. With type 3 this message is not sent,
                // which the shorter journal below confirms.
                EXPECT_EQ(static_cast<CameraEndCinematicMsg&>(message).cameraIndex, 10);
                EXPECT_EQ(static_cast<CameraEndCinematicMsg&>(message).leadOut, -1.0f);
            }
            return true;
        };
        fixture.SwitchOn();
        fixture.journal.clear();
        LevelMsg7205 changed;
        EXPECT_TRUE(fixture.Send(changed));
        if (cameraType == 10)
        {
            // The order matters: the camera is asked and the cinematic ended before the editor
            // hears of the change.
            EXPECT_THAT(fixture.journal,
                        ElementsAre("send 8 7205", "send 6 3028", "send 6 3014", "editor send 7205"));
        }
        else
        {
            EXPECT_THAT(fixture.journal, ElementsAre("send 8 7205", "send 6 3028", "editor send 7205"));
        }
    }
}

TEST(LevelManagerAnswerTest, ARespawnPointIsTheFirstGroupMemberOfThatExactName)
{
    LevelFixture fixture;
    fixture.gameobj.answer = [](BaseMessage& message)
    {
        auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
        GameMessageBase& game = wrapper.GetGameMessage();
        if (game.messageID == GetObjectsInGroup::kID)
        {
            EXPECT_EQ(static_cast<GetObjectsInGroup&>(game).group, u"RespawnPoints");
            // The order of this list decides which member is looked at first. 11 and 12 are near
            // misses and 13 is the match, so the search has to go on past both.
            static_cast<GetObjectsInGroup&>(game).objects = {11, 12, 13};
        }
        else if (game.messageID == GetStoredConfigData::kID)
        {
            auto& config = static_cast<GetStoredConfigData&>(game).configData;
            if (wrapper.targetID == 11)
            {
                // Differs in the first letter's case only, so a comparison that ignores case would
                // stop at 11.
                config.SetWString(u"respawnname", u"North");
            }
            else if (wrapper.targetID == 12)
            {
                // The right letters, but stored as a narrow string. The lookup wants the wide
                // kind, so 12 is passed over as well.
                config.SetString(u"respawnname", "north");
            }
            else
            {
                config.SetWString(u"respawnname", u"north");
            }
        }
        else if (game.messageID == GetPosition::kID)
        {
            // The object's id becomes x, so the 13.0 checked below tells which member the position
            // was taken from.
            static_cast<GetPosition&>(game).pos = NiPoint3(float(wrapper.targetID), 2.0f, 3.0f);
        }
        else if (game.messageID == GetRotation::kID)
        {
            auto& rotation = static_cast<GetRotation&>(game);
            rotation.w = 0.5f;
            rotation.x = 0.5f;
        }
        return true;
    };
    LevelMsg7070 respawn;
    respawn.name = u"north";
    EXPECT_TRUE(fixture.Send(respawn));
    EXPECT_EQ(respawn.position, NiPoint3(13.0f, 2.0f, 3.0f));
    EXPECT_EQ(respawn.rotation.m_fW, 0.5f);
    EXPECT_EQ(respawn.rotation.m_fX, 0.5f);

    // No member has this name, and the search must not fall back on one of the group.
    respawn.name = u"south";
    EXPECT_FALSE(fixture.Send(respawn));
}
} // namespace
