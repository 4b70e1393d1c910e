/*
 * Lists missions by the id at either end, offerer or target, in a map filled from the Missions
 * table on the first lookup. Both lookups go through GetMissions, so neither needs a load
 * beforehand.
 */
#include "kyngame/MissionOfferDataCache.h"

#include "database/KYNDBRowAccessors.h"

MissionOfferDataCache& MissionOfferDataCache::Get()
{
    static MissionOfferDataCache cache;
    return cache;
}

// Appends without clearing, so it must run only while mOffers is empty. A mission with offerer 5
// and target 9 is listed under both ids, one with 5 at both ends just once.
void MissionOfferDataCache::LoadData()
{
    TMapMappedObjects rows;
    mReader.ReadRows(u"Missions", u"", GameDataReader::kNoKey, rows);
    for (const auto& row : rows)
    {
        MissionOfferEntry entry;
        GetDBValueInt32(row.second.get(), u"Missions", u"id", entry.missionID);
        GetDBValueInt32(row.second.get(), u"Missions", u"offer_objectID", entry.offerer);
        GetDBValueInt32(row.second.get(), u"Missions", u"target_objectID", entry.target);
        // Tested before -1 is excluded: missions with neither end are all listed under -1.
        if (entry.offerer == entry.target)
        {
            mOffers[entry.offerer].push_back(entry);
            continue;
        }
        if (entry.offerer != -1)
        {
            mOffers[entry.offerer].push_back(entry);
        }
        if (entry.target != -1)
        {
            mOffers[entry.target].push_back(entry);
        }
    }
}

// An unknown id yields a shared empty list, so callers can loop over the result unchecked.
const std::vector<MissionOfferEntry>& MissionOfferDataCache::GetMissions(int32_t templateID)
{
    static const std::vector<MissionOfferEntry> kNone;
    if (mOffers.empty())
    {
        LoadData();
    }
    const auto found = mOffers.find(templateID);
    return found == mOffers.end() ? kNone : found->second;
}

const MissionOfferEntry* MissionOfferDataCache::GetOfferEntry(int32_t missionID, int32_t templateID)
{
    for (const MissionOfferEntry& entry : GetMissions(templateID))
    {
        if (entry.missionID == missionID)
        {
            return &entry;
        }
    }
    return nullptr;
}
