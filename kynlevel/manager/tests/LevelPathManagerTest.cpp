// The path manager's messages as the level interface sees them: what each answers and the notices it sends.
#include "tests/PathTestFixture.h"

#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelMsg7198.h"
#include "kynlevel/LevelMsg7199.h"
#include "kynlevel/LevelMsg7200.h"
#include "kynlevel/LevelMsg7205.h"
#include "kynlevel/LevelMsg7211.h"
#include "kynlevel/LevelPathManager.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7206.h"

#include <string>
#include <vector>

namespace
{
// The manager's notices in order: "7205 <type>", "7206", "post 7174 at 0.10".
class PathManagerTest : public PathTest
{
protected:
    // Only sent notices are recorded here, as text that can be compared. Posted messages collect
    // in level.posts until Take adds them.
    PathManagerTest()
    {
        level.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == LevelMsg7205::kID)
                notices.push_back("7205 " + std::to_string(static_cast<LevelMsg7205&>(message).pathType));
            else if (message.msgID == QMMsg7206::kID)
                notices.push_back("7206");
        };
    }

    // The message is answered with true even when no path is made, as for type 7 or an empty name.
    // A null path is the only sign of a refusal, so callers have to check the pointer.
    LevelPath* Create(const std::u16string& name, int32_t type)
    {
        LevelCreatePathMsg create;
        create.name = name;
        create.pathType = type;
        EXPECT_TRUE(manager.iSendMessage(create));
        return create.path;
    }
    // Hands over what has gathered since the last call and empties both lists, so each check sees
    // its own step alone. Sent notices come first and posts after them; the order between the two
    // kinds is lost.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken = notices;
        for (const auto& post : level.posts)
        {
            char line[32];
            std::snprintf(line, sizeof(line), "post %u at %.2f", post.message->msgID,
                          static_cast<double>(post.priority));
            taken.push_back(line);
        }
        notices.clear();
        level.posts.clear();
        return taken;
    }

    // Must stay declared before manager. Members are destroyed in reverse order, and a manager
    // that still holds paths sends one more notice while it goes, which is written into this list.
    std::vector<std::string> notices;
    LevelPathManager manager;
};

using Notices = std::vector<std::string>;
} // namespace

TEST_F(PathManagerTest, CreatingGivesEachTypeItsStartingFlagsAndBehaviour)
{
    // One row for each valid type, 0 to 6. Types 0 and 2 start with flag 0 set, and types 3 and 6
    // start with behaviour 2.
    const struct
    {
        int32_t type;
        bool terrainFollowing;
        uint32_t behavior;
    } cases[] = {{0, true, 0},  {1, false, 0}, {2, true, 0}, {3, false, 2},
                 {4, false, 0}, {5, false, 0}, {6, false, 2}};
    for (const auto& c : cases)
    {
        // The type's digit makes the name, so type 3 becomes "p3", which the lookups further down
        // rely on.
        const std::u16string name = u"p" + std::u16string(1, static_cast<char16_t>(u'0' + c.type));
        LevelPath* path = Create(name, c.type);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->GetType(), c.type);
        EXPECT_EQ(path->TestFlag(0), c.terrainFollowing) << c.type;
        EXPECT_EQ(path->GetBehavior(), c.behavior) << c.type;
        EXPECT_EQ(Take(), Notices{"7205 " + std::to_string(c.type)});
    }
    // A name that exists answers its path whatever type is asked, and nothing is said.
    LevelPath* existing = Create(u"p3", 0);
    EXPECT_EQ(existing, manager.FindPath(u"p3"));
    EXPECT_EQ(existing->GetType(), 3);
    // The nearest values on either side of the valid range.
    for (int32_t type : {7, -1})
        EXPECT_EQ(Create(u"new", type), nullptr);
    EXPECT_EQ(Create(u"", 0), nullptr);
    // Seven, one for each row: neither the repeated "p3" nor the three refused requests added a
    // path.
    EXPECT_EQ(manager.GetPathCount(), 7u);
    EXPECT_TRUE(Take().empty());

    LevelMsg7196 cameras;
    cameras.pathType = 3;
    EXPECT_TRUE(manager.iSendMessage(cameras));
    ASSERT_EQ(cameras.paths.size(), 1u);
    EXPECT_EQ(cameras.paths[0]->GetName(), u"p3");
    LevelGetPathByNameMsg get;
    // Names are matched with case, so "P3" does not find "p3".
    get.name = u"P3";
    EXPECT_FALSE(manager.iSendMessage(get));
    get.name = u"p3";
    EXPECT_TRUE(manager.iSendMessage(get));
    EXPECT_EQ(get.path, existing);
}

TEST_F(PathManagerTest, RenameCopyAndDelete)
{
    // The waypoint is there for the copy, which has to bring it along.
    Create(u"A", 1)->AddWaypoint({1, 2, 3});
    Create(u"B", 4);
    Take();
    // The steps run in this order on one manager, and later ones need the state that earlier ones
    // leave: the copy reads "A2", which exists only after the rename, and the last delete fails
    // because "B" has just been removed. Moving a step changes the expected answers.
    const struct
    {
        const char* label;
        std::function<bool()> send;
        bool answer;
        Notices notices;
    } steps[] = {
        {"rename to itself",
         [&]
         {
             // Counts as success, but nothing changed, so no notice goes out. Checking for a taken
             // name first would find the path itself and refuse.
             LevelMsg7198 m;
             m.oldName = u"A";
             m.newName = u"A";
             return manager.iSendMessage(m);
         },
         true,
         {}},
        {"rename to a taken name",
         [&]
         {
             // The one refusal here that the user is told of, through a posted error message. An
             // unknown path or an empty name is refused silently.
             LevelMsg7198 m;
             m.oldName = u"A";
             m.newName = u"B";
             return manager.iSendMessage(m);
         },
         false,
         {"post 7174 at 0.10"}},
        {"rename an unknown path",
         [&]
         {
             LevelMsg7198 m;
             m.oldName = u"Z";
             m.newName = u"Y";
             return manager.iSendMessage(m);
         },
         false,
         {}},
        {"rename to empty",
         [&]
         {
             LevelMsg7198 m;
             m.oldName = u"A";
             m.newName = u"";
             return manager.iSendMessage(m);
         },
         false,
         {}},
        {"rename",
         [&]
         {
             LevelMsg7198 m;
             m.oldName = u"A";
             m.newName = u"A2";
             return manager.iSendMessage(m);
         },
         true,
         {"7205 1"}},
        {"copy",
         [&]
         {
             LevelMsg7199 m;
             m.sourceName = u"A2";
             m.newName = u"C";
             return manager.iSendMessage(m);
         },
         true,
         {"7205 1"}},
        {"copy onto a taken name",
         [&]
         {
             // Unlike the rename onto "B", this is refused without an error message.
             LevelMsg7199 m;
             m.sourceName = u"A2";
             m.newName = u"B";
             return manager.iSendMessage(m);
         },
         false,
         {}},
        {"copy an unknown path",
         [&]
         {
             LevelMsg7199 m;
             m.sourceName = u"Z";
             m.newName = u"D";
             return manager.iSendMessage(m);
         },
         false,
         {}},
        {"delete a spawner network",
         [&]
         {
             // "B" is of type 4, and its deletion sends 7206 ahead of the usual change notice.
             LevelMsg7200 m;
             m.name = u"B";
             return manager.iSendMessage(m);
         },
         true,
         {"7206", "7205 4"}},
        {"delete an unknown path",
         [&]
         {
             LevelMsg7200 m;
             m.name = u"B";
             return manager.iSendMessage(m);
         },
         false,
         {}},
        {"terrain tool",
         [&]
         {
             LevelMsg7211 m;
             m.terrainToolActive = true;
             return manager.iSendMessage(m);
         },
         false,
         {}},
        {"another id",
         [&]
         {
             // The manager sends this message itself but does not handle it, so it answers false
             // like any id it does not know.
             LevelMsg7205 m;
             return manager.iSendMessage(m);
         },
         false,
         {}},
    };
    for (const auto& step : steps)
    {
        level.posts.clear();
        const bool answer = step.send();
        // Has to be read, with the error's texts, before Take empties the posts.
        const bool errorPosted = !level.posts.empty();
        if (errorPosted)
        {
            const auto& error = *level.Posted<QMDisplayErrorsMsg>().at(0);
            EXPECT_EQ(error.title, u"A path with that name already exists");
            EXPECT_EQ(error.text,
                      u"A path with the name \"B\" already exists.  Please choose a different name.");
            EXPECT_TRUE(error.thirdText.empty());
        }
        EXPECT_EQ(answer, step.answer) << step.label;
        EXPECT_EQ(Take(), step.notices) << step.label;
    }
    const LevelPath* copy = manager.FindPath(u"C");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), 1);
    ASSERT_EQ(copy->GetWaypointCount(), 1u);
    // The copied waypoint must point to its new path. If it kept the source as owner, it would
    // refer to "A2" and dangle once that path was deleted.
    EXPECT_EQ(copy->GetWaypoint(0)->GetOwner(), copy);
    // The rename has to change both the name the path is found by and the one it carries itself.
    EXPECT_EQ(manager.FindPath(u"A2")->GetName(), u"A2");
}

TEST_F(PathManagerTest, ChunksReadWholeOrNotAtAll)
{
    // The two records differ in name and version: 13 can be read, 14 cannot.
    const std::vector<uint8_t> good = RecordBytes().U32(13).Short(u"a").I32(0).U32(0).U32(0).U32(0).bytes;
    const std::vector<uint8_t> bad = RecordBytes().U32(14).Short(u"b").I32(0).U32(0).U32(0).U32(0).bytes;
    // Puts a chunk together: its version, the number of records, then the records one after
    // another.
    const auto chunk = [](uint32_t version, std::vector<std::vector<uint8_t>> records)
    {
        RecordBytes bytes;
        bytes.U32(version).U32(static_cast<uint32_t>(records.size()));
        for (const auto& record : records)
            bytes.bytes.insert(bytes.bytes.end(), record.begin(), record.end());
        return bytes.bytes;
    };
    // A bad header (version 2, a count of 10,000 or a missing count) is refused before anything
    // changes, so no notice follows. Once the records are being read the notice comes even on
    // failure, and the good path read before the bad one is dropped again: 0 paths, not 1.
    const struct
    {
        const char* label;
        std::vector<uint8_t> bytes;
        bool ok;
        size_t paths;
        Notices notices;
    } cases[] = {
        {"three good", chunk(1, {good, good, good}), true, 3, {"7205 -1"}},
        {"version 0", chunk(0, {good}), true, 1, {"7205 -1"}},
        {"empty", chunk(1, {}), true, 0, {"7205 -1"}},
        {"second of three fails", chunk(1, {good, bad, good}), false, 0, {"7205 -1"}},
        {"version 2", chunk(2, {good}), false, 0, {}},
        {"10,000 paths", RecordBytes().U32(1).U32(10000).bytes, false, 0, {}},
        {"cut count", RecordBytes().U32(1).bytes, false, 0, {}},
    };
    for (const auto& c : cases)
    {
        {
            // Lives in its own block so that its destruction falls between the two calls of Take.
            LevelPathManager chunkManager;
            const std::vector<uint8_t> exact(c.bytes);
            BoundedReader reader(exact.data(), exact.size());
            EXPECT_EQ(chunkManager.FromBuffer(reader), c.ok) << c.label;
            EXPECT_EQ(chunkManager.GetPathCount(), c.paths) << c.label;
            EXPECT_EQ(Take(), c.notices) << c.label;
        }
        // A manager that goes with paths says so once more.
        EXPECT_EQ(Take().size(), c.paths > 0 ? 1u : 0u) << c.label;
    }
}

TEST_F(PathManagerTest, ClearingNotifiesOnlyWhenThereWerePaths)
{
    manager.Clear();
    EXPECT_TRUE(Take().empty());
    Create(u"a", 0);
    Take();
    manager.Clear();
    // One notice with type -1 stands for the whole set, not one for each path or type.
    EXPECT_EQ(Take(), Notices{"7205 -1"});
    manager.Clear();
    EXPECT_TRUE(Take().empty());
}

TEST_F(PathManagerTest, TheChunkWrittenReadsBackAndAShortWriteAnswersFalse)
{
    Create(u"a", 0)->AddWaypoint({1, 2, 3});
    Create(u"b", 3);
    Create(u"c", 6)->AddWaypoint({0, 0, 0});
    // Made without a limit, it takes everything; its bytes serve as input for the read and as the
    // measure for the short writes.
    FailingFile file;
    ASSERT_TRUE(manager.ToFile(file.Get()));
    const std::vector<uint8_t> bytes = file.Bytes();
    LevelPathManager read;
    BoundedReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(read.FromBuffer(reader));
    // Nothing may be left over, or writer and reader would disagree about the format.
    EXPECT_EQ(reader.Remaining(), 0u);
    ASSERT_EQ(read.GetPathCount(), 3u);
    EXPECT_EQ(read.FindPath(u"c")->GetBehavior(), 2u);
    // Tries each length short of the full one, from no byte at all to all but the last, so a
    // failure at any point of the write has to reach the return value.
    for (size_t limit = 0; limit < bytes.size(); ++limit)
    {
        FailingFile shortFile(limit);
        EXPECT_FALSE(manager.ToFile(shortFile.Get())) << limit;
    }
}

TEST_F(PathManagerTest, PathsReadInTheEditorStartHidden)
{
    RecordBytes chunk;
    // One path of type 0; the closing 2 is its number of waypoints, which the next line supplies
    // at x 0 and x 10.
    chunk.U32(1).U32(1).U32(13).Short(u"walk").I32(0).U32(0).U32(0).U32(2);
    chunk.F32(0).F32(0).F32(0).U32(0).F32(10).F32(0).F32(0).U32(0);
    BoundedReader reader(chunk.bytes.data(), chunk.bytes.size());
    ASSERT_TRUE(manager.FromBuffer(reader));
    const LevelPath* path = manager.FindPath(u"walk");
    ASSERT_NE(path, nullptr);
    // The line and the markers do exist, but they are culled while the show count is 0.
    EXPECT_EQ(path->GetIndicatorShowCount(), 0u);
    ASSERT_NE(path->GetPathLine(), nullptr);
    EXPECT_TRUE(path->GetPathLine()->GetAppCulled());
    EXPECT_TRUE(path->GetWaypoint(1)->GetMarker()->GetAppCulled());
}
