/*
 * Rolls currency and loot from four game-data tables, which the constructor reads into memory
 * grouped by their index columns. The rolls are const and work on those groups, so LoadData has to
 * fill them first. Three of the tables are sorted descending at load, and the rolls rely on that
 * order to stop early. rollLoot takes a matrix row by row: a chance test, a filter for mission
 * drops, a drop count, then for each drop a rarity and a random item of that rarity or the nearest
 * lower one present.
 */
#include "kyngame/LootGenerator.h"

#include "database/KYNDBRowAccessors.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynRandom.h"
#include "kynutil/PerfProfiler.h"

#include <algorithm>

namespace
{

constexpr int32_t kItemComponentType = 11;

// Closes the profiler scope on every way out of a roll.
class ProfileScope
{
public:
    explicit ProfileScope(const char* label) { GetPerfProfiler().PushScope(label); }
    ~ProfileScope() { GetPerfProfiler().PopScope(); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};

// Both 0.0 and 1.0 can come out, so a percent of 1.0 fails only on the one draw of exactly 1.0.
double DrawReal()
{
    return static_cast<double>(KynRandom::Get().Draw()) * 2.3283064370807974e-10;
}

// Adds to whatever groups already holds, which is why LoadData empties the maps first: a second
// load would otherwise list each row twice, and rollLoot would roll each matrix row twice.
template <typename Entry, typename Read>
void ReadGroups(const GameDataReader& reader, const char16_t* table, const char16_t* groupColumn,
                std::map<int32_t, std::vector<Entry>>& groups, Read read)
{
    TMapMappedObjects rows;
    reader.ReadRows(table, u"", GameDataReader::kNoKey, rows);
    for (const auto& row : rows)
    {
        int32_t group = -1;
        GetDBValueInt32(row.second.get(), table, groupColumn, group);
        Entry entry;
        read(row.second.get(), entry);
        groups[group].push_back(entry);
    }
}

template <typename Entry, typename Key>
void SortDescending(std::map<int32_t, std::vector<Entry>>& groups, Key key)
{
    for (auto& group : groups)
    {
        std::sort(group.second.begin(), group.second.end(),
                  [&key](const Entry& a, const Entry& b) { return key(a) > key(b); });
    }
}

} // namespace

LootGenerator::LootGenerator(const GameDataReader& reader, MissionNeedsZIM missionNeeds)
    : mReader(reader), mMissionNeeds(std::move(missionNeeds))
{
    LoadData();
}

bool LootGenerator::LoadData()
{
    mLootMatrices.clear();
    mCurrencyTables.clear();
    mLootTables.clear();
    mRarityTables.clear();
    LoadCurrencyTable();
    LoadLootTable();
    LoadLootMatrix();
    LoadRarityTable();
    return true;
}

void LootGenerator::LoadCurrencyTable()
{
    const char16_t* table = u"CurrencyTable";
    ReadGroups(mReader, table, u"currencyIndex", mCurrencyTables,
               [table](const TMapTableColumns* row, CurrencyTableEntry& entry)
               {
                   GetDBValueInt32(row, table, u"npcminlevel", entry.npcminlevel);
                   GetDBValueInt32(row, table, u"minvalue", entry.minvalue);
                   GetDBValueInt32(row, table, u"maxvalue", entry.maxvalue);
               });
    SortDescending(mCurrencyTables, [](const CurrencyTableEntry& e) { return e.npcminlevel; });
}

void LootGenerator::LoadLootTable()
{
    const char16_t* table = u"LootTable";
    std::map<int32_t, int32_t> rarityOfItem;
    ReadGroups(mReader, table, u"LootTableIndex", mLootTables,
               [&](const TMapTableColumns* row, LootTableEntry& entry)
               {
                   GetDBValueInt32(row, table, u"itemid", entry.itemTemplate);
                   GetDBValueBool(row, table, u"MissionDrop", entry.missionDrop);
                   auto known = rarityOfItem.find(entry.itemTemplate);
                   if (known == rarityOfItem.end())
                   {
                       known =
                           rarityOfItem.emplace(entry.itemTemplate, FindItemRarity(entry.itemTemplate)).first;
                   }
                   entry.rarity = known->second;
               });
    // rollLoot needs the highest rarity first: it skips rows above the rolled rarity and stops at
    // the first row below the rarity it is collecting.
    SortDescending(mLootTables, [](const LootTableEntry& e) { return e.rarity; });
}

// The rarity is reached through two tables: the item's ComponentsRegistry rows give a
// component_id, and that id keys ItemComponent. The first row that passes the test decides, and an
// item without one counts as rarity 0.
int32_t LootGenerator::FindItemRarity(int32_t itemTemplate) const
{
    TMapMappedObjects components;
    mReader.ReadRows(u"ComponentsRegistry", u"id", itemTemplate, components);
    for (const auto& component : components)
    {
        int32_t type = -1;
        int32_t componentID = -1;
        GetDBValueInt32(component.second.get(), u"ComponentsRegistry", u"component_type", type);
        GetDBValueInt32(component.second.get(), u"ComponentsRegistry", u"component_id", componentID);
        // A row without a component id names no component: asked with key -1, the item table would answer
        // its first row, another item's rarity.
        if (type != kItemComponentType || componentID == -1)
        {
            continue;
        }
        int32_t rarity = 0;
        const auto item = mReader.ReadRow(u"ItemComponent", u"id", componentID);
        GetDBValueInt32(item.get(), u"ItemComponent", u"rarity", rarity);
        return rarity;
    }
    return 0;
}

void LootGenerator::LoadLootMatrix()
{
    const char16_t* table = u"LootMatrix";
    ReadGroups(mReader, table, u"LootMatrixIndex", mLootMatrices,
               [table](const TMapTableColumns* row, LootMatrixEntry& entry)
               {
                   GetDBValueInt32(row, table, u"LootTableIndex", entry.lootTableIndex);
                   GetDBValueInt32(row, table, u"RarityTableIndex", entry.rarityTableIndex);
                   GetDBValueFloat(row, table, u"percent", entry.percent);
                   GetDBValueInt32(row, table, u"minToDrop", entry.minToDrop);
                   GetDBValueInt32(row, table, u"maxToDrop", entry.maxToDrop);
               });
}

void LootGenerator::LoadRarityTable()
{
    const char16_t* table = u"RarityTable";
    ReadGroups(mReader, table, u"RarityTableIndex", mRarityTables,
               [table](const TMapTableColumns* row, RarityTableEntry& entry)
               {
                   GetDBValueFloat(row, table, u"randmax", entry.randmax);
                   GetDBValueInt32(row, table, u"rarity", entry.rarity);
               });
    SortDescending(mRarityTables, [](const RarityTableEntry& e) { return e.rarity; });
}

// Takes the highest bracket the level reaches, which is the first match in descending order: with
// npcminlevel rows 20, 10 and 1, level 15 fails 20 and takes 10. An unknown currencyIndex, or a
// level below every bracket, gives 0.
int32_t LootGenerator::rollCurrency(int32_t currencyIndex, int32_t level) const
{
    const ProfileScope scope("LootGenerator::rollCurrency");
    const auto group = mCurrencyTables.find(currencyIndex);
    if (group == mCurrencyTables.end())
    {
        return 0;
    }
    for (const CurrencyTableEntry& entry : group->second)
    {
        if (level >= entry.npcminlevel)
        {
            const float r = static_cast<float>(DrawReal());
            const float spread = static_cast<float>(entry.maxvalue - entry.minvalue);
            // The cast cuts the fraction off: minvalue 10, maxvalue 20 and r 0.57 give 15.7, so
            // 15. The maximum itself comes out only when r is 1.0 or so close to it that the float
            // sum rounds up.
            return static_cast<int32_t>(static_cast<float>(entry.minvalue) + spread * r);
        }
    }
    return 0;
}

// Walks from the highest rarity down and returns the last one whose randmax still covers the draw.
// With rarity 3 at 1.0, 2 at 0.95 and 1 at 0.8, a draw of 0.9 passes 3 and 2, stops at 1 and gives
// 2; a draw of 0.5 gives 1. This relies on randmax growing with rarity. A null group, or a draw
// above the first row's randmax, gives 0.
int32_t LootGenerator::findRarity(const RarityGroup* group) const
{
    const ProfileScope scope("LootGenerator::findRarity");
    int32_t rarity = 0;
    if (group == nullptr)
    {
        return rarity;
    }
    const double r = DrawReal();
    for (const RarityTableEntry& entry : *group)
    {
        if (entry.randmax < r)
        {
            break;
        }
        rarity = entry.rarity;
    }
    return rarity;
}

// Keeps the rows in their order, which the pool walk in rollLoot depends on. A mission drop stays
// only if looter is not 0, mMissionNeeds is set and it answers true for the item; other rows stay
// regardless.
std::vector<LootTableEntry> LootGenerator::filterTableForLooter(const std::vector<LootTableEntry>& entries,
                                                                uint64_t looter) const
{
    std::vector<LootTableEntry> kept;
    kept.reserve(entries.size());
    for (const LootTableEntry& entry : entries)
    {
        if (entry.missionDrop &&
            (looter == 0 || !mMissionNeeds || !mMissionNeeds(looter, entry.itemTemplate)))
        {
            continue;
        }
        kept.push_back(entry);
    }
    return kept;
}

// The result maps an item template to its count. A rarityOverride above 0 replaces the rarity
// table index of every matrix row; it is not itself a rarity.
LOOT_RETURN LootGenerator::rollLoot(int32_t lootMatrixIndex, uint64_t looter, int32_t rarityOverride) const
{
    const ProfileScope scope("LootGenerator::rollLoot");
    LOOT_RETURN result;
    const auto matrix = mLootMatrices.find(lootMatrixIndex);
    if (matrix == mLootMatrices.end())
    {
        return result;
    }
    std::vector<const LootTableEntry*> pool;
    for (const LootMatrixEntry& entry : matrix->second)
    {
        // percent is a fraction of 1, and because equality fails too, a percent of 0.0 never
        // passes, even on a draw of 0.0.
        if (entry.percent <= DrawReal())
        {
            continue;
        }
        const auto table = mLootTables.find(entry.lootTableIndex);
        if (table == mLootTables.end())
        {
            continue;
        }
        const std::vector<LootTableEntry> candidates = filterTableForLooter(table->second, looter);
        // Tested ahead of the range check, so a row with maxToDrop 0 lists its candidates at count
        // 0 even when minToDrop is above 0.
        if (entry.maxToDrop == 0)
        {
            for (const LootTableEntry& candidate : candidates)
            {
                result[candidate.itemTemplate] = 0;
            }
            continue;
        }
        // An inverted range would make the count draw run away (billions of drops); such a row drops nothing.
        if (entry.maxToDrop < entry.minToDrop)
        {
            GetKynLogger().LogF(3, u"Loot matrix %d has maxToDrop %d below minToDrop %d, dropping nothing",
                                lootMatrixIndex, entry.maxToDrop, entry.minToDrop);
            continue;
        }
        const int32_t rarityIndex = rarityOverride > 0 ? rarityOverride : entry.rarityTableIndex;
        const auto rarityGroup = mRarityTables.find(rarityIndex);
        // An unknown index is tolerated: findRarity answers null with 0, which leaves only items
        // of rarity 0 or less to pick from.
        const RarityGroup* rarities = rarityGroup == mRarityTables.end() ? nullptr : &rarityGroup->second;
        for (int32_t n = RandomInt(entry.minToDrop, entry.maxToDrop); n > 0; --n)
        {
            int32_t rarity = findRarity(rarities);
            // pool points into candidates, which lasts for one matrix row only, so it has to be
            // emptied before it is used again.
            pool.clear();
            bool started = false;
            for (const LootTableEntry& candidate : candidates)
            {
                if (candidate.rarity > rarity)
                {
                    continue;
                }
                // Falls back to the nearest lower rarity when none matches the roll. With
                // candidates of rarity 4, 2, 2 and 1 and a roll of 3, the 4 is skipped, the first
                // 2 lowers rarity to 2, both 2s join the pool and the 1 ends the walk.
                if (candidate.rarity < rarity)
                {
                    if (started)
                    {
                        break;
                    }
                    rarity = candidate.rarity;
                }
                started = true;
                pool.push_back(&candidate);
            }
            // The pool is empty when there are no candidates or all are rarer than the roll; that
            // drop is lost. Without the test, size() - 1 would wrap to a huge number.
            if (!pool.empty())
            {
                const auto pick = KynRandom::Get().RandInt(static_cast<uint32_t>(pool.size() - 1));
                ++result[pool[pick]->itemTemplate];
            }
        }
    }
    return result;
}
