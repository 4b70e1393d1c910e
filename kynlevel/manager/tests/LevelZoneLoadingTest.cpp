// Entering a zone from its files, end to end: the resource manager's zone road (11002, the zone file read on
// its loading thread, the terrain and scene files after it, the hand-over on the main thread) into the level
// manager, its zone, scenes and terrain, with a local character standing in scene 0.
#include "SceneFileBuilder.h"
#include "TerrainFileBuilder.h"
#include "ZoneFileBuilder.h"
#include "ZoneTestSupport.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5009.h"
#include "kynlevel/TerrainManager.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrLoadZoneMsg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr KYNOBJID kControlObjectID = 0x3FFFFFFFFFFEull;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The resource manager with every object request it is sent kept (the main thread sends them all).
class RecordingResMgr : public KYNResMgr2Interface
{
public:
    using KYNResMgr2Interface::KYNResMgr2Interface;
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == ResMgrLoadObjectMsg::kID)
        {
            objects.push_back(*static_cast<ResMgrLoadObjectMsg*>(message));
        }
        return KYNResMgr2Interface::iSendMessage(message);
    }
    std::vector<ResMgrLoadObjectMsg> objects;
};

// A resource folder of its own holding one zone: two scenes, 2 x 2 chunks of 5 x 5 samples 2 apart, and
// scene 0's trigger file.
class ZoneLoadingFixture : public ZoneFixture
{
public:
    ZoneLoadingFixture() : ZoneFixture(false)
    {
        folder = fs::temp_directory_path() / ("zone-road-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        table.UnregisterInterface(&resmgr);
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.resourceFolder = folder.string();
        setup.versionsFolder = (folder / "versions").string() + "/";
        setup.gameData = [](const std::u16string& tableName, const std::u16string& keyColumn, int32_t key,
                            const std::u16string& column, std::string& value)
        {
            if (tableName != u"mapTextureResource" || keyColumn != u"id" || column != u"texturepath" ||
                key < 1)
                return false;
            value = "ground" + std::to_string(key) + ".dds";
            return true;
        };
        realResMgr = std::make_unique<RecordingResMgr>(setup);
        table.RegisterInterface(realResMgr.get());
        gameobj.answer = [this, base = gameobj.answer](BaseMessage& message)
        {
            if (message.msgID == KYNGetNewObjectIDMsg::kID)
            {
                static_cast<KYNGetNewObjectIDMsg&>(message).newID = ++nextLocalID;
                return true;
            }
            // The objects the loader makes are the game-object interface's; here the case holds them.
            if (message.msgID == GameMsgWrapperBase::kMessageID &&
                static_cast<GameMsgWrapperBase&>(message).GetGameMessage().messageID == AddObject::kID)
            {
                const bool answered = base(message);
                auto& add = static_cast<GameMsgWrapper<AddObject>&>(message);
                added.emplace_back(add.msg.object);
                add.msg.object = nullptr;
                return answered;
            }
            if (message.msgID == KYNMsg5009::kID)
            {
                highestIDs.push_back(static_cast<KYNMsg5009&>(message).highestID);
                return true;
            }
            return base(message);
        };
        AddZoneRow(1200, u"test\\zone.qvz");
        zoneRows[1200][u"ZoneTable"][u"zoneControlTemplate"].SetInt32(4321);
        // The player stands in chunk 0, whose scene map is all scene 0.
        Place(NiPoint3(1, 0, 1), NiPoint3(1, 0, 1));
        realResMgr->Startup();
    }
    std::vector<std::unique_ptr<KYNGameObject>> added;
    ~ZoneLoadingFixture()
    {
        for (std::unique_ptr<KYNGameObject>& object : added)
        {
            if (object)
                object->PrepareForDeletion();
        }
        added.clear();
        realResMgr->Shutdown();
        Manager().AdoptZone(nullptr);
        table.UnregisterInterface(realResMgr.get());
        fs::remove_all(folder);
    }

    void WriteZone()
    {
        ZoneFileBuilder zone;
        zone.mapID = 1200;
        zone.scenes = {{"zone.lvl", 0, ""}, {"zone_1_hill.lvl", 1, "hill"}};
        zone.terrainFileName = "zone.raw";
        WriteFile(folder / "maps/test/zone.qvz", zone.Build());

        TerrainFileBuilder terrain = TerrainFileBuilder::Grid(2, 2);
        for (TerrainFileBuilder::Chunk& chunk : terrain.chunks)
            chunk.sceneMap.assign(16, 0);
        WriteFile(folder / "maps/test/zone.raw", terrain.Build());

        SceneFileBuilder scene0;
        SceneFileBuilder::Object object;
        object.objectID = 100;
        object.templateID = 4567;
        scene0.objects = {object, object};
        scene0.objects[1].objectID = 101;
        scene0.sounds.resize(1);
        scene0.sounds[0].config = u"soundName=0:wind";
        WriteFile(folder / "maps/test/zone.lvl", scene0.Build());
        SceneFileBuilder scene1;
        object.objectID = 300;
        scene1.objects = {object};
        WriteFile(folder / "maps/test/zone_1_hill.lvl", scene1.Build());

        std::ofstream triggers(folder / "maps/test/zone.qvtriggers");
        triggers << "<triggers nextID=\"2\"><trigger id=\"1\" enabled=\"1\"><event id=\"OnHit\">"
                    "<command id=\"destroyObj\" target=\"self\" /></event></trigger></triggers>";
    }

    // The ids of the level messages of the road that reached the level interface, in order.
    std::vector<std::string> RoadMessages() const
    {
        std::vector<std::string> road;
        for (const std::string& line : journal)
            for (const char* id : {"7187", "7001", "7002", "7003", "7185"})
                if (line == std::string("send 8 ") + id)
                    road.push_back(id);
        return road;
    }

    // Frames until the loading thread is idle and nothing waits for the main thread; the main thread touches
    // what the loading thread reads only while it waits.
    void RunUntilLoaded()
    {
        for (int frame = 0; frame < 50; ++frame)
        {
            ASSERT_TRUE(realResMgr->WaitUntilIdle(10000));
            realResMgr->Run(0, 0.0f);
            RunFrame();
        }
    }

    fs::path folder;
    std::unique_ptr<RecordingResMgr> realResMgr;
    KYNOBJID nextLocalID = 5000;
    std::vector<KYNOBJID> highestIDs;
};
} // namespace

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

// The sample zone shipped in the resource folder, as the local test server orders it (zone 1000, whose
// "ZoneTable" row names it), comes up with all its chunks and scenes.
TEST(LevelZoneLoading, TheShippedSampleZoneIsEntered)
{
    ZoneLoadingFixture fixture;
    fs::create_directories(fixture.folder / "maps");
    fs::copy(fs::path(KYN_SOURCE_DIR) / "res/maps/test", fixture.folder / "maps/test",
             fs::copy_options::recursive);
    fixture.AddZoneRow(1000, u"test\\test_zone.qvz");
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
