#pragma once

// The zone road end to end: a resource manager of its own over a temporary resource folder beside the level
// interface of ZoneFixture, with the level files the readers' test-side builders make.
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

inline constexpr KYNOBJID kControlObjectID = 0x3FFFFFFFFFFEull;

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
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
        folder = std::filesystem::temp_directory_path() / ("zone-road-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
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
        std::filesystem::remove_all(folder);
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

    // The sample zone shipped in the source tree's resource folder, under its "ZoneTable" row 1000.
    void ShipSampleZone()
    {
        std::filesystem::create_directories(folder / "maps");
        std::filesystem::copy(std::filesystem::path(KYN_SOURCE_DIR) / "res/maps/test", folder / "maps/test",
                              std::filesystem::copy_options::recursive);
        AddZoneRow(1000, u"test\\test_zone.qvz");
    }

    // One frame once the loading thread is idle and nothing waits for the main thread; the main thread
    // touches what the loading thread reads only while it waits.
    void LoadingFrame()
    {
        ASSERT_TRUE(realResMgr->WaitUntilIdle(10000));
        realResMgr->Run(0, 0.0f);
        RunFrame();
    }
    void RunUntilLoaded()
    {
        for (int frame = 0; frame < 50; ++frame)
        {
            LoadingFrame();
        }
    }

    std::filesystem::path folder;
    std::unique_ptr<RecordingResMgr> realResMgr;
    KYNOBJID nextLocalID = 5000;
    std::vector<KYNOBJID> highestIDs;
    std::vector<std::unique_ptr<KYNGameObject>> added;
};
