// The zone: creation for the editor, the hand-over of a loaded zone, the scenes the local character needs
// each frame (scene map, transition bands, environment of linked scenes), file names and the read-only
// notice.
#include "ZoneTestSupport.h"

#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelMsg7169.h"
#include "kynlevel/LevelSetScenePropertiesMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynresmgr2/ResMgrMsg11003.h"
#include "kynui/UISendMessage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace
{
using ::testing::ElementsAre;

// Keeps the order and the repeats of the lines it lets through, so an empty result proves that the
// journal held nothing but the dropped lines, however often those occurred.
std::vector<std::string> Without(const Journal& journal, const std::vector<std::string>& dropped)
{
    std::vector<std::string> kept;
    for (const std::string& line : journal)
    {
        if (std::find(dropped.begin(), dropped.end(), line) == dropped.end())
        {
            kept.push_back(line);
        }
    }
    return kept;
}

// The new id is one above the highest row, not the first gap: rows 1000 and 1200 give 1201, not
// 1001. With no rows at all the first zone gets 0, which the second half checks with a fixture of
// its own.
TEST(ZoneCreateTest, TheNewZoneTakesTheNextFreeZoneIDAndHoldsSceneZeroAsCurrent)
{
    ZoneFixture fixture;
    fixture.AddZoneRow(1000, u"a.qvz");
    fixture.AddZoneRow(1200, u"b.qvz");
    fixture.SwitchOn();
    std::optional<std::pair<int32_t, std::u16string>> sceneList;
    // The handler sees messages of several kinds, so the id has to be compared before the cast. It
    // copies kind and text out because the message need not outlive the send.
    fixture.editor->onSend = [&sceneList](BaseMessage& message)
    {
        if (message.msgID == LevelMsg7152::kID)
        {
            const auto& list = static_cast<LevelMsg7152&>(message);
            sceneList.emplace(list.kind, list.text);
        }
    };
    Zone zone(fixture.table, FakeLevelFiles::Checks());
    zone.Create(u"New Zone", u"second");
    EXPECT_EQ(zone.GetZoneID().mapID, 1201);
    EXPECT_EQ(zone.GetZoneID().instanceID, 0);
    EXPECT_EQ(zone.GetZoneID().cloneID, 0u);
    ASSERT_EQ(zone.GetScenes().size(), 1u);
    EXPECT_NE(zone.GetScene(0), nullptr);
    EXPECT_EQ(zone.GetCurrentSceneID(), 0u);
    EXPECT_EQ(zone.GetZoneText(0), u"New Zone");
    EXPECT_EQ(zone.GetZoneText(1), u"second");
    // The scene manager hears of the new zone through the level interface.
    ASSERT_FALSE(fixture.editor->sentIDs.empty());
    // Looking at the last id rather than searching the list also pins the order: nothing may go to
    // the editor after the scene list.
    EXPECT_EQ(fixture.editor->sentIDs.back(), LevelMsg7152::kID);
    ASSERT_TRUE(sceneList.has_value());
    EXPECT_EQ(sceneList->first, 1);
    EXPECT_EQ(sceneList->second, (std::u16string{u'f', 31, u'_', 31}));

    // The handler holds a reference to sceneList, which is destroyed before the fixture. Dropping
    // the handler here keeps messages sent during teardown from writing into a dead local.
    fixture.editor->onSend = nullptr;
    ZoneFixture empty;
    Zone first(empty.table, FakeLevelFiles::Checks());
    first.Create(u"First", u"");
    EXPECT_EQ(first.GetZoneID().mapID, 0);
}

TEST(ZoneDataTest, EveryScenesFileIsAskedForInSceneIDOrderWithTheJoinedNarrowPath)
{
    // Declared ahead of the fixture so that it outlives the handler that refers to it.
    std::vector<ResMgrMsg11003> requests;
    ZoneFixture fixture;
    fixture.resmgr.answer = [&requests](BaseMessage& message)
    {
        if (message.msgID == ResMgrMsg11003::kID)
        {
            // Stored by value, since the checks run after MakeZone has returned and the sender's
            // message may be gone by then.
            requests.push_back(static_cast<ResMgrMsg11003&>(message));
        }
        return true;
    };
    // The ids are passed unsorted on purpose: asking in the order 0, 2, 5 can then not come from
    // the order of the call.
    Zone& zone = fixture.MakeZone({5, 0, 2});
    ASSERT_EQ(requests.size(), 3u);
    std::vector<uint64_t> order;
    for (const ResMgrMsg11003& request : requests)
    {
        order.push_back(request.sceneID);
        EXPECT_EQ(request.zoneID.mapID, 1100);
        // The path is the zone folder, which already ends in a slash, followed directly by the
        // file name: "maps/x/" and "foo_2.lvl" give "maps/x/foo_2.lvl".
        EXPECT_EQ(request.sceneFilePath, "maps/x/" + request.sceneFileName);
    }
    EXPECT_THAT(order, ElementsAre(0u, 2u, 5u));
    EXPECT_EQ(requests[1].sceneFileName, "foo_2.lvl");
    EXPECT_EQ(zone.GetTerrainFilePath(), "maps/x/Foo.raw");
}

// Hands data to the same zone twice. The second hand-over shows that paths are replaced even by
// nothing, while a revision is replaced only by one that carries a value.
TEST(ZoneDataTest, ThePathsChunkFillsThePathManagerAndARevisionOfNoValueIsNotTaken)
{
    ZoneFixture fixture(false);
    // The path is relative, so the test has to be started from a directory whose sibling is the
    // fuzz folder; the assertion after it stops the test before an unread file could pass for an
    // empty chunk.
    std::ifstream file("../fuzz/path-chunk-corpus/five-records.bin", std::ios::binary);
    ASSERT_TRUE(file);
    auto message = std::make_unique<LevelSetZoneDataMsg>();
    message->zoneData = std::make_unique<LevelZoneData>();
    // Stream buffer iterators copy the bytes as they are. Formatted reading would skip those that
    // look like white space and shift the records.
    message->zoneData->pathData.assign(std::istreambuf_iterator<char>(file),
                                       std::istreambuf_iterator<char>());
    message->zoneData->revision = 9;
    Zone zone(fixture.table, FakeLevelFiles::Checks());
    zone.SetZoneData(*message);
    EXPECT_EQ(zone.GetPathManager().GetPathCount(), 5u);
    EXPECT_EQ(zone.GetRevision(), 9);

    // A zone file without paths or revision leaves the paths empty and the revision as it was.
    auto bare = std::make_unique<LevelSetZoneDataMsg>();
    bare->zoneData = std::make_unique<LevelZoneData>();
    zone.SetZoneData(*bare);
    EXPECT_EQ(zone.GetPathManager().GetPathCount(), 0u);
    EXPECT_EQ(zone.GetRevision(), 9);
}

// The message carries neither a spawn point nor editor points, and what the scene holds of these
// has to survive, while the name, the objects and the sky dome it does carry are taken over.
TEST(ZoneDataTest, ShortScenePropertiesKeepTheScenesSpawnPointAndEditorPoints)
{
    ZoneFixture fixture(false);
    Zone& zone = fixture.MakeZone({0, 4});
    Scene& scene = *zone.GetScene(4);
    // Values are set by hand before the message arrives, so that keeping them can be told apart
    // from resetting them to defaults.
    scene.spawnPosition = NiPoint3(1, 2, 3);
    scene.SetEditorPoints({NiPoint3(4, 5, 6)});
    LevelSetScenePropertiesMsg properties;
    properties.sceneID = 4;
    properties.sceneName = "Hall";
    properties.objects = {ObjectRequest(61, 10)};
    properties.skyDome = std::make_unique<LevelSetSkyDomeMsg>();
    zone.ReplaceSceneData(properties);
    EXPECT_EQ(scene.GetName(1), "Hall");
    EXPECT_EQ(scene.spawnPosition, NiPoint3(1, 2, 3));
    ASSERT_EQ(scene.GetEditorPoints().size(), 1u);
    EXPECT_NE(scene.FindObject(61), nullptr);
    EXPECT_NE(scene.GetSkyDome(), nullptr);
    // An unknown scene takes nothing.
    properties.sceneID = 8;
    zone.ReplaceSceneData(properties);
    EXPECT_EQ(zone.GetScene(8), nullptr);
}

// Scene 9 does not exist in this zone: renaming it adds no entry, and making it current leaves
// scene 7 current. Removing the current scene leaves the zone with no current scene instead of
// falling back to scene 0.
TEST(ZoneSceneListTest, ScenesAreListedRenamedAndMadeCurrentOnlyWhenTheyExist)
{
    ZoneFixture fixture(false);
    Zone& zone = fixture.MakeZone({0, 7});
    zone.RenameScenes({{7, u"Tower"}, {9, u"Nowhere"}});
    Zone::SceneList list;
    zone.ListScenes(list);
    // Scene 0 was never named and is still listed, with an empty name.
    EXPECT_EQ(list, (Zone::SceneList{{u"", 0}, {u"Tower", 7}}));
    zone.SetCurrentScene(7);
    zone.SetCurrentScene(9);
    EXPECT_EQ(zone.GetCurrentSceneID(), 7u);
    zone.RemoveScene(7);
    EXPECT_EQ(zone.GetCurrentScene(), nullptr);
    std::vector<std::u16string> files;
    zone.GetSceneFileNames(0, files);
    // The call for the removed scene 7 appends nothing, and what scene 0 put into the same vector
    // stays.
    zone.GetSceneFileNames(7, files);
    EXPECT_THAT(files, ElementsAre(u"maps/x/foo_0.lvl"));
}

// Transitions between scenes 2 and 5, all of width 2: along x and along z where the scene map says 255, a
// diagonal one there too, and one of no length where the scene map says 0.
std::vector<ZoneTransition> BandTransitions()
{
    // Lays the points out at equal steps from the start: the first transition runs through (2, 0,
    // 10), (4, 0, 10), (6, 0, 10) and so on. Bands are therefore probed near the third point, at x
    // 6 or z 54.
    auto make = [](NiPoint3 start, NiPoint3 step)
    {
        ZoneTransition transition;
        transition.width = 2.0f;
        for (size_t i = 0; i < ZoneTransition::kPointCount; ++i)
        {
            transition.points[i] = start + step * static_cast<float>(i);
        }
        // The ends are 2 and 5. The 9s between them name a scene that none of the zones here has,
        // so a point's own id must not add a scene.
        transition.sceneIDs = {2, 9, 9, 9, 5};
        return transition;
    };
    return {make({2, 0, 10}, {2, 0, 0}), make({90, 0, 50}, {0, 0, 2}), make({5, 0, 40}, {2, 0, 2}),
            make({25, 0, 25}, {0, 0, 0})};
}

// Starts at (9, 0, 44), the third point of the diagonal transition, and moves at right angles to
// it. The offset (s, -s) has length distance when s is distance / sqrt(2): for 1.9, s is about
// 1.34 and the place is about (10.34, 0, 42.66).
NiPoint3 DiagonalOffset(float distance)
{
    const float s = distance / std::sqrt(2.0f);
    return NiPoint3(9.0f + s, 0.0f, 44.0f - s);
}

// One case of the table test: where the ghost and the character stand, and the exact set of scenes
// that must be wanted afterwards. The text goes into the trace, so a failing case can be told from
// the others.
struct WantedRow
{
    const char* what;
    NiPoint3 ghost;
    NiPoint3 position;
    std::set<uint64_t> wanted;
};

// Along x the texel row is chosen and along z the column. x 50 is row 2 and z 25 is column 1, so
// the entry is 2 * 4 + 1 = 9, which holds 3.
const NiPoint3 kInScene3{50, 0, 25};
// Same row as above, but z 5 is nearest to column 0, entry 8, which holds 2.
const NiPoint3 kInScene2{50, 0, 5};

// Each row begins with all four scenes loaded, so that both halves of the rule show: wanted scenes
// stay and the others are unloaded. Scene 0 is in every expected set, wherever the character
// stands.
TEST(ZoneWantedScenesTest, EachFrameWantsTheScenesUnderTheCharacterAndUnloadsTheRest)
{
    // The band rows lie 0.1 to either side of the edge. A width of 2 reaches 2 units from the line
    // to each side: z 11.9 is 1.9 away from the line at z 10 and inside, z 12.1 is 2.1 away and
    // outside.
    const WantedRow rows[] = {
        {"scene index 3", kInScene3, kInScene3, {0, 3}},
        {"ghost and position in two scenes", kInScene3, kInScene2, {0, 2, 3}},
        {"band along x, just inside", {6, 0, 11.9f}, {6, 0, 11.9f}, {0, 2, 5}},
        {"band along x, just outside", {6, 0, 12.1f}, {6, 0, 12.1f}, {0}},
        {"band along z, just inside", {91.9f, 0, 54}, {91.9f, 0, 54}, {0, 2, 5}},
        {"band along z, just outside", {92.1f, 0, 54}, {92.1f, 0, 54}, {0}},
        {"diagonal band, just inside", DiagonalOffset(1.9f), DiagonalOffset(1.9f), {0, 2, 5}},
        {"diagonal band, just outside", DiagonalOffset(2.1f), DiagonalOffset(2.1f), {0}},
        {"index 0 in a band of no length", {26.9f, 0, 25}, {26.9f, 0, 25}, {0, 2, 5}},
        {"index 0 outside every band", {27.1f, 0, 25}, {27.1f, 0, 25}, {0}},
    };
    for (const WantedRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new fixture for each row keeps the marks and load states of the previous row out of
        // this one.
        ZoneFixture fixture(false);
        fixture.BuildTerrain();
        Zone& zone = fixture.MakeZone({0, 2, 3, 5}, BandTransitions());
        // First every scene: the ghost in a band of 2 and 5, the character in scene 3.
        fixture.Place({6, 0, 10}, kInScene3);
        fixture.RunFrame();
        // Without this check a row could pass although the scenes it expects to be unloaded had
        // never been loaded.
        ASSERT_EQ(fixture.WantedScenes(), (std::set<uint64_t>{0, 2, 3, 5}));

        fixture.Place(row.ghost, row.position);
        fixture.RunFrame();
        EXPECT_EQ(fixture.WantedScenes(), row.wanted);
        for (const auto& [sceneID, scene] : zone.GetScenes())
        {
            // The mark alone is not enough, the load state has to follow it within the same frame.
            // In the first row scenes 0 and 3 end loaded, 2 and 5 unloaded.
            EXPECT_EQ(scene->GetLoadState(), row.wanted.count(sceneID) ? Scene::kLoaded : Scene::kUnloaded)
                << "scene " << sceneID;
        }
    }
}

// The place lies 1 unit from the first transition, which runs from scene 2 to scene 5. The zone
// has no scene 2, so the band contributes 5 alone and the missing end is passed over.
TEST(ZoneWantedScenesTest, ABandAddsOnlyTheEndScenesTheZoneHas)
{
    ZoneFixture fixture(false);
    fixture.BuildTerrain();
    fixture.MakeZone({0, 3, 5}, BandTransitions());
    fixture.Place({6, 0, 11}, {6, 0, 11});
    fixture.RunFrame();
    EXPECT_EQ(fixture.WantedScenes(), (std::set<uint64_t>{0, 5}));
}

// The first frame does the loading. A second one from the same place may ask where the character
// is, but must not send anything that loads, unloads or updates a scene.
TEST(ZoneWantedScenesTest, AStandingPlayerCausesNoSceneWork)
{
    ZoneFixture fixture(false);
    fixture.BuildTerrain();
    Zone& zone = fixture.MakeZone({0, 2, 3});
    // Gives scene 3 an object, so that the first frame has a load to ask for and the quiet second
    // frame means something.
    zone.GetScene(3)->AddObjects({ObjectRequest(31, 10)}, {}, {});
    fixture.Place(kInScene3, kInScene3);
    fixture.RunFrame();
    ASSERT_EQ(CountLines(fixture.journal, "send 1 11004"), 1);
    // Separates the two frames: from here on the journal holds what the second one sends.
    fixture.journal.clear();
    fixture.RunFrame();
    // Only the character's place and the scenes there are asked.
    EXPECT_THAT(Without(fixture.journal, {"send 5 5004", "send 5 5003", "send 8 7163"}), ElementsAre());
    // The filter above would also hide repeats, so the number of these requests is pinned
    // separately.
    EXPECT_EQ(CountLines(fixture.journal, "send 8 7163"), 1);
}

// Two neighbours leave in the same frame and the environment is still sent once, not once per
// neighbour. A further frame without a change sends none.
TEST(ZoneWantedScenesTest, ALinkedSceneTakesItsEnvironmentBackOnceWhenItsNeighboursGo)
{
    ZoneFixture fixture(false);
    fixture.BuildTerrain();
    Zone& zone = fixture.MakeZone({0, 2, 3, 5}, BandTransitions());
    Scene& linked = *zone.GetScene(3);
    linked.AddTransitionLink({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, KynZoneID{}, 2, 2.0f);
    linked.AddTransitionLink({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, KynZoneID{}, 5, 2.0f);
    LevelAddSceneToZoneMsg content;
    content.sceneID = 3;
    // The linked scene needs light data of its own, or it would have no environment to take back.
    content.lightEnvironment = std::make_unique<LevelSetLightEnvDataMsg>();
    linked.SetSceneData(content);
    // The ghost brings in scenes 2 and 5 through the band, the character scene 3, so both
    // neighbours are present before they go.
    fixture.Place({6, 0, 10}, kInScene3);
    fixture.RunFrame();
    fixture.journal.clear();

    // With both places in scene 3 the band is left, and 2 and 5 drop out of the wanted set
    // together.
    fixture.Place(kInScene3, kInScene3);
    fixture.RunFrame();
    EXPECT_EQ(CountLines(fixture.journal, "send 8 7139"), 1);
    fixture.journal.clear();
    fixture.RunFrame();
    EXPECT_EQ(CountLines(fixture.journal, "send 8 7139"), 0);
}

TEST(ZoneWantedScenesTest, NoCharacterOrNoAnswerAboutThePlaceChangesNothing)
{
    ZoneFixture fixture(false);
    fixture.BuildTerrain();
    fixture.MakeZone({0, 3});
    // An id of 0 means that there is no local character. The frame then stops after that one
    // question and asks for no position.
    fixture.localCharacter = 0;
    fixture.Place(kInScene3, kInScene3);
    // Building the zone has written to the journal, and the exact list checked below is to cover
    // the frame alone.
    fixture.journal.clear();
    fixture.RunFrame();
    EXPECT_TRUE(fixture.WantedScenes().empty());
    EXPECT_THAT(fixture.journal, ElementsAre("send 5 5004"));

    // A zone the level manager does not hold gets no answer about a place outside every scene.
    ZoneFixture outside(false);
    Zone zone(outside.table, FakeLevelFiles::Checks());
    ScenePtr scene = new Scene(outside.table, FakeLevelFiles::Checks());
    scene->SetSceneID(0);
    zone.AddScene(scene);
    // Called on the zone itself, with one of the two places left null. Even scene 0, wanted
    // wherever a place is known, stays unmarked here.
    zone.UpdateZonePlayerPositions({1, 0, 1}, nullptr);
    EXPECT_FALSE(scene->IsWanted());
    EXPECT_EQ(scene->GetLoadState(), Scene::kUnloaded);
}

// The zone is filled first and the terrain completed afterwards, the reverse of the other tests
// here, because the completion is what has to set the marks. No frame is run and no character is
// placed.
TEST(ZoneWantedScenesTest, TheCompletedTerrainMarksTheScenesAtTheZonePosition)
{
    ZoneFixture fixture(false);
    Zone& zone = fixture.MakeZone({0, 2, 3});
    zone.GetScene(0)->SetWanted(false);
    // The entry position lies on scene 3's texels.
    auto data = std::make_unique<LevelSetZoneDataMsg>();
    data->zoneID.mapID = 1100;
    data->zoneData = std::make_unique<LevelZoneData>();
    data->zoneData->position = kInScene3;
    for (const uint64_t sceneID : {0u, 2u, 3u})
    {
        ScenePtr scene = new Scene(fixture.table, FakeLevelFiles::Checks());
        scene->SetSceneID(sceneID);
        data->zoneData->scenes[sceneID] = scene;
    }
    zone.SetZoneData(*data);
    fixture.BuildTerrain();
    // The entry position is the place found on scene 3's texels. Scene 0 is marked along with it
    // and scene 2 is not.
    EXPECT_EQ(fixture.WantedScenes(), (std::set<uint64_t>{0, 3}));
    // Marking starts no load: the content arriving does.
    EXPECT_EQ(zone.GetScene(3)->GetLoadState(), Scene::kUnloaded);
}

// Covers three sources of the names: the terrain file alone, a table row that takes precedence
// over it, and a zone without data, which yields none.
TEST(ZoneFileNamesTest, WithoutARowTheTerrainFileNamesTheZoneFile)
{
    ZoneFixture fixture(false);
    Zone& zone = fixture.MakeZone({0, 3});
    // Trigger files are listed only when they exist. Scene 0 has no such file, so one name comes
    // back for two scenes.
    FakeLevelFiles::Existing().insert(u"maps\\x\\foo_3.qvtriggers");
    LevelGetZoneFileNamesMsg names;
    ASSERT_TRUE(fixture.Send(names));
    EXPECT_EQ(names.zoneFileName, u"maps/x/Foo.qvz");
    EXPECT_EQ(names.terrainFileName, u"maps/x/Foo.raw");
    EXPECT_THAT(names.sceneFileNames, ElementsAre(u"maps/x/foo_0.lvl", u"maps/x/foo_3.lvl"));
    EXPECT_THAT(names.triggerFileNames, ElementsAre(u"maps\\x\\foo_3.qvtriggers"));

    // The row's name is put under "maps/", and its folder then replaces the zone's own for the
    // scenes as well: "Cave\Deep.qvz" gives "maps/Cave\foo_0.lvl". The backslash from the row is
    // kept.
    fixture.AddZoneRow(1100, u"Cave\\Deep.qvz");
    LevelGetZoneFileNamesMsg row;
    ASSERT_TRUE(zone.GetAllFileNames(row));
    EXPECT_EQ(row.zoneFileName, u"maps/Cave\\Deep.qvz");
    EXPECT_EQ(row.terrainFileName, u"maps/Cave\\Deep.raw");
    EXPECT_THAT(row.sceneFileNames, ElementsAre(u"maps/Cave\\foo_0.lvl", u"maps/Cave\\foo_3.lvl"));

    Zone bare(fixture.table, FakeLevelFiles::Checks());
    LevelGetZoneFileNamesMsg untouched;
    untouched.zoneFileName = u"kept";
    // A failed call must leave the message as it was, which is why a name is filled in beforehand.
    EXPECT_FALSE(bare.GetAllFileNames(untouched));
    EXPECT_EQ(untouched.zoneFileName, u"kept");
}

// The zone's asset report: a block per scene in scene order, a spawner counted as the template it spawns, and
// the chat line only once the file is written.
TEST(ZoneAssetReportTest, EachSceneIsReportedAndOnlyAWrittenReportIsAnnounced)
{
    ZoneFixture fixture(false);
    Zone& zone = fixture.MakeZone({3, 0});
    // With its configuration naming template 10, the spawner counts as a second instance of the
    // template that object 31 uses. That is why the totals show one unique template and two
    // instances.
    auto spawner = ObjectRequest(32, Scene::kSpawnerTemplate);
    spawner->configData.SetInt32(u"spawntemplate", 10);
    zone.GetScene(3)->AddObjects({ObjectRequest(31, 10), spawner}, {}, {});
    // The process id in the name keeps test runs going on at the same time from writing to the
    // same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zone-report-" + std::to_string(::getpid()) + ".csv"))
            .string();
    std::vector<std::u16string> chat;
    fixture.ui.answer = [&chat](BaseMessage& message)
    {
        if (message.msgID == UISendMessage::kID)
        {
            chat.push_back(static_cast<UISendMessage&>(message).args.FindMember("chatVal")->GetStringW());
        }
        return true;
    };

    auto report = std::make_unique<LevelMsg7169>();
    // The folder does not exist, so the report cannot be written and no chat line may follow.
    report->reportFileName = u"no-such-folder/report.csv";
    fixture.Post(std::move(report));
    fixture.RunFrame();
    EXPECT_TRUE(chat.empty());

    report = std::make_unique<LevelMsg7169>();
    // Widening character by character is right for plain ASCII paths, which is what the name built
    // above adds.
    report->reportFileName = std::u16string(path.begin(), path.end());
    fixture.Post(std::move(report));
    fixture.RunFrame();
    EXPECT_EQ(chat, (std::vector<std::u16string>{u"Saved " + std::u16string(path.begin(), path.end())}));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator stop the compiler from reading the line as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    const size_t scene0 = text.find("Scene:,\r\n");
    // Scene 0 is empty and has no instance count to print, so the text searched for ends after the
    // word Totals. In scene 3's row the 2 follows it.
    const size_t totals0 = text.find("0 unique templates,Totals,");
    const size_t totals3 = text.find("1 unique templates,Totals,2,");
    EXPECT_NE(scene0, std::string::npos);
    EXPECT_LT(scene0, totals0);
    EXPECT_LT(totals0, totals3);
    // A search that finds nothing returns the largest size value, which would satisfy the
    // less-than comparison above. Hence the separate check.
    EXPECT_NE(totals3, std::string::npos);
}

// The pointers lead into messages the editor owns, so they hold only as long as those stay in its
// posted list. The list is not emptied here, and counts taken later include the earlier notices.
std::vector<const QMDisplayErrorsMsg*> ErrorsShown(const RecordingQMManager& editor)
{
    std::vector<const QMDisplayErrorsMsg*> shown;
    for (const auto& message : editor.posted)
    {
        if (message->msgID == QMDisplayErrorsMsg::kID)
        {
            shown.push_back(static_cast<const QMDisplayErrorsMsg*>(message.get()));
        }
    }
    return shown;
}

// The notice belongs to the change from unmodified to modified: setting the flag twice shows it
// once, and clearing and setting it again shows it a second time. The zone becomes modified in
// spite of the write protection.
TEST(ZoneReadOnlyTest, AWriteProtectedZoneFileIsShownOncePerChangeToModified)
{
    ZoneFixture fixture;
    fixture.SwitchOn();
    Zone& zone = fixture.MakeZone({0});
    // The file answers compare paths as exact text, so this has to be spelled just as the zone
    // asks for it, absolute and with backslashes.
    const std::u16string path = MakeLevelPathAbsolute(u"maps\\x\\Foo.qvz");
    FakeLevelFiles::Existing().insert(path);
    FakeLevelFiles::Protected().insert(path);
    zone.SetModified(true);
    zone.SetModified(true);
    fixture.RunFrame();
    auto shown = ErrorsShown(*fixture.editor);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title, u"Read-Only Zone");
    EXPECT_EQ(shown[0]->text,
              u"The file that contains the zone you are modifying is read-only.  You should check it "
              u"out from Perforce before continuing.  The file in question is:\n\n" +
                  path);
    EXPECT_TRUE(zone.IsModified());
    zone.SetModified(false);
    zone.SetModified(true);
    fixture.RunFrame();
    EXPECT_EQ(ErrorsShown(*fixture.editor).size(), 2u);

    // A writable file tells nothing.
    FakeLevelFiles::Protected().clear();
    zone.SetModified(false);
    zone.SetModified(true);
    fixture.RunFrame();
    EXPECT_EQ(ErrorsShown(*fixture.editor).size(), 2u);
}
} // namespace
