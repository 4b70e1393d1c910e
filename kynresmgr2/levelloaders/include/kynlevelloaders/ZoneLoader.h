#pragma once

#include "kynlevel/ZoneTransition.h"
#include "platform/engine/NiPoint3.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BoundedReader;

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

private:
    static bool ReadScenes(BoundedReader& reader, uint32_t version, Contents& contents);
    static bool ReadLegacyRecords(BoundedReader& reader, Contents& contents);
    static bool ReadTransitions(BoundedReader& reader, uint32_t version, Contents& contents);
    static bool ReadPathSection(BoundedReader& reader, Contents& contents);
};
