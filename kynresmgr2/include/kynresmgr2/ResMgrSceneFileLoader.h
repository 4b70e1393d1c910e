#pragma once

#include "gamemessages/KynZoneID.h"
#include "kynresmgr2/ResMgrLevelLoading.h"
#include "kynresmgr2/ResMgrLoader.h"

#include <cstdint>

// A scene file as a resource: read on the loading thread into the scene record with its trigger file, whose
// hand-over draws the ids of its sound and particle records, moves the scene-id counter past its highest
// object id (5009) and sends the record (7185). A missing or refused file sends an empty record, so that the
// zone's road still completes.
class ResMgrSceneFileLoader final : public ResMgrLoader
{
public:
    // The request's loader data.
    struct Job
    {
        KynZoneID zoneID;
        uint64_t sceneID = ~uint64_t{0};
        // Set: the scene's trigger file is read too.
        bool loadFlag = false;
    };

    explicit ResMgrSceneFileLoader(ResMgrLevelLoading level) : m_level(std::move(level)) {}

    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;

private:
    ResMgrLevelLoading m_level;
};
