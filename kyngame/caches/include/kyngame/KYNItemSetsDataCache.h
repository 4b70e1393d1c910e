#pragma once

#include "kyngame/GameDataReader.h"
#include "kyngame/DataCacheBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct ItemSetSkill
{
    int32_t skillID = -1;
    int32_t castType = -1;
};

struct KYNItemSet
{
    static constexpr size_t kSkillLists = 5; // for 2 to 6 items worn

    std::vector<int32_t> items;
    std::u16string displayName;
    std::u16string description;
    std::array<std::vector<ItemSetSkill>, kSkillLists> skills;
};

// Which items belong to which item set and which skills a set grants for two to six of its items worn, read
// on first use.
class KYNItemSetsDataCache : public DataCacheBase
{
public:
    explicit KYNItemSetsDataCache(const GameDataReader& reader = GameDataReader()) : mReader(reader) {}

    static KYNItemSetsDataCache& Get();

    void LoadData();
    const std::vector<int32_t>& GetSetsForItem(int32_t itemTemplate);
    const KYNItemSet& GetItemSet(int32_t setID);
    bool IsItemInSet(int32_t itemTemplate);
    std::u16string GetSetDisplayName(int32_t setID);
    const std::vector<ItemSetSkill>& GetSetSkills(int32_t setID, uint32_t itemsWorn);
    void ClearCache() override;

private:
    void LoadWhenEmpty();
    void ReadSkills(int32_t skillSetID, std::vector<ItemSetSkill>& skills) const;

    const GameDataReader mReader;
    std::unordered_map<int32_t, KYNItemSet> mSets;
    std::unordered_map<int32_t, std::vector<int32_t>> mSetsOfItem;
};
