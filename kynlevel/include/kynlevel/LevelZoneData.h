#pragma once

#include "kynlevel/Scene.h"
#include "kynlevel/ZoneTransition.h"
#include "platform/engine/NiPlane.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One boundary record of a zone file; the zone keeps the records and writes them back.
struct ZoneBoundaryRecord
{
    NiPlane plane;
};

// The zone file data that the zone loader reads on the loading thread and hands over with the zone's id.
struct LevelZoneData
{
    // As the zone loader built it: the zone folder followed by the terrain file name the zone file stores.
    std::string terrainFilePath;
    // Ends with a separator.
    std::u16string zoneFolder;
    std::u16string zoneText1;
    std::u16string zoneText2;
    std::vector<ZoneTransition> transitions;
    // Each scene already holds its scene id, scene name and scene file name.
    std::map<uint64_t, ScenePtr> scenes;
    std::vector<std::unique_ptr<ZoneBoundaryRecord>> boundaries;
    // The paths chunk of the zone file; may be empty.
    std::vector<uint8_t> pathData;
    // Taken only when above 0.
    int32_t revision = 0;
    // Where the player enters the zone.
    NiPoint3 position;
    // Passed on with every scene load request.
    bool loadFlag = false;
};
