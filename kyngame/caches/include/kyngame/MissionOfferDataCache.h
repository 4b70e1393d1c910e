#pragma once

#include "kyngame/GameDataReader.h"
#include "kyngame/DataCacheBase.h"

#include <cstdint>
#include <map>
#include <vector>

struct MissionOfferEntry
{
    int32_t offerer = -1;
    int32_t target = -1;
    int32_t missionID = 0;
};

// Which missions are offered or turned in at objects of a template, read whole from the missions table on
// first use.
class MissionOfferDataCache : public DataCacheBase
{
public:
    explicit MissionOfferDataCache(const GameDataReader& reader = GameDataReader()) : mReader(reader) {}

    static MissionOfferDataCache& Get();

    const std::vector<MissionOfferEntry>& GetMissions(int32_t templateID);
    const MissionOfferEntry* GetOfferEntry(int32_t missionID, int32_t templateID);
    void ClearCache() override { mOffers.clear(); }
    void LoadData();

private:
    const GameDataReader mReader;
    std::map<int32_t, std::vector<MissionOfferEntry>> mOffers;
};
