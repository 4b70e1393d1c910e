/*
 * Checks the lookup of missions by the object that offers them or is their target, over a fixture
 * and a sample database. It also checks that a cache cleared through the registry goes back to the
 * game data on its next lookup.
 */
#include "CacheTestData.h"

#include "kyngame/MissionOfferDataCache.h"
#include "kyngame/DataCacheRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<int32_t> MissionIDs(const std::vector<MissionOfferEntry>& entries)
{
    std::vector<int32_t> ids;
    for (const MissionOfferEntry& entry : entries)
    {
        ids.push_back(entry.missionID);
    }
    return ids;
}

TEST(MissionOfferDataCacheTest, ListsEachMissionUnderItsOffererAndItsTarget)
{
    CacheTestData data(kFixtureData);
    ASSERT_TRUE(data.created);
    MissionOfferDataCache offers(data.reader);
    EXPECT_EQ(MissionIDs(offers.GetMissions(100)), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(MissionIDs(offers.GetMissions(200)), (std::vector<int32_t>{7}));
    EXPECT_EQ(MissionIDs(offers.GetMissions(-1)), (std::vector<int32_t>{10, 11}));
    EXPECT_TRUE(offers.GetMissions(300).empty());

    const MissionOfferEntry* seven = offers.GetOfferEntry(7, 200);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->offerer, 100);
    EXPECT_EQ(seven->target, 200);
    // An entry is found only by a mission id together with an object tied to that mission: 200
    // finds mission 7 as its target, 300 has no part in it.
    EXPECT_EQ(offers.GetOfferEntry(7, 300), nullptr);
    EXPECT_EQ(offers.GetOfferEntry(99, 100), nullptr);
}

TEST(MissionOfferDataCacheTest, ReloadReadsTheTableAgain)
{
    CacheTestData data(kSampleData);
    ASSERT_TRUE(data.created);
    MissionOfferDataCache offers(data.reader);
    EXPECT_EQ(MissionIDs(offers.GetMissions(4)), (std::vector<int32_t>{1}));
    // Clearing drops the entries loaded by the lookup above; without it they could still answer
    // for mission 1 once the game data is gone.
    GetDataCacheRegistry().ClearAll();
    data.service.DeleteDataCache();
    // With no game data a lookup answers nothing and tries again next time.
    EXPECT_TRUE(offers.GetMissions(4).empty());
}

} // namespace
