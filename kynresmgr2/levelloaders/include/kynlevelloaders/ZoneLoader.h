#pragma once

#include "gamemessages/KynZoneID.h"
#include "kynlevel/ZoneTransition.h"
#include "platform/engine/NiPoint3.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BoundedReader;
class KYNInterfaceTable;
class LevelSetZoneDataMsg;

// Reads a zone file (".qvz") of any version up to the newest into what the zone needs: its scenes, the
// records that bound it, its terrain file, its transitions and its paths chunk. A cut or inconsistent file
// is refused whole, so a zone is never entered half read.
class ZoneLoader
{
public:
    static constexpr uint32_t kNewestVersion = 36;
    // Older files carry the fields of this version and nothing earlier is told apart.
    static constexpr uint32_t kOldestVersion = 20;

    // One scene record. From version 29 and older only the id is stored: the names come from the scene
    // table, and sceneNamesFromTable says so.
    struct SceneEntry
    {
        std::u16string fileName;
        uint64_t sceneID = 0;
        std::u16string sceneName;
    };

    // A record older zones used to bound themselves; kept as the zone's boundary records.
    struct LegacyRecord
    {
        NiPoint3 first;
        NiPoint3 second;
        // Map id in the low 16 bits, instance in the high 16.
        uint32_t zoneID = 0;
        uint32_t value = 0;
        NiPoint3 third;
    };

    struct Contents
    {
        // As stored (a version below the oldest reads as the oldest).
        uint32_t version = 0;
        uint32_t revision = 0;
        uint32_t mapID = 0;
        std::vector<SceneEntry> scenes;
        bool sceneNamesFromTable = false;
        std::vector<LegacyRecord> legacyRecords;
        std::u16string terrainFileName;
        std::u16string zoneText1;
        std::u16string zoneText2;
        // Always five points; two-point transitions of older files are spread out.
        std::vector<ZoneTransition> transitions;
        // The paths chunk (its version, count and records) as bytes, for the path manager to read.
        std::vector<uint8_t> pathData;
    };

    // False (and one log line naming the file) when the file is cut, inconsistent or newer than this reader.
    static bool ReadZoneFile(const uint8_t* data, size_t size, Contents& contents,
                             const std::u16string& fileName = std::u16string());

    // What the zone data needs beyond the file.
    struct ZoneSetup
    {
        // The zone asked for; an id of 0 takes the file's map id.
        KynZoneID zoneID;
        // The zone file's path below the resource folder; its folder is the zone's folder.
        std::string zoneFilePath;
        // Where the player enters the zone.
        NiPoint3 position;
        // The "sceneName" of a "SceneTable" row, for files that store scene ids alone; empty without a row.
        std::function<std::string(uint64_t sceneID)> sceneTableName;
        // The table the scenes send through.
        KYNInterfaceTable* table = nullptr;
    };
    // The zone data message: the zone's folder and terrain path, its scenes (each with its id and names, and
    // a link on both end scenes of every transition between two different scenes of the zone other than
    // scene 0), the boundary records, the paths chunk and the revision; every scene reads its trigger file.
    static std::unique_ptr<LevelSetZoneDataMsg> BuildZoneData(Contents&& contents, const ZoneSetup& setup);
    // The folder part of a path, up to and including its last "/" or "\"; empty without one.
    static std::string FolderOf(const std::string& path);

private:
    static bool ReadScenes(BoundedReader& reader, uint32_t version, Contents& contents);
    static bool ReadLegacyRecords(BoundedReader& reader, Contents& contents);
    static bool ReadTransitions(BoundedReader& reader, uint32_t version, Contents& contents);
    static bool ReadPathSection(BoundedReader& reader, Contents& contents);
};
