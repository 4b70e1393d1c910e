#pragma once

#include "kyngame/GameDataReader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct LootMatrixEntry
{
    int32_t lootTableIndex = -1;
    int32_t rarityTableIndex = -1;
    float percent = 0.0f;
    int32_t minToDrop = 0;
    int32_t maxToDrop = 1;
};

struct CurrencyTableEntry
{
    int32_t npcminlevel = 0;
    int32_t minvalue = 0;
    int32_t maxvalue = 0;
};

struct LootTableEntry
{
    int32_t itemTemplate = -1;
    int32_t rarity = 0;
    bool missionDrop = false;
};

struct RarityTableEntry
{
    float randmax = 0.0f;
    int32_t rarity = 0;
};

// Item template number to count: what a loot roll drops.
using LOOT_RETURN = std::map<int32_t, int32_t>;

// Rolls currency amounts and loot drops from the currency, loot, loot matrix and rarity tables, drawing from
// the process's random generator.
class LootGenerator
{
public:
    using RarityGroup = std::vector<RarityTableEntry>;
    // Whether one of the looter's active missions needs the item; a looter without missions needs none.
    using MissionNeedsZIM = std::function<bool(uint64_t looter, int32_t itemTemplate)>;

    explicit LootGenerator(const GameDataReader& reader = GameDataReader(),
                           MissionNeedsZIM missionNeeds = {});

    bool LoadData();
    int32_t rollCurrency(int32_t currencyIndex, int32_t level) const;
    LOOT_RETURN rollLoot(int32_t lootMatrixIndex, uint64_t looter, int32_t rarityOverride) const;
    int32_t findRarity(const RarityGroup* group) const;
    std::vector<LootTableEntry> filterTableForLooter(const std::vector<LootTableEntry>& entries,
                                                     uint64_t looter) const;

    const std::map<int32_t, std::vector<LootTableEntry>>& GetLootTables() const { return mLootTables; }

private:
    void LoadCurrencyTable();
    void LoadLootTable();
    void LoadLootMatrix();
    void LoadRarityTable();
    int32_t FindItemRarity(int32_t itemTemplate) const;

    const GameDataReader mReader;
    MissionNeedsZIM mMissionNeeds;
    std::map<int32_t, std::vector<LootMatrixEntry>> mLootMatrices;
    std::map<int32_t, std::vector<CurrencyTableEntry>> mCurrencyTables;
    std::map<int32_t, std::vector<LootTableEntry>> mLootTables;
    std::map<int32_t, RarityGroup> mRarityTables;
};
