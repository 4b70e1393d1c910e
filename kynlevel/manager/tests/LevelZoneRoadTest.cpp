// The level manager's zone road: entering a zone from its data (the same zone ignored, another one replacing
// it), the zone control object, the editor's new, save and unload operations, scenes arriving, being picked
// and deleted, and the zone's files going to the trash.
#include "TrashFolders.h"
#include "ZoneTestSupport.h"

#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelMsg7155.h"
#include "kynlevel/LevelMsg7160.h"
#include "kynlevel/LevelMsg7235.h"
#include "kynlevel/LevelSetZoneFilePathMsg.h"
#include "kynlevel/LevelUnloadCurrentZoneMsg.h"
#include "kynlevel/LevelZoneMsgCallMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMReplaceTerrainChunkMsg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace
{
using ::testing::ElementsAre;
namespace fs = std::filesystem;

// The id expected on the load request for the zone control object: 2^46 - 2.
constexpr KYNOBJID kControlObjectID = 0x3FFFFFFFFFFEull;

// Builds by hand the message that hands a loaded zone to the level manager, so these tests read no
// zone file. Scene 2 gets the file name foo_2.lvl, which together with the folder maps/x/ gives
// the paths the deletion tests write to disk. The caller owns the message. With made, the caller
// also keeps a reference to each scene, in the order of sceneIDs.
std::unique_ptr<LevelSetZoneDataMsg> ZoneData(LevelFixture& fixture, uint16_t mapID, uint16_t instanceID,
                                              uint32_t cloneID, const std::vector<uint64_t>& sceneIDs,
                                              std::vector<ScenePtr>* made = nullptr)
{
    auto message = std::make_unique<LevelSetZoneDataMsg>();
    message->zoneID = KynZoneID{mapID, instanceID, cloneID};
    message->zoneData = std::make_unique<LevelZoneData>();
    message->zoneData->zoneFolder = u"maps/x/";
    message->zoneData->terrainFilePath = "maps/x/foo.raw";
    for (const uint64_t sceneID : sceneIDs)
    {
        ScenePtr scene = new Scene(fixture.table);
        scene->SetSceneID(sceneID);
        scene->SetFileName("foo_" + std::to_string(sceneID) + ".lvl");
        message->zoneData->scenes[sceneID] = scene;
        // The extra reference keeps a scene alive after the zone data is gone, so a test can
        // compare its address or read its reference count.
        if (made != nullptr)
        {
            made->push_back(scene);
        }
    }
    message->zoneData->boundaries.push_back(std::make_unique<ZoneBoundaryRecord>());
    return message;
}

// The zone road's fixture: the control object requests and the sun lights it makes are kept.
class ZoneRoadFixture : public ZoneFixture
{
public:
    explicit ZoneRoadFixture(bool withEditor = true) : ZoneFixture(withEditor)
    {
        // Records load requests and makes nothing, so no control object ever exists here. The
        // request is copied because the message belongs to its sender. Every message is answered
        // with true, whether recorded or not.
        resmgr.answer = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                objects.push_back(static_cast<ResMgrLoadObjectMsg&>(message));
            }
            return true;
        };
    }
    // The callback holds this and fills objects, which is destroyed before the base fixture.
    // Without the reset, a load request sent during the base's teardown would write into a dead
    // vector.
    ~ZoneRoadFixture() { resmgr.answer = nullptr; }

    // This count and the next one read the journal, so they start again at zero when a test clears
    // it. The objects list is not touched by that and keeps growing for the whole life of the
    // fixture.
    int SunLights() const { return CountLines(journal, "post 15 10000 0.9"); }
    int GameObjectDeletions() const { return CountLines(journal, "send 5 5000"); }
    // Sends fresh zone data from a temporary message that dies on return, so the level manager
    // must have taken over what it wants to keep by then. By default the zone has scene 0 alone.
    bool Enter(uint16_t mapID, uint16_t instanceID = 0, uint32_t cloneID = 0,
               const std::vector<uint64_t>& sceneIDs = {0})
    {
        return Send(*ZoneData(*this, mapID, instanceID, cloneID, sceneIDs));
    }

    std::vector<ResMgrLoadObjectMsg> objects;
};

// Enters the same zone id twice. The first entry must do everything once; the second must leave
// the zone, its objects and its light as they are and drop the data it was given.
TEST(LevelZoneEntryTest, ZoneDataMakesTheZoneItsControlObjectAndTheSunOnce)
{
    ZoneRoadFixture fixture;
    fixture.AddZoneRow(1200, u"a.qvz");
    fixture.zoneRows[1200][u"ZoneTable"][u"zoneControlTemplate"].SetInt32(4321);
    std::vector<ScenePtr> scenes;
    auto data = ZoneData(fixture, 1200, 2, 3, {0, 1}, &scenes);
    fixture.Send(*data);

    Zone* zone = fixture.Manager().GetCurrentZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetZoneID().AsNumber(), KynZoneID({1200, 2, 3}).AsNumber());
    // The same address shows that the zone took over the scene object of the data and did not make
    // a copy.
    EXPECT_EQ(zone->GetScene(1), scenes[1].data());
    ASSERT_EQ(fixture.objects.size(), 1u);
    const ResMgrLoadObjectMsg& control = fixture.objects[0];
    EXPECT_EQ(control.objectID, kControlObjectID);
    EXPECT_EQ(control.templateID, 4321);
    EXPECT_TRUE(control.stampRequest);
    // The level id packs the map in the low 16 bits, the instance from bit 16 and the clone from
    // bit 32: 1200 + 131072 + 12884901888 = 12885034160.
    EXPECT_EQ(control.configData.GetInt64(u"levelid"), 1200 + 2 * 65536LL + 3 * 4294967296LL);
    EXPECT_EQ(fixture.SunLights(), 1);
    // No zone was loaded before, so there is nothing to clear away.
    EXPECT_EQ(fixture.GameObjectDeletions(), 0);
    // A query: the manager writes its answer into the message while Send runs.
    LevelMsg7235 ids;
    fixture.Send(ids);
    EXPECT_EQ(ids.loadedZoneID.AsNumber(), zone->GetZoneID().AsNumber());

    // The same zone again: nothing reloads, and what its data held is freed at once.
    std::vector<ScenePtr> again;
    // The id is equal but the scene list differs, with 5 in place of 1, so the zone is recognised
    // by its id alone and not by its content.
    auto same = ZoneData(fixture, 1200, 2, 3, {0, 5}, &again);
    fixture.journal.clear();
    fixture.Send(*same);
    EXPECT_EQ(fixture.Manager().GetCurrentZone(), zone);
    EXPECT_EQ(same->zoneData, nullptr);
    // Scene 5 is now held by the test's own vector only; a higher count would mean the ignored
    // data still lives somewhere.
    EXPECT_EQ(again[1]->GetRefCount(), 1u);
    // Still the request of the first entry, as clearing the journal does not empty this list.
    EXPECT_EQ(fixture.objects.size(), 1u);
    EXPECT_EQ(fixture.SunLights(), 0);
    EXPECT_EQ(fixture.GameObjectDeletions(), 0);
}

TEST(LevelZoneEntryTest, AnotherZoneReplacesTheLoadedOneAndAZoneWithoutARowGetsTheDefaultTemplate)
{
    ZoneRoadFixture fixture;
    fixture.Enter(1100);
    // Drops the lines of the first entry, so that the counts below belong to the replacement
    // alone.
    fixture.journal.clear();
    fixture.Enter(1300, 1);
    EXPECT_EQ(fixture.GameObjectDeletions(), 1);
    // The terrain of the old zone goes with it.
    EXPECT_GE(CountLines(fixture.journal, "send 8 7012"), 1);
    ASSERT_EQ(fixture.objects.size(), 2u);
    // Neither zone has a row here, so the control object falls back to template 2365. Index 1 is
    // the request of the second entry.
    EXPECT_EQ(fixture.objects[1].templateID, 2365);
    LevelMsg7235 ids;
    fixture.Send(ids);
    EXPECT_EQ(ids.previousZoneID.mapID, 1100);
    EXPECT_EQ(ids.loadedZoneID.mapID, 1300);
    EXPECT_EQ(ids.loadedZoneID.instanceID, 1);
}

// Sends one message object three times: mode 1 is ignored, mode 2 unloads, and mode 2 again finds
// no zone, so the deletion count stays at 1.
TEST(LevelZoneEntryTest, OnlyAnUnloadRequestOfModeTwoUnloads)
{
    ZoneRoadFixture fixture;
    fixture.Enter(1100);
    LevelUnloadCurrentZoneMsg request;
    request.mode = 1;
    fixture.Send(request);
    EXPECT_NE(fixture.Manager().GetCurrentZone(), nullptr);
    EXPECT_EQ(fixture.GameObjectDeletions(), 0);
    request.mode = 2;
    fixture.Send(request);
    EXPECT_EQ(fixture.Manager().GetCurrentZone(), nullptr);
    EXPECT_EQ(fixture.GameObjectDeletions(), 1);
    // Without a zone the request does nothing.
    fixture.Send(request);
    EXPECT_EQ(fixture.GameObjectDeletions(), 1);
}

TEST(LevelZoneEntryTest, TheEditorHearsOfTheLoadedZoneAndOfItsUnloading)
{
    ZoneRoadFixture fixture;
    fixture.SwitchOn();
    std::vector<std::u16string> lists;
    // Captures a local that is destroyed before the fixture, so the callback has to be cleared
    // before the test ends.
    fixture.editor->onSend = [&lists](BaseMessage& message)
    {
        if (message.msgID == LevelMsg7152::kID)
        {
            const auto& list = static_cast<LevelMsg7152&>(message);
            // Puts the kind in front of the text as a digit, so that one string checks both: kind
            // 2 gives a leading '2'.
            lists.push_back(std::u16string(1, static_cast<char16_t>(u'0' + list.kind)) + list.text);
        }
    };
    fixture.Enter(1100);
    EXPECT_EQ(CountLines(fixture.journal, "editor HandleZoneLoaded active=1"), 1);
    LevelZoneMsgCallMsg unload;
    // Operation 2 unloads the zone; 1 saves it, and the default, used by the new-zone test, makes
    // a new one.
    unload.operation = 2;
    fixture.Send(unload);
    EXPECT_EQ(fixture.Manager().GetCurrentZone(), nullptr);
    // The list is never cleared, so this also shows that entering the zone sent no such message.
    // Character 31 ends both the 'd' and the '_' field.
    EXPECT_THAT(lists, ElementsAre(std::u16string{u'2', u'd', 31, u'_', 31}));
    fixture.editor->onSend = nullptr;
}

TEST(LevelZoneEditorTest, ANewZoneReplacesTheOldOneWithTheDefaultTerrain)
{
    ZoneRoadFixture fixture;
    fixture.SwitchOn();
    std::optional<QMReplaceTerrainChunkMsg> terrain;
    // Copies just the checked fields while the message is still there to read. The optional stays
    // empty if no terrain message comes, and a later message would replace an earlier one.
    fixture.editor->onSend = [&terrain](BaseMessage& message)
    {
        if (message.msgID == QMReplaceTerrainChunkMsg::kID)
        {
            auto& sent = static_cast<QMReplaceTerrainChunkMsg&>(message);
            terrain.emplace();
            terrain->value2 = sent.value2;
            terrain->value3 = sent.value3;
            terrain->heightField.samplesPerRow = sent.heightField.samplesPerRow;
            terrain->heightField.rows = sent.heightField.rows;
            terrain->heightField.spacing = sent.heightField.spacing;
            terrain->chunkInfo.textureIDs = sent.chunkInfo.textureIDs;
            terrain->chunkInfo.colourMapSize = sent.chunkInfo.colourMapSize;
            terrain->chunkInfo.blendMapSize = sent.chunkInfo.blendMapSize;
        }
    };
    fixture.Enter(1100);
    fixture.journal.clear();
    // The operation keeps its default, which asks for a new zone. The name ends up as zone text 0.
    LevelZoneMsgCallMsg create;
    create.name = u"Fresh";
    create.secondText = u"second";
    fixture.Send(create);
    fixture.editor->onSend = nullptr;

    Zone* zone = fixture.Manager().GetCurrentZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetZoneText(0), u"Fresh");
    EXPECT_EQ(zone->GetCurrentSceneID(), 0u);
    EXPECT_EQ(fixture.GameObjectDeletions(), 1);
    EXPECT_EQ(CountLines(fixture.journal, "editor HandleNewZone active=1"), 1);
    ASSERT_TRUE(terrain.has_value());
    EXPECT_EQ(terrain->value2, 10);
    EXPECT_EQ(terrain->value3, 10);
    // 64 samples at a spacing of 3.2 leave 63 gaps, so the default chunk measures 201.6 from its
    // first to its last sample.
    EXPECT_EQ(terrain->heightField.samplesPerRow, 64u);
    EXPECT_EQ(terrain->heightField.rows, 64u);
    EXPECT_FLOAT_EQ(terrain->heightField.spacing, 3.2f);
    EXPECT_EQ(terrain->chunkInfo.textureIDs, (std::array<uint32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(terrain->chunkInfo.colourMapSize, 32u);
    EXPECT_EQ(terrain->chunkInfo.blendMapSize, 128u);
    // An editor's new zone is not a loaded one.
    LevelMsg7235 ids;
    fixture.Send(ids);
    // The loaded zone id stays at 1100 although that zone is gone, and the single object request
    // is still the one from entering it.
    EXPECT_EQ(ids.loadedZoneID.mapID, 1100);
    EXPECT_EQ(fixture.objects.size(), 1u);
}

// The save name maps\zones\Town.old loses its folders and gets the extension qvz. With the look-up
// it is also lower-cased and searched for in the zone rows; the id found goes into the save.
TEST(LevelZoneEditorTest, ASaveLooksTheZoneUpByItsLowerCasedFileName)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, std::u16string>> rows;
        bool lookUp;
        // The expected journal line ends with the save option, the zone id and the option number,
        // so "1 13 4" means option on, id 13, number 4.
        std::string saved;
        std::vector<std::u16string> chat;
    };
    // First case: no row matches and the largest id is 12, though not in the last row, so 13 is
    // proposed and the chat asks for a database entry. Second: row 9 carries a folder and does not
    // match, row 7 does whatever its letter case. Third: without the look-up the id is 0 and the
    // name keeps its capital, even though a row would match.
    const Case cases[] = {
        {"no match: one above the largest id",
         {{3, u"a.qvz"}, {12, u"b.qvz"}, {7, u"c.qvz"}},
         true,
         "editor SaveZone zone town.qvz 1 13 4",
         {u"Following Info needs to be entered into the Database.", u"New Zone Name : town.qvz ",
          u"New Zone ID : 13 "}},
        {"a match in another letter case",
         {{3, u"a.qvz"}, {9, u"Maps\\TOWN.qvz"}, {7, u"Town.QVZ"}},
         true,
         "editor SaveZone zone town.qvz 1 7 4",
         {}},
        {"no look-up", {{3, u"town.qvz"}}, false, "editor SaveZone zone Town.qvz 1 0 4", {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ZoneRoadFixture fixture;
        for (const auto& [zoneID, zoneName] : test.rows)
        {
            fixture.AddZoneRow(zoneID, zoneName);
        }
        fixture.SwitchOn();
        fixture.Enter(1100);
        fixture.journal.clear();
        LevelZoneMsgCallMsg save;
        save.operation = 1;
        save.name = u"maps\\zones\\Town.old";
        save.lookUpZoneID = test.lookUp;
        save.saveOption = true;
        save.saveOptionNumber = 4;
        fixture.Send(save);
        EXPECT_THAT(fixture.journal, ::testing::Contains("editor FillZoneScenes active=1"));
        EXPECT_THAT(fixture.journal, ::testing::Contains("editor FillZoneTransitions active=1"));
        EXPECT_THAT(fixture.journal, ::testing::Contains(test.saved));
        // Compared as a whole, so a matched or skipped look-up must leave the chat silent.
        EXPECT_EQ(fixture.editor->chatLines, test.chat);
    }
}

// Walks through the four outcomes of an arriving scene: a wanted one is filled and made current,
// an unwanted one only filled, an unknown one ignored, and an unknown one flagged as new is added.
TEST(LevelZoneSceneTest, ArrivingScenesAreAddedOrFilledAndSceneZeroBecomesCurrent)
{
    ZoneRoadFixture fixture;
    fixture.SwitchOn();
    fixture.Enter(1100, 0, 0, {0, 2});
    Zone& zone = *fixture.Manager().GetCurrentZone();

    LevelAddSceneToZoneMsg scene0;
    scene0.sceneID = 0;
    scene0.newScene = false;
    scene0.revision = 7;
    fixture.Send(scene0);
    // The test never sets the zone id; the manager writes the current zone's id into the message.
    EXPECT_EQ(scene0.zoneID.mapID, 1100);
    EXPECT_EQ(zone.GetCurrentSceneID(), 0u);
    EXPECT_TRUE(zone.GetScene(0)->IsWanted());
    EXPECT_EQ(zone.GetScene(0)->GetRevision(), 7);
    EXPECT_EQ(CountLines(fixture.journal, "editor RaiseCollectibleIdCounter active=1"), 1);

    // A scene the zone does not want is filled but not made current.
    LevelAddSceneToZoneMsg scene2;
    scene2.sceneID = 2;
    scene2.newScene = false;
    fixture.Send(scene2);
    EXPECT_EQ(zone.GetCurrentSceneID(), 0u);
    EXPECT_FALSE(zone.GetScene(2)->IsWanted());

    // An unknown scene is not made; a new scene is.
    LevelAddSceneToZoneMsg unknown;
    unknown.sceneID = 9;
    unknown.newScene = false;
    fixture.Send(unknown);
    EXPECT_EQ(zone.GetScene(9), nullptr);
    // The same message with only this flag changed, so the flag alone decides whether scene 9 is
    // made.
    unknown.newScene = true;
    fixture.Send(unknown);
    ASSERT_NE(zone.GetScene(9), nullptr);
}

TEST(LevelZoneSceneTest, PickingASceneSwapsTheCurrentOneAndPickingTheCurrentOneDoesNothing)
{
    ZoneRoadFixture fixture;
    fixture.Enter(1100, 0, 0, {0, 2});
    Zone& zone = *fixture.Manager().GetCurrentZone();
    // Puts the zone by hand into the state it has once scene 0 has arrived, since no scene message
    // is sent in this test.
    zone.SetCurrentScene(0);
    zone.GetScene(0)->SetWanted(true);

    LevelMsg7160 pick;
    pick.sceneID = 0;
    fixture.journal.clear();
    fixture.Send(pick);
    EXPECT_EQ(CountLines(fixture.journal, "send 14 14059"), 0);
    // The zone has no scene 5, so the pick is dropped like that of the current scene.
    pick.sceneID = 5;
    fixture.Send(pick);
    EXPECT_EQ(CountLines(fixture.journal, "send 14 14059"), 0);

    pick.sceneID = 2;
    fixture.Send(pick);
    EXPECT_EQ(zone.GetCurrentSceneID(), 2u);
    // The swap moves the wanted flag along with the current scene: the old one loses it, the new
    // one gains it.
    EXPECT_FALSE(zone.GetScene(0)->IsWanted());
    EXPECT_TRUE(zone.GetScene(2)->IsWanted());
    // The journal was cleared before the first pick, so this one line covers all three picks.
    EXPECT_EQ(CountLines(fixture.journal, "send 14 14059"), 1);
}

// A resource folder of its own as the current folder, with a trash beside it.
class LevelZoneDeleteTest : public ::testing::Test
{
protected:
    // The zone folder maps/x/ is relative, so the files are found through the current folder. That
    // folder belongs to the whole process, which is why the old one is noted first and restored in
    // the destructor, before folders is destroyed.
    LevelZoneDeleteTest() : oldFolder(fs::current_path()) { fs::current_path(folders.Resources()); }
    ~LevelZoneDeleteTest() override { fs::current_path(oldFolder); }

    fs::path Write(const fs::path& relative) { return folders.Write(relative); }
    std::vector<std::u16string> PostedErrors(ZoneRoadFixture& fixture)
    {
        // Runs a frame first, so that errors still waiting in a queue are counted too. The posted
        // list is not emptied here, so an empty result covers more than the last step.
        fixture.RunFrame();
        std::vector<std::u16string> titles;
        for (const auto& posted : fixture.editor->posted)
        {
            if (posted->msgID == QMDisplayErrorsMsg::kID)
            {
                titles.push_back(static_cast<QMDisplayErrorsMsg&>(*posted).title);
            }
        }
        return titles;
    }

    TrashFolders folders{"level_zone_delete", "x"};
    // Refers into folders, which must therefore stay declared before it.
    const fs::path& root = folders.root;
    fs::path oldFolder;
};

// The message names only the scene id. The scene file comes from the zone folder and the scene's
// file name, and the trigger file shares its stem: foo_2.lvl goes together with foo_2.qvtriggers.
TEST_F(LevelZoneDeleteTest, ASceneOfTheMapsFolderGoesToTheTrashWithItsTriggerFile)
{
    const fs::path scene = Write("maps/x/foo_2.lvl");
    const fs::path triggers = Write("maps/x/foo_2.qvtriggers");
    ZoneRoadFixture fixture;
    fixture.SwitchOn();
    fixture.Enter(1100, 0, 0, {0, 2});
    LevelMsg7155 remove;
    remove.sceneID = 2;
    fixture.Send(remove);
    EXPECT_FALSE(fs::exists(scene));
    EXPECT_FALSE(fs::exists(triggers));
    EXPECT_EQ(fixture.Manager().GetCurrentZone()->GetScene(2), nullptr);
    EXPECT_TRUE(PostedErrors(fixture).empty());

    // A scene whose files are gone already: the error box, and the scene still goes.
    ScenePtr missing = new Scene(fixture.table);
    missing->SetSceneID(3);
    missing->SetFileName("foo_3.lvl");
    fixture.Manager().GetCurrentZone()->AddScene(missing);
    remove.sceneID = 3;
    fixture.Send(remove);
    EXPECT_EQ(fixture.Manager().GetCurrentZone()->GetScene(3), nullptr);
    // Exactly one title, so the deletion of scene 2 before it posted none.
    EXPECT_THAT(PostedErrors(fixture), ElementsAre(u"Couldn't delete scene"));
}

// Three refusals that leave the disk alone: the global scene 0, a trigger file that links out of
// the maps folder, and a zone folder that climbs out of it. Only scene 0 also stays in the zone.
TEST_F(LevelZoneDeleteTest, SceneZeroAndScenesReachingOutsideTheMapsFolderDeleteNothing)
{
    const fs::path outside = Write("x.lvl");
    const fs::path scene = Write("maps/x/foo_2.lvl");
    const fs::path elsewhere = Write("elsewhere.qvtriggers");
    // The link itself lies in the maps folder and only its target does not, so the place has to be
    // judged after following links.
    fs::create_symlink(elsewhere, root / "res" / "maps" / "x" / "foo_2.qvtriggers");
    const fs::path global = Write("maps/x/foo_0.lvl");

    ZoneRoadFixture fixture;
    fixture.SwitchOn();
    fixture.Enter(1100, 0, 0, {0, 1, 2});
    LevelMsg7155 remove;
    remove.sceneID = 0;
    fixture.Send(remove);
    EXPECT_NE(fixture.Manager().GetCurrentZone()->GetScene(0), nullptr);
    EXPECT_TRUE(fs::exists(global));

    // The trigger file is a link out of the maps folder: neither file goes, the scene does.
    remove.sceneID = 2;
    fixture.Send(remove);
    EXPECT_TRUE(fs::exists(scene));
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_EQ(fixture.Manager().GetCurrentZone()->GetScene(2), nullptr);

    // "maps\..\x.lvl" holds "\maps" yet lies outside it.
    LevelSetZoneFilePathMsg folder;
    // With this folder the file name x.lvl resolves to the x.lvl written above, beside the maps
    // folder.
    folder.zoneFilePath = u"maps\\..\\";
    fixture.Send(folder);
    ScenePtr escaping = new Scene(fixture.table);
    escaping->SetSceneID(4);
    escaping->SetFileName("x.lvl");
    fixture.Manager().GetCurrentZone()->AddScene(escaping);
    remove.sceneID = 4;
    fixture.Send(remove);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(fixture.Manager().GetCurrentZone()->GetScene(4), nullptr);
    // A refused deletion is silent, unlike one whose files are missing, which shows the error box.
    EXPECT_TRUE(PostedErrors(fixture).empty());
}

TEST_F(LevelZoneDeleteTest, DeletingTheZoneTrashesItsFilesOrShowsWhatItTried)
{
    const fs::path zoneFile = Write("maps/x/town.qvz");
    const fs::path terrain = Write("maps/x/town.raw");
    const fs::path scene0 = Write("maps/x/foo_0.lvl");
    const fs::path triggers = Write("maps/x/foo_0.qvtriggers");
    ZoneRoadFixture fixture;
    // The row names the zone file below the maps folder. The terrain that goes is town.raw, named
    // after this file, and not the foo.raw of the zone data.
    fixture.AddZoneRow(1100, u"x/town.qvz");
    fixture.SwitchOn();
    fixture.Enter(1100);
    // Posted, not sent, so the deletion happens only when the next frame runs.
    fixture.Post(std::make_unique<BaseMessage>(7167));
    fixture.RunFrame();
    for (const fs::path& path : {zoneFile, terrain, scene0, triggers})
    {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    // Only the files go; the zone stays loaded, which lets the second deletion below start from
    // the same zone.
    EXPECT_NE(fixture.Manager().GetCurrentZone(), nullptr);
    EXPECT_TRUE(PostedErrors(fixture).empty());

    // Everything is gone now: the second deletion fails and says so.
    fixture.Post(std::make_unique<BaseMessage>(7167));
    fixture.RunFrame();
    const std::vector<std::u16string> titles = PostedErrors(fixture);
    ASSERT_THAT(titles, ElementsAre(u"Couldn't delete zone"));
    // Takes the last posted message, so the error box has to be the newest one.
    const auto& box = static_cast<QMDisplayErrorsMsg&>(*fixture.editor->posted.back());
    EXPECT_THAT(
        std::string(box.text.begin(), box.text.end()),
        ::testing::StartsWith("This could be because one or more of the files associated with the zone "
                              "is missing.  Perhaps they were already deleted?\nWe tried to delete the "
                              "following files:\n\n"));
    // The box lists the files it tried, including those already gone, each on its own line.
    EXPECT_NE(box.text.find(u"town.raw\n"), std::u16string::npos);
}
} // namespace
