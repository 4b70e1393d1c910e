#pragma once

#include "gamemessages/KynZoneID.h"
#include "kynresmgr2/ResMgrLevelLoading.h"
#include "kynresmgr2/ResMgrLoader.h"
#include "platform/engine/NiPoint3.h"

// The zone file as a resource: read on the loading thread into the zone data, and its terrain file after it;
// the hand-over tells the editor the file it loads, sends the zone data (7187) and then the terrain's
// messages, all before any scene's content.
class ResMgrZoneFileLoader final : public ResMgrLoader
{
public:
    // The request's loader data.
    struct Job
    {
        KynZoneID zoneID;
        NiPoint3 position;
    };

    explicit ResMgrZoneFileLoader(ResMgrLevelLoading level) : m_level(std::move(level)) {}

    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;

private:
    ResMgrLevelLoading m_level;
};
