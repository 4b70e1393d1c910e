// Entering a zone from its files, end to end: the resource manager's zone road (11002, the zone file read on
// its loading thread, the terrain and scene files after it, the hand-over on the main thread) into the level
// manager, its zone, scenes and terrain, with a local character standing in scene 0.
#include "ZoneLoadingSupport.h"

#include "kynutil/testing/KynLogTexts.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(LevelZoneLoading, AZoneIsEnteredFromItsZoneSceneAndTerrainFiles)
{
    ZoneLoadingFixture fixture;
    fixture.WriteZone();
    ResMgrLoadZoneMsg load;
    load.zoneID = KynZoneID{1200, 2, 3};
    ASSERT_TRUE(fixture.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE));
    fixture.RunUntilLoaded();

    EXPECT_EQ(fixture.RoadMessages(),
              (std::vector<std::string>{"7187", "7001", "7002", "7002", "7002", "7002", "7003", "7003",
                                        "7003", "7003", "7185", "7185"}));
    Zone* zone = fixture.Manager().GetCurrentZone();
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->GetScenes().size(), 2u);
    EXPECT_EQ(zone->GetScene(1)->GetName(1), "hill");
    EXPECT_EQ(zone->GetZoneFolder(), u"maps/test\\");

    // The zone control object of the row's template, its level id packing map, instance and clone.
    const auto control =
        std::find_if(fixture.realResMgr->objects.begin(), fixture.realResMgr->objects.end(),
                     [](const ResMgrLoadObjectMsg& request) { return request.objectID == kControlObjectID; });
    ASSERT_NE(control, fixture.realResMgr->objects.end());
    EXPECT_EQ(control->templateID, 4321);
    EXPECT_EQ(control->configData.GetInt64(u"levelid"), 1200 + 2 * 65536LL + 3 * 4294967296LL);
    EXPECT_EQ(CountLines(fixture.journal, "post 15 10000 0.9"), 1);

    // The terrain: complete once, heights at their samples.
    TerrainManager& terrain = fixture.Manager().GetTerrain();
    EXPECT_TRUE(terrain.IsComplete());
    EXPECT_EQ(CountLines(fixture.journal, "send 8 7027"), 1);
    EXPECT_FLOAT_EQ(terrain.GetHeightAt(4.0f, 6.0f), TerrainFileBuilder::HeightAt(2, 3));
    EXPECT_FLOAT_EQ(terrain.GetHeightAt(8.0f + 2.0f, 8.0f + 4.0f), TerrainFileBuilder::HeightAt(1, 2));

    // Scene 0 is wanted and loaded: its objects queued for sliced creation, the zone told once, its
    // triggers in; the scene-id counter moved past each scene's highest id before its record.
    Scene& scene0 = *zone->GetScene(0);
    EXPECT_TRUE(scene0.IsWanted());
    int deferred = 0;
    for (const ResMgrLoadObjectMsg& request : fixture.realResMgr->objects)
        deferred += (request.objectID == 100 || request.objectID == 101) && request.stampRequest ? 1 : 0;
    EXPECT_EQ(deferred, 2);
    EXPECT_EQ(CountLines(fixture.journal, "send 10 8036"), 1);
    EXPECT_EQ(scene0.triggerSet->GetTriggers().size(), 1u);
    EXPECT_EQ(scene0.GetSoundObjects().size(), 1u);
    EXPECT_EQ(fixture.highestIDs, (std::vector<KYNOBJID>{101, 300}));
}

TEST(LevelZoneLoading, TheLoadedZoneIsNotLoadedAgainAndAMissingZoneFileEntersNothing)
{
    ZoneLoadingFixture fixture;
    fixture.WriteZone();
    ResMgrLoadZoneMsg load;
    load.zoneID = KynZoneID{1200, 0, 0};
    fixture.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    fixture.RunUntilLoaded();
    ASSERT_EQ(CountLines(fixture.journal, "send 8 7187"), 1);
    fixture.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    fixture.RunUntilLoaded();
    EXPECT_EQ(CountLines(fixture.journal, "send 8 7187"), 1);

    // By path: a file that is not there gives no zone data.
    ResMgrLoadZoneMsg missing;
    missing.path = "maps/test/none.qvz";
    missing.flag1 = true;
    fixture.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &missing, KYN_MSG_SITE);
    fixture.RunUntilLoaded();
    EXPECT_EQ(CountLines(fixture.journal, "send 8 7187"), 1);
}

// A scene whose file is missing is still reported loaded, empty and with its line, so that the road completes
// and the zone tells the server once; the other scene comes in whole.
TEST(LevelZoneLoading, AMissingSceneFileStillCompletesTheRoad)
{
    struct Case
    {
        const char* missing;
        uint64_t missingScene;
        KYNOBJID presentObject;
        const char16_t* line;
    };
    for (const Case& test :
         {Case{"zone.lvl", 0, 300,
               u"Scene 0 of zone 1200: nothing read from [maps/test\\zone.lvl]; the scene stays empty"},
          Case{"zone_1_hill.lvl", 1, 100,
               u"Scene 1 of zone 1200: nothing read from [maps/test\\zone_1_hill.lvl]; the scene stays "
               u"empty"}})
    {
        SCOPED_TRACE(test.missing);
        ZoneLoadingFixture fixture;
        fixture.WriteZone();
        std::filesystem::remove(fixture.folder / "maps/test" / test.missing);
        const size_t mark = KynLogTexts::Lines().size();
        ResMgrLoadZoneMsg load;
        load.zoneID = KynZoneID{1200, 0, 0};
        fixture.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
        fixture.RunUntilLoaded();

        EXPECT_EQ(CountLines(fixture.journal, "send 8 7185"), 2);
        EXPECT_EQ(CountLines(fixture.journal, "send 10 8036"), 1);
        EXPECT_TRUE(KynLogTexts::LoggedSince(mark, test.line));
        Zone* zone = fixture.Manager().GetCurrentZone();
        ASSERT_NE(zone, nullptr);
        ASSERT_EQ(zone->GetScenes().size(), 2u);
        EXPECT_TRUE(zone->GetScene(test.missingScene)->GetObjects().empty());
        EXPECT_EQ(zone->GetScene(1 - test.missingScene)->GetObjects().count(test.presentObject), 1u);
    }
}

// The sample zone shipped in the resource folder, as the local test server orders it (zone 1000, whose
// "ZoneTable" row names it), comes up with all its chunks and scenes.
TEST(LevelZoneLoading, TheShippedSampleZoneIsEntered)
{
    ZoneLoadingFixture fixture;
    fixture.ShipSampleZone();
    ResMgrLoadZoneMsg load;
    load.zoneID = KynZoneID{1000, 0, 0};
    fixture.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    fixture.RunUntilLoaded();
    Zone* zone = fixture.Manager().GetCurrentZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(fixture.Manager().GetTerrain().IsComplete());
    EXPECT_EQ(CountLines(fixture.journal, "send 8 7185"), static_cast<int>(zone->GetScenes().size()));
    EXPECT_EQ(CountLines(fixture.journal, "send 10 8036"), 1);
}
