#include "kyngame/TypedDataCaches.h"

#include "kyngame/EffectsDataCache.h"
#include "kyngame/EmoteDataCache.h"
#include "kyngame/HavokVehicleStatsDataCache.h"
#include "kyngame/KYNItemSetsDataCache.h"
#include "kyngame/MissionOfferDataCache.h"

void MakeTypedDataCaches()
{
    // Each is a function-local static that registers itself as it is made; making one reads no rows.
    EffectsDataCache::Get();
    EmoteDataCache::Get();
    HavokVehicleStatsDataCache::Get();
    KYNItemSetsDataCache::Get();
    MissionOfferDataCache::Get();
}
