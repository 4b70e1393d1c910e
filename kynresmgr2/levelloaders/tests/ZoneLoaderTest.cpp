#include "kynlevelloaders/ZoneLoader.h"
#include "ZoneFileBuilder.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/Scene.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Two scenes and one transition, each in the layout the version stores.
ZoneFileBuilder TwoSceneZone(uint32_t version)
{
    ZoneFileBuilder zone;
    zone.version = version;
    zone.scenes = {{"test.lvl", 0, ""}, {"test_3_big_hill.lvl", 3, "big hill"}};
    ZoneFileBuilder::Transition transition;
    transition.name = "gate";
    transition.width = 12.0f;
    if (version >= 34)
        transition.points = {{0, 0, 0, 0}, {3, 1, 0, 0}, {3, 2, 0, 0}, {3, 3, 0, 0}, {3, 4, 0, 0}};
    else
        transition.points = {{0, 0, 0, 0}, {3, 8, 4, -4}};
    zone.transitions = {transition};
    zone.pathSection = {1, 0, 0, 0, 0, 0, 0, 0};
    return zone;
}

ZoneLoader::Contents Read(const std::vector<uint8_t>& bytes, bool expectOk = true)
{
    ZoneLoader::Contents contents;
    EXPECT_EQ(ZoneLoader::ReadZoneFile(bytes.data(), bytes.size(), contents, u"test.qvz"), expectOk);
    return contents;
}
} // namespace

// What each version stores and what an older one reads as in its place.
TEST(ZoneLoader, EveryVersionReadsItsFieldsAndTheDefaultsOfTheFieldsItLacks)
{
    struct Case
    {
        uint32_t version;
        uint32_t revision;
        bool namesFromTable;
        bool sceneNames; // file name, id and display name stored
        bool zoneTexts;
        bool transitions;
        bool paths;
    };
    const Case cases[] = {
        {12, 0, true, false, false, false, false}, {20, 0, true, false, false, false, false},
        {29, 0, true, false, false, false, false}, {30, 0, false, false, false, false, false},
        {31, 0, false, false, true, false, false}, {32, 0, false, false, true, true, false},
        {33, 0, false, true, true, true, false},   {34, 0, false, true, true, true, false},
        {35, 0, false, true, true, true, true},    {36, 7, false, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        const ZoneLoader::Contents zone = Read(TwoSceneZone(c.version).Build());
        EXPECT_EQ(zone.version, c.version);
        EXPECT_EQ(zone.revision, c.revision);
        EXPECT_EQ(zone.mapID, 1200u);
        EXPECT_EQ(zone.sceneNamesFromTable, c.namesFromTable);
        ASSERT_EQ(zone.scenes.size(), 2u);
        if (c.namesFromTable)
        {
            EXPECT_EQ(zone.scenes[1].sceneID, 3u);
            EXPECT_TRUE(zone.scenes[1].fileName.empty());
        }
        else if (c.sceneNames)
        {
            EXPECT_EQ(zone.scenes[1].fileName, u"test_3_big_hill.lvl");
            EXPECT_EQ(zone.scenes[1].sceneID, 3u);
            EXPECT_EQ(zone.scenes[1].sceneName, u"big hill");
        }
        else
        {
            // Only the file name: the id is the record's place in the list.
            EXPECT_EQ(zone.scenes[1].fileName, u"test_3_big_hill.lvl");
            EXPECT_EQ(zone.scenes[1].sceneID, 1u);
            EXPECT_TRUE(zone.scenes[1].sceneName.empty());
        }
        EXPECT_EQ(zone.terrainFileName, u"test.raw");
        EXPECT_EQ(zone.zoneText1, c.zoneTexts ? u"Test Zone" : u"");
        EXPECT_EQ(zone.zoneText2, c.zoneTexts ? u"Second" : u"");
        EXPECT_EQ(zone.transitions.size(), c.transitions ? 1u : 0u);
        EXPECT_EQ(zone.pathData.size(), c.paths ? 8u : 0u);
    }
}

TEST(ZoneLoader, TwoPointTransitionsBecomeFiveEvenlySpreadWithTheFarSceneFromPointOne)
{
    for (uint32_t version : {32u, 33u})
    {
        SCOPED_TRACE(version);
        const ZoneLoader::Contents zone = Read(TwoSceneZone(version).Build());
        ASSERT_EQ(zone.transitions.size(), 1u);
        const ZoneTransition& transition = zone.transitions[0];
        EXPECT_EQ(transition.name, u"gate");
        EXPECT_EQ(transition.width, 12.0f);
        const float expected[5][3] = {{0, 0, 0}, {2, 1, -1}, {4, 2, -2}, {6, 3, -3}, {8, 4, -4}};
        for (size_t point = 0; point < 5; ++point)
        {
            EXPECT_EQ(transition.points[point].x, expected[point][0]) << point;
            EXPECT_EQ(transition.points[point].y, expected[point][1]) << point;
            EXPECT_EQ(transition.points[point].z, expected[point][2]) << point;
            EXPECT_EQ(transition.sceneIDs[point], point == 0 ? 0u : 3u) << point;
        }
    }
    const ZoneLoader::Contents five = Read(TwoSceneZone(34).Build());
    EXPECT_EQ(five.transitions[0].points[2].x, 2.0f);
}

TEST(ZoneLoader, BytesAreWidenedOneCharacterEachAndLegacyRecordsAndThePathChunkAreKept)
{
    ZoneFileBuilder builder = TwoSceneZone(36);
    builder.zoneText1 = "Caf\xE9";
    builder.legacyRecords = 2;
    builder.pathSection = {1, 0, 0, 0, 0, 0, 0, 0, 0xAB};
    const ZoneLoader::Contents zone = Read(builder.Build());
    EXPECT_EQ(zone.zoneText1, std::u16string(u"Caf\u00E9"));
    ASSERT_EQ(zone.legacyRecords.size(), 2u);
    // The second record is 44 bytes of 1: its zone id reads as 0x01010101.
    EXPECT_EQ(zone.legacyRecords[1].zoneID, 0x01010101u);
    EXPECT_EQ(zone.pathData, builder.pathSection);
}

TEST(ZoneLoader, ANewerVersionAndACutFileAreRefusedWithALineNamingTheFile)
{
    KynLogCapture& log = KynLogCapture::Get();
    const ZoneLoader::Contents zone = Read(TwoSceneZone(37).Build(), false);
    EXPECT_TRUE(zone.scenes.empty());
    EXPECT_TRUE(log.Contains(u"Zone file test.qvz has version 37", 3));
    std::vector<uint8_t> cut = TwoSceneZone(36).Build();
    cut.resize(20);
    Read(cut, false);
    EXPECT_TRUE(log.Contains(u"Zone file test.qvz (version 36) is cut or damaged", 3));
}

// A zone read in part would be entered with scenes or terrain missing: every cut refuses the file.
TEST(ZoneLoader, EveryCutOfAFileOfEachVersionIsRefusedAndLeavesNothing)
{
    for (uint32_t version : {20u, 30u, 31u, 32u, 33u, 34u, 35u, 36u})
    {
        ZoneFileBuilder builder = TwoSceneZone(version);
        builder.legacyRecords = 1;
        const std::vector<uint8_t> bytes = builder.Build();
        for (size_t cut = 0; cut < bytes.size(); ++cut)
        {
            SCOPED_TRACE(testing::Message() << "version " << version << " cut at " << cut);
            // A copy of exactly the cut length, so that ASan sees any read past it.
            const std::vector<uint8_t> prefix(bytes.begin(),
                                              bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            const ZoneLoader::Contents zone = Read(prefix, false);
            EXPECT_TRUE(zone.scenes.empty());
            EXPECT_TRUE(zone.transitions.empty());
        }
    }
}

TEST(ZoneLoader, CountsAndSizesBeyondTheBytesLeftAreRefusedBeforeAnythingIsMade)
{
    struct Case
    {
        const char* what;
        size_t offset; // from the end of a version 36 file without transitions or paths
        uint32_t value;
    };
    ZoneFileBuilder builder = TwoSceneZone(36);
    builder.transitions.clear();
    builder.pathSection.clear();
    std::vector<uint8_t> base = builder.Build();
    // The file ends in the transition count (4 bytes) and the path section size (4 bytes).
    const Case cases[] = {{"huge transition count", 8, 0xFFFFFFFFu},
                          {"transition count one past the bytes", 8, 1},
                          {"huge path section", 4, 0xFFFFFFFFu},
                          {"path section one past the bytes", 4, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = base;
        for (size_t shift = 0; shift < 4; ++shift)
            bytes[bytes.size() - c.offset + shift] = static_cast<uint8_t>(c.value >> (8 * shift));
        Read(bytes, false);
    }
    // A scene count of 255 over two records' bytes.
    std::vector<uint8_t> scenes = base;
    scenes[12] = 255;
    Read(scenes, false);
}

// The zone data the level manager makes the zone from: the zone's folder and terrain path, the entry point,
// the scenes with their names, links on both ends of transitions between two scenes, and the boundaries.
TEST(ZoneLoader, ZoneDataNamesTheZonesFilesAndLinksTheEndScenesOfItsTransitions)
{
    ZoneFileBuilder builder = TwoSceneZone(36);
    builder.scenes.push_back({"test_5.lvl", 5, ""});
    builder.legacyRecords = 1;
    // Scene 3 to scene 5 links both; 0 to 3, 5 to 5 and 3 to an absent 9 link nothing.
    const auto between = [](uint64_t from, uint64_t to)
    {
        ZoneFileBuilder::Transition transition;
        transition.points = {{from, 0, 0, 0}, {to, 1, 0, 0}, {to, 2, 0, 0}, {to, 3, 0, 0}, {to, 4, 0, 0}};
        return transition;
    };
    builder.transitions = {between(3, 5), between(0, 3), between(5, 5), between(3, 9)};
    ZoneLoader::ZoneSetup setup;
    setup.zoneID = KynZoneID{1200, 2, 3};
    setup.zoneFilePath = "maps/test/test.qvz";
    setup.position = NiPoint3(1, 2, 3);
    const auto message = ZoneLoader::BuildZoneData(Read(builder.Build()), setup);
    EXPECT_EQ(message->zoneID.cloneID, 3u);
    const LevelZoneData& data = *message->zoneData;
    EXPECT_EQ(data.zoneFolder, u"maps/test/");
    EXPECT_EQ(data.terrainFilePath, "maps/test/test.raw");
    EXPECT_EQ(data.position, NiPoint3(1, 2, 3));
    EXPECT_TRUE(data.loadFlag);
    EXPECT_EQ(data.revision, 7);
    EXPECT_EQ(data.zoneText1, u"Test Zone");
    EXPECT_EQ(data.transitions.size(), 4u);
    EXPECT_EQ(data.pathData.size(), 8u);
    EXPECT_EQ(data.boundaries.size(), 1u);
    ASSERT_EQ(data.scenes.size(), 3u);
    const Scene& three = *data.scenes.at(3);
    EXPECT_EQ(three.GetName(0), "test_3_big_hill.lvl");
    EXPECT_EQ(three.GetName(1), "big hill");
    EXPECT_TRUE(three.LinksToScene(5));
    EXPECT_FALSE(three.LinksToScene(0));
    EXPECT_FALSE(three.LinksToScene(9));
    EXPECT_TRUE(data.scenes.at(5)->LinksToScene(3));
    EXPECT_FALSE(data.scenes.at(5)->LinksToScene(5));
    EXPECT_FALSE(data.scenes.at(0)->LinksToScene(3));

    // Zone files that store scene ids alone name their scenes from the scene table; an id of 0 is the file's
    // map.
    setup.zoneID = KynZoneID{};
    setup.sceneTableName = [](uint64_t sceneID)
    { return sceneID == 3 ? std::string("hill.lvl") : std::string(); };
    const auto old = ZoneLoader::BuildZoneData(Read(TwoSceneZone(29).Build()), setup);
    EXPECT_EQ(old->zoneID.mapID, 1200);
    const Scene& hill = *old->zoneData->scenes.at(3);
    EXPECT_EQ(hill.GetName(0), "hill.lvl");
    EXPECT_EQ(hill.GetName(1), "hill.lvl");
    EXPECT_EQ(hill.GetName(2), "hill.lvl");
    EXPECT_EQ(old->zoneData->scenes.at(0)->GetName(0), "");
}
