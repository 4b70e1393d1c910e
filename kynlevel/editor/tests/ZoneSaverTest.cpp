// The zone saver: which files a save writes and under which names, what the zone file holds, and a save
// that fails anywhere answering false, keeping the old files and the unsaved state.
#include "EditorTestSupport.h"
#include "SaveTestSupport.h"

#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/LevelSetZoneSaveNameMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7048.h"
#include "kynlevel/QMSetTerrainModifiedMsg.h"
#include "kynlevel/Zone.h"
#include "kynlevel/editor/QMLevelLoader.h"
#include "kynlevel/editor/QMRecoveryList.h"
#include "kynlevel/editor/QMZoneSaver.h"
#include "kynlevelloaders/ZoneLoader.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "kynutil/testing/KynKillHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace fs = std::filesystem;

namespace
{
// The files a case calls write-protected, by the path the saver names; tests may run as root, where every
// file is writable whatever its mode bits say.
std::set<std::u16string> s_protected;

fs::path HostPath(const std::u16string& path)
{
    std::u16string host = path;
    std::replace(host.begin(), host.end(), u'\\', u'/');
    return fs::u8path(WStringToUTF8(host));
}

const LevelFileChecks kFiles{[](const std::u16string& path) { return fs::exists(HostPath(path)); },
                             [](const std::u16string& path) { return s_protected.count(path) != 0; }};

// A loaded zone of two scenes (the global scene and scene 1, "Big Hill", loaded from foo_1_hill.lvl) and one
// transition, in a folder of its own, with the level answering as the editor's does.
struct ZoneSaverWorld
{
    ZoneSaverWorld()
    {
        s_protected.clear();
        QMZoneSaver::ResetTerrainWarning();
        world.describe = [](const BaseMessage& message) -> std::string
        {
            if (message.msgID == UISendMessage::kID)
                return WStringToUTF8(
                    static_cast<const UISendMessage&>(message).args.GetMember("chatVal").GetStringW());
            return {};
        };
        world.level.Answer<LevelGetZoneFilePathMsg>(
            [this](LevelGetZoneFilePathMsg& asked)
            {
                asked.zoneFilePath = zoneFolder;
                return true;
            });
        world.level.Answer<LevelGetSaveNamesMsg>(
            [this](LevelGetSaveNamesMsg& asked)
            {
                asked.zoneFileName = savedName;
                return true;
            });
        world.level.Answer<LevelGetZoneIDsMsg>(
            [](LevelGetZoneIDsMsg& asked)
            {
                asked.zoneID.mapID = 1100;
                return true;
            });
        world.level.Answer<QMMsg7048>(
            [this](QMMsg7048& asked)
            {
                asked.unsavedChanges = terrainUnsaved;
                return true;
            });
        world.level.Answer<LevelMsg7152>(
            [this](LevelMsg7152& asked)
            {
                if (asked.kind != 6)
                    return false;
                asked.scene = sceneOfLastPoint;
                return true;
            });

        auto data = std::make_unique<LevelZoneData>();
        data->zoneFolder = zoneFolder;
        data->zoneText1 = u"Foo Town";
        data->zoneText2 = u"second text";
        data->revision = 6;
        ZoneTransition gate;
        gate.name = u"gate";
        gate.width = 10.0f;
        for (size_t point = 0; point < ZoneTransition::kPointCount; ++point)
            gate.points[point] = NiPoint3(float(point), 2.0f, 3.0f);
        gate.sceneIDs = {0, 0, 0, 0, 0};
        data->transitions.push_back(gate);
        for (uint64_t id : {0, 1})
        {
            ScenePtr scene = new Scene(GetKYNInterfaceTable(), kFiles);
            scene->SetSceneID(id);
            scene->SetName(id == 0 ? u"" : u"Big Hill");
            scene->SetFileName(id == 0 ? "foo.lvl" : "foo_1_hill.lvl");
            data->scenes[id] = scene;
        }
        LevelSetZoneDataMsg message;
        message.zoneID.mapID = 1100;
        message.zoneData = std::move(data);
        zone.SetZoneData(message);

        saver.SetFileChecks(kFiles);
        saver.SetTerrainWriter(
            [this](const std::u16string& path, bool, int32_t)
            {
                terrainWrites.push_back(path);
                return !terrainFails;
            });
        saver.SetSceneWriter(
            [this](Scene& scene, const std::u16string& path)
            {
                sceneWrites.push_back(path);
                return scene.GetSceneID() != failingScene;
            });
    }
    ~ZoneSaverWorld() { s_protected.clear(); }

    Scene& SceneOf(uint64_t id) const { return *zone.GetScene(id); }
    void MarkAllModified()
    {
        zone.SetModified(true);
        zone.SetAllScenesModified(true);
    }
    std::u16string PathOf(const std::u16string& file) const { return zoneFolder + file; }
    std::vector<std::string> ChatLines() const { return ChatLinesOf(world.journal); }
    std::vector<std::string> BoxTitles() const
    {
        std::vector<std::string> titles;
        for (const QMDisplayErrorsMsg* box : world.level.Posted<QMDisplayErrorsMsg>())
            titles.push_back(WStringToUTF8(box->title));
        return titles;
    }
    long Boxes(const std::string& title) const
    {
        const std::vector<std::string> titles = BoxTitles();
        return std::count(titles.begin(), titles.end(), title);
    }
    ZoneLoader::Contents ReadZone(const std::string& file) const
    {
        const std::vector<uint8_t> bytes = ReadAll(folder.path / file);
        ZoneLoader::Contents contents;
        EXPECT_TRUE(ZoneLoader::ReadZoneFile(bytes.data(), bytes.size(), contents));
        return contents;
    }

    EditorWorld world;
    ScratchFolder folder{"kyn res zone saver é"};
    std::u16string zoneFolder = folder.Wide();
    std::u16string savedName = u"Foo.qvz";
    bool terrainUnsaved = true;
    uint8_t sceneOfLastPoint = 1;
    bool terrainFails = false;
    uint64_t failingScene = ~uint64_t{0};
    std::vector<std::u16string> terrainWrites;
    std::vector<std::u16string> sceneWrites;
    Zone zone{GetKYNInterfaceTable(), kFiles};
    QMZoneSaver saver;
};
} // namespace

// Under a new name every file is written under names made from it (nothing renamed, no rename list), and the
// zone file holds what the zone loader reads back: the next revision, the map id, the scenes in key order,
// the terrain's name, the texts and the transition with the scene of its last point on points 1 to 4.
TEST(QMZoneSaver, ANewNameWritesEveryFileUnderItAndTheLoaderReadsTheZoneBack)
{
    ZoneSaverWorld saving;
    saving.savedName = u"old.qvz";
    ASSERT_TRUE(saving.saver.SaveZone(&saving.zone, u"C:\\elsewhere\\Foo Bar.qvz", false, 0, 1));

    const ZoneLoader::Contents read = saving.ReadZone("Foo Bar.qvz");
    EXPECT_EQ(read.revision, 7u);
    EXPECT_EQ(read.mapID, 1100u);
    ASSERT_EQ(read.scenes.size(), 2u);
    EXPECT_EQ(read.scenes[0].fileName, u"foo_bar.lvl");
    EXPECT_EQ(read.scenes[1].fileName, u"foo_bar_1_big_hill.lvl");
    EXPECT_EQ(read.scenes[1].sceneID, 1u);
    EXPECT_EQ(read.scenes[1].sceneName, u"Big Hill");
    EXPECT_EQ(read.terrainFileName, u"Foo Bar.raw");
    EXPECT_EQ(read.zoneText1, u"Foo Town");
    EXPECT_EQ(read.zoneText2, u"second text");
    ASSERT_EQ(read.transitions.size(), 1u);
    EXPECT_THAT(read.transitions[0].sceneIDs, ::testing::ElementsAre(0u, 1u, 1u, 1u, 1u));
    EXPECT_EQ(read.transitions[0].points[4], NiPoint3(4.0f, 2.0f, 3.0f));

    EXPECT_THAT(saving.terrainWrites, ::testing::ElementsAre(saving.PathOf(u"Foo Bar.raw")));
    EXPECT_THAT(saving.sceneWrites, ::testing::ElementsAre(saving.PathOf(u"foo_bar.lvl"),
                                                           saving.PathOf(u"foo_bar_1_big_hill.lvl")));
    EXPECT_EQ(saving.SceneOf(1).GetName(0), "foo_bar_1_big_hill.lvl");
    EXPECT_EQ(saving.zone.GetRevision(), 7);
    EXPECT_FALSE(saving.zone.IsModified());
    EXPECT_EQ(saving.world.Lines("send 8 7044").size(), 1u);
    EXPECT_EQ(saving.world.Lines("send 8 7019").size(), 1u);
    EXPECT_EQ(saving.ChatLines().back(), "Save complete: scenes: 2 transitions: 1");
    EXPECT_EQ(saving.Boxes("Scene files renamed"), 0);
}

// Nothing changed and the name is the old one: no file is written, yet the save completes.
TEST(QMZoneSaver, AnUnchangedZoneUnderItsOwnNameWritesNothing)
{
    ZoneSaverWorld saving;
    saving.terrainUnsaved = false;
    EXPECT_TRUE(saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 0));
    EXPECT_FALSE(fs::exists(saving.folder.path / "Foo.qvz"));
    EXPECT_TRUE(saving.terrainWrites.empty());
    EXPECT_TRUE(saving.sceneWrites.empty());
    EXPECT_EQ(saving.ChatLines().back(), "Save complete: scenes: 2 transitions: 1");
}

// A failure anywhere (the zone file's open or commit, any byte of it, the terrain, one scene) answers false,
// ends the chat with the failure, shows one box naming the file, keeps the old zone file whole and leaves
// the zone modified and the unwritten scene modified under its old file name.
TEST(QMZoneSaver, AFailedStepFailsTheSaveAndKeepsTheOldFilesAndTheUnsavedState)
{
    struct Case
    {
        const char* name;
        bool zoneFileFails;
        size_t byteLimit; // 0: no stream filter
        bool blockTarget;
        bool terrainFails;
        uint64_t failingScene;
        std::u16string failedFile;
    };
    const std::vector<Case> cases = {
        {"zone file cannot be committed", true, 0, true, false, ~uint64_t{0}, u"Foo.qvz"},
        {"zone file fails at byte 1", true, 1, false, false, ~uint64_t{0}, u"Foo.qvz"},
        {"zone file fails in the scenes", true, 20, false, false, ~uint64_t{0}, u"Foo.qvz"},
        {"zone file fails in the zone texts", true, 95, false, false, ~uint64_t{0}, u"Foo.qvz"},
        {"zone file fails in the transitions", true, 150, false, false, ~uint64_t{0}, u"Foo.qvz"},
        {"zone file fails in the path section", true, 220, false, false, ~uint64_t{0}, u"Foo.qvz"},
        {"terrain", false, 0, false, true, ~uint64_t{0}, u"Foo.raw"},
        {"scene 1", false, 0, false, false, 1, u"foo_1_big_hill.lvl"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZoneSaverWorld saving;
        saving.MarkAllModified();
        saving.terrainFails = c.terrainFails;
        saving.failingScene = c.failingScene;
        const fs::path target = saving.folder.path / "Foo.qvz";
        if (c.blockTarget)
            fs::create_directories(target / "in the way");
        else
            std::ofstream(target, std::ios::binary) << "old zone";
        std::unique_ptr<FailingSink> sink;
        if (c.byteLimit != 0)
            saving.saver.SetStreamFilter(
                [&](FILE* file)
                {
                    sink = std::make_unique<FailingSink>(file, c.byteLimit);
                    return sink->Get();
                });

        EXPECT_FALSE(saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 0));

        EXPECT_EQ(saving.ChatLines().back(), "***Save FAILED.***");
        const std::vector<QMDisplayErrorsMsg*> boxes = saving.world.level.Posted<QMDisplayErrorsMsg>();
        const auto failedBox =
            std::find_if(boxes.begin(), boxes.end(),
                         [](const QMDisplayErrorsMsg* box) { return box->title == u"Save Failed"; });
        ASSERT_NE(failedBox, boxes.end());
        // The box names the file as the host does.
        const std::u16string shown =
            KynHostPath::WidenNarrow(KynHostPath::Resolve(saving.PathOf(c.failedFile)));
        EXPECT_NE((*failedBox)->text.find(shown), std::u16string::npos) << WStringToUTF8((*failedBox)->text);
        EXPECT_EQ((*failedBox)->text.find(u'\\'), std::u16string::npos);
        EXPECT_EQ(saving.Boxes("Save Failed"), 1);
        EXPECT_TRUE(saving.zone.IsModified());
        EXPECT_TRUE(saving.world.Lines("send 8 7044").empty());
        EXPECT_TRUE(saving.world.Lines("send 8 7019").empty());
        EXPECT_THAT(saving.ChatLines(),
                    ::testing::Not(::testing::Contains(::testing::HasSubstr("Save complete"))));
        EXPECT_EQ(saving.SceneOf(1).GetName(0), "foo_1_hill.lvl");
        if (c.zoneFileFails)
        {
            if (!c.blockTarget)
                EXPECT_EQ(ReadAll(target), std::vector<uint8_t>({'o', 'l', 'd', ' ', 'z', 'o', 'n', 'e'}));
            EXPECT_FALSE(fs::exists(saving.folder.path / "Foo.qvz~"));
            EXPECT_EQ(saving.zone.GetRevision(), 6);
            // Nothing after the zone file is written.
            EXPECT_TRUE(saving.terrainWrites.empty());
            EXPECT_TRUE(saving.sceneWrites.empty());
        }
        if (c.failingScene == 1)
        {
            EXPECT_TRUE(saving.SceneOf(1).IsModified());
            EXPECT_FALSE(saving.SceneOf(0).IsModified());
        }
    }
}

// A write-protected file of the save stops it before anything is written, with the list of such files.
TEST(QMZoneSaver, AWriteProtectedFileStopsTheSaveBeforeAnyWrite)
{
    ZoneSaverWorld saving;
    saving.MarkAllModified();
    std::ofstream(saving.folder.path / "foo_1_big_hill.lvl") << "old scene";
    s_protected.insert(saving.PathOf(u"foo_1_big_hill.lvl"));

    EXPECT_FALSE(saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 0));
    EXPECT_THAT(saving.BoxTitles(), ::testing::ElementsAre("Read-Only Files"));
    EXPECT_NE(
        saving.world.level.Posted<QMDisplayErrorsMsg>()[0]->text.find(saving.PathOf(u"foo_1_big_hill.lvl")),
        std::u16string::npos);
    EXPECT_FALSE(fs::exists(saving.folder.path / "Foo.qvz"));
    EXPECT_TRUE(saving.terrainWrites.empty());
    EXPECT_TRUE(saving.sceneWrites.empty());
    EXPECT_TRUE(saving.zone.IsModified());
}

// A transition whose last point lies in no scene keeps its from-scene on every point, with one box per point.
TEST(QMZoneSaver, ATransitionEndingInNoSceneIsSavedWithItsOwnSceneAndBoxes)
{
    ZoneSaverWorld saving;
    saving.MarkAllModified();
    saving.sceneOfLastPoint = 255;
    EXPECT_TRUE(saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 1));
    EXPECT_THAT(saving.ReadZone("Foo.qvz").transitions[0].sceneIDs, ::testing::Each(0u));
    EXPECT_EQ(saving.Boxes("Transition Save Error!"), 4);
}

// The unoptimised-terrain warning shows once until an optimised save clears it; only an optimised save that
// wrote the terrain marks the terrain saved.
TEST(QMZoneSaver, TheUnoptimisedTerrainWarningShowsOnceUntilAnOptimisedSave)
{
    ZoneSaverWorld saving;
    const auto warnings = [&] { return saving.Boxes("Unoptimized Terrain"); };
    saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 0);
    saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 0);
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(saving.world.Lines("send 8 7047").empty());

    saving.terrainFails = true;
    EXPECT_FALSE(saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 1));
    EXPECT_TRUE(saving.world.Lines("send 8 7047").empty());
    saving.terrainFails = false;
    EXPECT_TRUE(saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 1));
    EXPECT_EQ(saving.world.Lines("send 8 7047").size(), 1u);

    saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 0);
    EXPECT_EQ(warnings(), 2);
}

// An auto-save writes the zone file and the scenes even when nothing changed, and leaves the unsaved state
// and the scenes' file names as they were.
TEST(QMZoneSaver, AnAutoSaveWritesEverythingAndKeepsTheUnsavedState)
{
    ZoneSaverWorld saving;
    saving.zone.SetModified(true);
    EXPECT_TRUE(saving.saver.SaveZone(&saving.zone, u"Foo.qvz", true, 1100, 0));
    EXPECT_EQ(saving.ReadZone("Foo.qvz").revision, 7u);
    EXPECT_EQ(saving.sceneWrites.size(), 2u);
    EXPECT_TRUE(saving.zone.IsModified());
    EXPECT_TRUE(saving.world.Lines("send 8 7044").empty());
    EXPECT_EQ(saving.SceneOf(1).GetName(0), "foo_1_hill.lvl");
    EXPECT_TRUE(saving.BoxTitles().empty());
}

namespace
{
// What a recovery copy holds: the terrain and every scene carry the number of the save that wrote them,
// padded so that a save takes long enough to be killed inside.
std::string SavedText(const std::string& what, int save, size_t padding = 60000)
{
    return what + " " + std::to_string(save) + " " + std::string(padding, 'x');
}

// The save number a file of the copy carries; -1 for one without.
int SaveOf(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadAll(path);
    const std::string text(bytes.begin(), bytes.end());
    const size_t space = text.find(' ', text.find(' ') + 1);
    const size_t number = text.rfind(' ', space - 1);
    return space == std::string::npos ? -1 : std::atoi(text.substr(number + 1, space - number - 1).c_str());
}

// The world saving its terrain and scenes through the safe file writer, each file marked with the save.
struct RecoveryWorld : ZoneSaverWorld
{
    RecoveryWorld()
    {
        saver.SetTerrainWriter(
            [this](const std::u16string& path, bool, int32_t)
            {
                const std::string text = SavedText("terrain", save);
                return SafeFileWriter::WriteWholeFile(path, text.data(), text.size());
            });
        saver.SetSceneWriter(
            [this](Scene& scene, const std::u16string& path)
            {
                sceneWrites.push_back(path);
                // The second scene's file is the largest, so that a full disk can take the others.
                const std::string text = SavedText("scene" + std::to_string(scene.GetSceneID()), save,
                                                   scene.GetSceneID() == 1 ? 120000 : 60000);
                return SafeFileWriter::WriteWholeFile(path, text.data(), text.size());
            });
    }
    bool AutoSave()
    {
        ++save;
        zone.SetModified(true);
        return saver.SaveZone(&zone, u"Foo_autosave1.qvz", true, 1100, 0);
    }
    // What is wrong with the copy as a loader finds it: its list refuses it, or its files carry two saves.
    std::string CheckCopy(int expectedSave = -1) const
    {
        const std::u16string refusal = QMRecoveryList::CheckRecoveryCopy(PathOf(u"Foo_autosave1.qvz"));
        if (!refusal.empty())
            return WStringToUTF8(refusal);
        std::set<int> saves;
        saves.insert(SaveOf(folder.path / "Foo_autosave1.raw"));
        for (const std::u16string& scene : sceneWrites)
            saves.insert(SaveOf(HostPath(scene)));
        if (saves.size() != 1 || (expectedSave >= 0 && *saves.begin() != expectedSave))
            return "the copy holds files of " + std::to_string(saves.size()) + " saves";
        return {};
    }
    int save = 0;
};
} // namespace

// An auto-save's recovery copy is one save: killed anywhere while saving, the copy a loader finds is the
// last whole one; on a full disk the save answers false and the last copy stays whole with nothing beside it.
TEST(QMZoneSaver, ARecoveryCopyIsOneSaveAfterAKillAndOnAFullDisk)
{
    RecoveryWorld saving;
    ASSERT_TRUE(saving.AutoSave());
    ASSERT_EQ(saving.sceneWrites.size(), 2u);
    saving.sceneWrites.resize(2);
    ASSERT_EQ(saving.CheckCopy(1), "");
    KynKillHarness harness;
    harness.kills = 60;
    harness.maxDelayMicroseconds = 60000;
    EXPECT_EQ(
        harness.Run([&saving](int) { return saving.AutoSave(); }, [&saving] { return saving.CheckCopy(); }),
        "");

    ASSERT_TRUE(saving.AutoSave());
    saving.sceneWrites.resize(2);
    const int last = saving.save;
    for (const rlim_t limit : {rlim_t{1000}, rlim_t{70000}})
    {
        SCOPED_TRACE(limit);
        EXPECT_FALSE(KynKillHarness::SaveOnFullDisk([&saving](int) { return saving.AutoSave(); }, 0, limit));
        EXPECT_EQ(saving.CheckCopy(last), "");
        EXPECT_EQ(KynKillHarness::Leftovers(saving.folder.path.string()), "");
    }
}

// A recovery copy whose files are not all of one save is not loaded: the designer is told in a box and the
// open zone stays; a whole copy loads.
TEST(QMZoneSaver, LoadingARecoveryCopyRefusesAMixedSet)
{
    RecoveryWorld saving;
    ASSERT_TRUE(saving.AutoSave());
    QMLevelLoader loader;
    EXPECT_TRUE(loader.LoadFile(saving.PathOf(u"Foo_autosave1.qvz")));
    EXPECT_EQ(saving.Boxes("Recovery Copy Refused"), 0);

    const std::string other = SavedText("scene1", 7);
    ASSERT_TRUE(SafeFileWriter::WriteWholeFile(saving.sceneWrites.back(), other.data(), other.size()));
    EXPECT_FALSE(loader.LoadFile(saving.PathOf(u"Foo_autosave1.qvz")));
    EXPECT_EQ(saving.Boxes("Recovery Copy Refused"), 1);

    // A zone saved under the copy's name is no recovery copy any more.
    saving.MarkAllModified();
    ASSERT_TRUE(saving.saver.SaveZone(&saving.zone, u"Foo_autosave1.qvz", false, 1100, 1));
    EXPECT_FALSE(fs::exists(saving.folder.path / "Foo_autosave1.recovery"));
    EXPECT_TRUE(loader.LoadFile(saving.PathOf(u"Foo_autosave1.qvz")));
}

// Saved under its old name after a scene's name changed, the scene's file and trigger file move to the new
// names before the scene is written, and one box lists both pairs.
TEST(QMZoneSaver, ARenamedSceneMovesItsFilesAndListsThem)
{
    ZoneSaverWorld saving;
    saving.SceneOf(1).SetModified(true);
    const std::u16string oldTrigger = saving.SceneOf(1).GetTriggerFilePath(0, false);
    std::ofstream(saving.folder.path / "foo_1_hill.lvl") << "old scene";
    std::ofstream(HostPath(oldTrigger)) << "old triggers";
    std::vector<std::vector<uint8_t>> seenByWriter;
    saving.saver.SetSceneWriter(
        [&](Scene&, const std::u16string& path)
        {
            seenByWriter.push_back(ReadAll(HostPath(path)));
            return true;
        });

    ASSERT_TRUE(saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 1));
    const std::u16string newTrigger = saving.SceneOf(1).GetTriggerFilePath(0, false);
    EXPECT_NE(newTrigger, oldTrigger);
    EXPECT_FALSE(fs::exists(saving.folder.path / "foo_1_hill.lvl"));
    EXPECT_FALSE(fs::exists(HostPath(oldTrigger)));
    EXPECT_THAT(seenByWriter,
                ::testing::ElementsAre(std::vector<uint8_t>{'o', 'l', 'd', ' ', 's', 'c', 'e', 'n', 'e'}));
    EXPECT_EQ(saving.SceneOf(1).GetName(0), "foo_1_big_hill.lvl");
    ASSERT_EQ(saving.Boxes("Scene files renamed"), 1);
    const std::u16string& text = saving.world.level.Posted<QMDisplayErrorsMsg>().back()->text;
    EXPECT_NE(text.find(saving.PathOf(u"foo_1_hill.lvl") + u" >> " + saving.PathOf(u"foo_1_big_hill.lvl")),
              std::u16string::npos);
    EXPECT_NE(text.find(oldTrigger + u" >> " + newTrigger), std::u16string::npos);
}

// A zone the resource manager loads gives the level its save name (the file without its folder), so the
// first save under that name is no new name: the scene whose display name changed has its old file renamed.
TEST(QMZoneSaver, ALoadedZoneSavesUnderTheNameItWasLoadedFrom)
{
    ZoneSaverWorld saving;
    saving.savedName.clear();
    saving.world.level.Answer<LevelSetZoneSaveNameMsg>(
        [&saving](LevelSetZoneSaveNameMsg& told)
        {
            saving.savedName = told.fileName;
            return true;
        });
    saving.saver.SetLevelSaverFileName(saving.PathOf(u"Foo.qvz"));
    EXPECT_EQ(saving.savedName, u"Foo.qvz");

    saving.SceneOf(1).SetModified(true);
    std::ofstream(saving.folder.path / "foo_1_hill.lvl") << "old scene";
    ASSERT_TRUE(saving.saver.SaveZone(&saving.zone, u"Foo.qvz", false, 1100, 0));
    EXPECT_FALSE(fs::exists(saving.folder.path / "foo_1_hill.lvl"));
    EXPECT_EQ(saving.Boxes("Scene files renamed"), 1);
}

// After a save the zone names its files after the ones written, also when no "ZoneTable" row names them: a
// zone loaded from another file and a brand-new zone (no terrain file yet) alike.
TEST(QMZoneSaver, ASavedZoneNamesTheFilesItWasSavedTo)
{
    for (const std::string& loadedTerrain : {std::string("Foo.raw"), std::string()})
    {
        SCOPED_TRACE(loadedTerrain);
        ZoneSaverWorld saving;
        saving.zone.SetTerrainFilePath(loadedTerrain);
        ASSERT_TRUE(saving.saver.SaveZone(&saving.zone, u"Bar.qvz", false, 1100, 0));
        LevelGetZoneFileNamesMsg names;
        ASSERT_TRUE(saving.zone.GetAllFileNames(names));
        EXPECT_EQ(StripPath(names.zoneFileName, true, false), u"Bar.qvz");
        EXPECT_EQ(StripPath(names.terrainFileName, true, false), u"Bar.raw");
    }
}

// A zone is never saved under no name: a path that ends in its folder, or in an extension alone, writes no
// file, answers false and says so in a box.
TEST(QMZoneSaver, ANamelessSaveWritesNothing)
{
    for (const std::u16string& name :
         {std::u16string(), std::u16string(u".qvz"), std::u16string(u"C:\\maps\\.qvz"),
          std::u16string(u"C:\\maps\\test\\")})
    {
        SCOPED_TRACE(WStringToUTF8(name));
        ZoneSaverWorld saving;
        saving.MarkAllModified();
        EXPECT_FALSE(saving.saver.SaveZone(&saving.zone, name, false, 0, 0));
        EXPECT_TRUE(fs::is_empty(saving.folder.path));
        EXPECT_TRUE(saving.terrainWrites.empty());
        EXPECT_TRUE(saving.sceneWrites.empty());
        EXPECT_EQ(saving.Boxes("Save Failed"), 1);
        EXPECT_TRUE(saving.zone.IsModified());
    }
}

// A zone of the client's own tree (its resources) is saved below the user's folder, at the same place, and
// the level is told the zone's folder moved there; a zone outside the tree stays where it is.
TEST(QMZoneSaver, AZoneOfTheClientsTreeIsSavedInTheUsersFolder)
{
    ZoneSaverWorld saving;
    const fs::path install = saving.folder.path / "install";
    const fs::path user = saving.folder.path / "user data";
    fs::create_directories(install / "res" / "maps" / "test");
    const auto narrow = [](const fs::path& path)
    {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    };
    saving.saver.SetSaveRoots(narrow(install), narrow(user) + "/");
    const std::u8string inTree = (install / "res" / "maps" / "test").u8string() + u8"/";
    saving.zoneFolder = KynHostPath::WidenNarrow(std::string(inTree.begin(), inTree.end()));
    saving.MarkAllModified();

    ASSERT_TRUE(saving.saver.SaveZone(&saving.zone, u"Deck.qvz", false, 0, 0));
    EXPECT_TRUE(fs::is_empty(install / "res" / "maps" / "test"));
    EXPECT_TRUE(fs::is_regular_file(user / "res" / "maps" / "test" / "Deck.qvz"));
    ASSERT_EQ(saving.terrainWrites.size(), 1u);
    EXPECT_EQ(HostPath(saving.terrainWrites[0]), user / "res" / "maps" / "test" / "Deck.raw");
    // The level is told the zone's folder is the user's now (7173).
    EXPECT_EQ(saving.world.Lines("send 8 7173").size(), 1u);

    // Unchanged and under the name it was loaded with, a zone of the tree is still written whole into the
    // user's folder: the level finds it there from now on, and a reload must find every file.
    ZoneSaverWorld unchanged;
    unchanged.terrainUnsaved = false;
    unchanged.saver.SetSaveRoots(narrow(install), narrow(user / "again") + "/");
    unchanged.zoneFolder = saving.zoneFolder;
    ASSERT_TRUE(unchanged.saver.SaveZone(&unchanged.zone, u"Foo.qvz", false, 0, 0));
    EXPECT_TRUE(fs::is_regular_file(user / "again" / "res" / "maps" / "test" / "Foo.qvz"));
    EXPECT_EQ(unchanged.terrainWrites.size(), 1u);
    EXPECT_EQ(unchanged.sceneWrites.size(), 2u);

    // A folder chosen in the user's folder that is not there yet is made for the save.
    ZoneSaverWorld fresh;
    fresh.zoneFolder = fresh.folder.Wide() + u"new\\zones\\";
    fresh.MarkAllModified();
    ASSERT_TRUE(fresh.saver.SaveZone(&fresh.zone, u"Deck.qvz", false, 0, 0));
    EXPECT_TRUE(fs::is_regular_file(fresh.folder.path / "new" / "zones" / "Deck.qvz"));

    // Outside the tree the folder is the zone's own.
    const std::u16string outside = saving.folder.Wide();
    EXPECT_EQ(saving.saver.WritableFolder(outside), outside);
}

// The chat's note of a save names the zone's file as the host does, with its own separators, though the
// zone's folder comes in the data's (backslashes).
TEST(QMZoneSaver, TheSaveNoteShowsTheHostPath)
{
    ZoneSaverWorld saving;
    saving.MarkAllModified();
    ASSERT_NE(saving.zoneFolder.find(u'\\'), std::u16string::npos);
    ASSERT_TRUE(saving.saver.SaveZone(&saving.zone, u"Deck.qvz", false, 0, 0));
    const std::u8string host = (saving.folder.path / "Deck.qvz").u8string();
    const std::vector<std::string> lines = saving.ChatLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Saving " + std::string(host.begin(), host.end()) + "...");
}
