/*
 * Checks loot and currency rolls against a fixture database and, at the end, a sample one. A
 * generator takes its loot tables from a database reader; a case then rolls by matrix or table id
 * and compares the returned map of item template to count. The rolls draw from a shared random
 * generator, which is seeded beforehand so that results repeat. A predicate given to the generator
 * decides whether a looter needs a mission item.
 */
#include "CacheTestData.h"

#include "kyngame/LootGenerator.h"
#include "kynutil/KynRandom.h"
#include "kynutil/PerfProfiler.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

class LootGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.created);
        KynRandom::Get().Seed(1234);
    }

    // Declared before the generator because members are built in this order: the generator's
    // initialiser takes the reader from here, and its predicate reads the set below. Both also
    // outlive it.
    CacheTestData data{kFixtureData};
    std::set<int32_t> needed;
    // The set starts empty, so a mission item is refused to everyone until a case inserts it, and
    // then granted to looter 7 alone.
    LootGenerator loot{data.reader, [this](uint64_t looter, int32_t item)
                       { return looter == 7 && needed.count(item) != 0; }};
};

TEST_F(LootGeneratorTest, CurrencyPicksTheHighestLevelBandTheLevelReaches)
{
    EXPECT_EQ(loot.rollCurrency(1, 0), 0);  // below every band
    EXPECT_EQ(loot.rollCurrency(9, 50), 0); // no such table
    EXPECT_EQ(loot.rollCurrency(1, 10), 100);
    for (int i = 0; i < 50; ++i)
    {
        const int32_t low = loot.rollCurrency(1, 5);
        EXPECT_GE(low, 1);
        EXPECT_LE(low, 5);
        const int32_t inverted = loot.rollCurrency(2, 1);
        EXPECT_GE(inverted, 40);
        EXPECT_LE(inverted, 50);
    }
}

TEST_F(LootGeneratorTest, ItemRarityComesFromTheItemComponentAndSortsEachTable)
{
    const auto& tables = loot.GetLootTables();
    ASSERT_EQ(tables.at(1).size(), 2u);
    EXPECT_EQ(tables.at(1)[0].itemTemplate, 31); // rarity 2 before rarity 1
    EXPECT_EQ(tables.at(1)[0].rarity, 2);
    EXPECT_EQ(tables.at(1)[1].rarity, 1);
    EXPECT_EQ(tables.at(2)[0].rarity, 0); // no item component, and a missing component row
    EXPECT_EQ(tables.at(2)[1].rarity, 0);
    EXPECT_EQ(tables.at(3)[0].rarity, 4);
}

TEST_F(LootGeneratorTest, ItemComponentRowsWithoutAnIdAreSkipped)
{
    // Item 35's only item component has no id: rarity 0, not the first item row's rarity 1. Item 36 names
    // id -1 first and id 3 (rarity 4) after it: the later row counts.
    const auto& table = loot.GetLootTables().at(7);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].itemTemplate, 36);
    EXPECT_EQ(table[0].rarity, 4);
    EXPECT_EQ(table[1].itemTemplate, 35);
    EXPECT_EQ(table[1].rarity, 0);
}

TEST_F(LootGeneratorTest, RollsShowInTheProfiler)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.SetEnabled(true);
    profiler.BeginFrame();
    loot.rollCurrency(1, 10);
    loot.rollLoot(1, 0, -1);
    PerfNode* root = profiler.GetRoot();
    PerfNode* rollLoot = FindPerfNode(root, "LootGenerator::rollLoot", true);
    const bool currency = FindPerfNode(root, "LootGenerator::rollCurrency", true) != nullptr;
    // Searched from the rollLoot node and not from the root, so that it proves the nesting.
    const bool rarityInsideRoll =
        rollLoot != nullptr && FindPerfNode(rollLoot, "LootGenerator::findRarity", true);
    const bool closed = profiler.GetCurrent() == root;
    profiler.SetEnabled(false);
    profiler.BeginFrame();
    EXPECT_NE(rollLoot, nullptr);
    EXPECT_TRUE(currency);
    EXPECT_TRUE(rarityInsideRoll);
    EXPECT_TRUE(closed) << "every scope a roll opens is closed again";
}

TEST_F(LootGeneratorTest, RollsByMatrixEntry)
{
    // The override picks a rarity table, while 0 and -1 leave the entry's own. Override 3 rolls a
    // rarity above every candidate, so the choice falls back to item 31 of rarity 2; override 9
    // has no table, the rarity is 0 and nothing drops.
    const struct
    {
        const char* what;
        int32_t matrix;
        uint64_t looter;
        int32_t rarityOverride;
        LOOT_RETURN expected;
    } cases[] = {
        {"three drops of the rolled rarity", 1, 0, -1, {{30, 3}}},
        {"override 0 keeps the entry's own rarity table", 1, 0, 0, {{30, 3}}},
        {"percent 0 never drops", 2, 0, -1, {}},
        {"maxToDrop 0 lists every candidate with count 0", 3, 0, -1, {{30, 0}, {31, 0}}},
        {"an inverted count range drops nothing", 4, 0, -1, {}},
        {"a mission drop is no candidate for looter 0", 5, 0, -1, {{33, 2}}},
        {"a mission drop the looter does not need", 5, 8, -1, {{33, 2}}},
        {"a later maxToDrop 0 entry resets the counts", 6, 0, -1, {{30, 0}, {31, 0}}},
        {"rolled rarity above every candidate: the highest below it", 1, 0, 3, {{31, 3}}},
        {"no rarity table: rarity 0, nothing at or below it", 1, 0, 9, {}},
        {"unknown matrix", 99, 0, -1, {}},
    };
    // One random stream, seeded in the set-up, runs through the cases, so adding or moving one
    // that draws shifts the draws of those after it.
    for (const auto& c : cases)
    {
        EXPECT_EQ(loot.rollLoot(c.matrix, c.looter, c.rarityOverride), c.expected) << c.what;
    }
}

TEST_F(LootGeneratorTest, PercentOneFailsOnlyOnTheTopDraw)
{
    // This seed's 1,092nd draw is the generator's largest value, which reads as exactly 1.0.
    constexpr uint32_t kSeed = 573778;
    constexpr int kDrawsBefore = 1091;
    // The first pass skips 1,091 draws, so the roll opens on the 1,092nd and 1.0 fails against a
    // percent of 1: the comparison has to be strict. The second skips 1,090, the roll opens one
    // draw earlier, and three of item 30 drop.
    for (int skipped : {kDrawsBefore, kDrawsBefore - 1})
    {
        KynRandom::Get().Seed(kSeed);
        for (int i = 0; i < skipped; ++i)
        {
            KynRandom::Get().Draw();
        }
        const LOOT_RETURN expected = skipped == kDrawsBefore ? LOOT_RETURN{} : LOOT_RETURN{{30, 3}};
        EXPECT_EQ(loot.rollLoot(1, 0, -1), expected) << skipped;
    }
}

TEST_F(LootGeneratorTest, InvertedCountRangeIsRefusedWithALogLine)
{
    // Taken before the roll, so lines logged earlier do not count towards the single new one
    // expected.
    const size_t mark = LogCapture::Lines().size();
    EXPECT_TRUE(loot.rollLoot(4, 0, -1).empty());
    ASSERT_EQ(LogCapture::Lines().size(), mark + 1);
    EXPECT_EQ(LogCapture::Lines().back(),
              u"Loot matrix 4 has maxToDrop 2 below minToDrop 5, dropping nothing");
}

TEST_F(LootGeneratorTest, MissionDropsJoinThePoolWhenTheLooterNeedsThem)
{
    needed.insert(32);
    int32_t missionDrops = 0;
    for (int i = 0; i < 40; ++i)
    {
        const LOOT_RETURN items = loot.rollLoot(5, 7, -1);
        int32_t total = 0;
        for (const auto& item : items)
        {
            EXPECT_TRUE(item.first == 32 || item.first == 33);
            total += item.second;
        }
        EXPECT_EQ(total, 2);
        missionDrops += items.count(32) ? items.at(32) : 0;
    }
    EXPECT_GT(missionDrops, 0);
}

TEST_F(LootGeneratorTest, FindRarityTakesTheLastOfTheLeadingRunAtOrAboveTheDraw)
{
    // The draw lies between 0 and 1, so 1.0 is at or above it and -1.0 is below. The scan passes
    // rarities 4 and 3, stops at the -1.0 entry and returns 3; the 1.0 entry after it is not
    // reached. A group that starts below the draw gives 0.
    const LootGenerator::RarityGroup group = {{1.0f, 4}, {1.0f, 3}, {-1.0f, 2}, {1.0f, 1}};
    EXPECT_EQ(loot.findRarity(&group), 3);
    const LootGenerator::RarityGroup none = {{-1.0f, 4}};
    EXPECT_EQ(loot.findRarity(&none), 0);
    EXPECT_EQ(loot.findRarity(nullptr), 0);
}

TEST(LootGeneratorSampleTest, SampleMatrixDropsTheSampleBrick)
{
    CacheTestData data(kSampleData);
    ASSERT_TRUE(data.created);
    KynRandom::Get().Seed(99);
    LootGenerator loot(data.reader);
    const LOOT_RETURN items = loot.rollLoot(1, 0, -1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_GE(items.at(3), 1);
    EXPECT_LE(items.at(3), 2);
    EXPECT_EQ(loot.GetLootTables().at(1)[0].rarity, 1);
}

} // namespace
