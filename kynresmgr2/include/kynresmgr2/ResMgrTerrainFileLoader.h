#pragma once

#include "gamemessages/KynZoneID.h"
#include "kynresmgr2/LevelHandOverList.h"
#include "kynresmgr2/ResMgrLevelLoading.h"
#include "kynresmgr2/ResMgrLoader.h"

#include <cstdint>
#include <string>

// A zone's terrain file as a resource: read on the loading thread (the zone loader reads it right after the
// zone file), handed over as the chunk table (7001),
// every chunk's height field (7002) in index order and then every chunk's paint maps (7003), each made with
// its engine textures on the main thread. A missing or damaged file gives the empty terrain.
class ResMgrTerrainFileLoader final : public ResMgrLoader
{
public:
    // The request's loader data.
    struct Job
    {
        KynZoneID zoneID;
        uint32_t zoneVersion = 36;
    };

    explicit ResMgrTerrainFileLoader(ResMgrLevelLoading level) : m_level(std::move(level)) {}

    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;
    // Reads the file (null: it could not be read) into the one hand-over step of its messages; the zone
    // loader hands it over with the zone data.
    static LevelHandOverList::Step ReadTerrain(const ResMgrLevelLoading& level, const std::string& fileName,
                                               const NiPointer<ResMgrFileData>& file, const Job& job);

private:
    ResMgrLevelLoading m_level;
};
