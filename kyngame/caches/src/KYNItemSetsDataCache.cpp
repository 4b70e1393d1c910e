/*
 * Answers which item sets an item belongs to and which skills a set grants for a number of worn
 * pieces, from tables held in memory. The queries call LoadWhenEmpty first, directly or through
 * one another, so the first of them pays for reading ItemSets and ItemSetSkills. LoadData fills
 * two maps that must agree: the sets by ID, and for an item the IDs of the sets that list it.
 * Queries hand out references into these maps, and ClearCache leaves such references dangling.
 */
#include "kyngame/KYNItemSetsDataCache.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/CacheText.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/PerfProfiler.h"

namespace
{

// A shared default set lets GetItemSet return a reference even for an unknown ID.
const KYNItemSet& NoSet()
{
    static const KYNItemSet kNone;
    return kNone;
}

} // namespace

KYNItemSetsDataCache& KYNItemSetsDataCache::Get()
{
    static KYNItemSetsDataCache cache;
    return cache;
}

void KYNItemSetsDataCache::ClearCache()
{
    // Both maps go together, or the item index would name sets that are no longer held.
    mSets.clear();
    mSetsOfItem.clear();
}

void KYNItemSetsDataCache::LoadWhenEmpty()
{
    // An empty map is the only sign of not being loaded, so tables that yield no usable set are
    // read again at the next query.
    if (mSets.empty())
    {
        LoadData();
    }
}

void KYNItemSetsDataCache::ReadSkills(int32_t skillSetID, std::vector<ItemSetSkill>& skills) const
{
    TMapMappedObjects rows;
    mReader.ReadRows(u"ItemSetSkills", u"SkillSetID", skillSetID, rows);
    for (const auto& row : rows)
    {
        ItemSetSkill skill;
        GetDBValueInt32(row.second.get(), u"ItemSetSkills", u"SkillID", skill.skillID);
        GetDBValueInt32(row.second.get(), u"ItemSetSkills", u"SkillCastType", skill.castType);
        // This only logs: the skill is appended below either way, so a list can hold -1 as ID or
        // cast type.
        if (skill.skillID == -1 || skill.castType == -1)
        {
            GetKynLogger().LogF(3, u"Skill index %d missing or incomplete in ItemSetSkills table!",
                                skillSetID);
        }
        skills.push_back(skill);
    }
}

void KYNItemSetsDataCache::LoadData()
{
    GetPerfProfiler().PushScope("KYNItemSetsDataCache::LoadData");
    static const char16_t* const kSkillColumns[KYNItemSet::kSkillLists] = {
        u"skillSetWith2", u"skillSetWith3", u"skillSetWith4", u"skillSetWith5", u"skillSetWith6"};
    TMapMappedObjects rows;
    mReader.ReadRows(u"ItemSets", u"", GameDataReader::kNoKey, rows);
    for (const auto& row : rows)
    {
        const TMapTableColumns* columns = row.second.get();
        int32_t setID = 0;
        std::u16string itemIDs;
        KYNItemSet set;
        GetDBValueInt32(columns, u"ItemSets", u"setID", setID);
        GetDBValueWString(columns, u"ItemSets", u"itemIDs", itemIDs);
        GetDBValueWString(columns, u"ItemSets", u"displayName", set.displayName);
        GetDBValueWString(columns, u"ItemSets", u"description", set.description);
        for (size_t i = 0; i < KYNItemSet::kSkillLists; ++i)
        {
            int32_t skillSetID = -1;
            GetDBValueInt32(columns, u"ItemSets", kSkillColumns[i], skillSetID);
            // -1 means no skills for this number of pieces; the list then stays empty.
            if (skillSetID != -1)
            {
                ReadSkills(skillSetID, set.skills[i]);
            }
        }
        // The first stored row with an ID wins. Testing here, before the index is filled, keeps
        // the second row's items out of mSetsOfItem.
        if (mSets.count(setID) != 0)
        {
            GetKynLogger().LogF(3, u"Duplicate ItemSet ID %d, ignoring second one", setID);
            continue;
        }
        std::vector<std::u16string> parts;
        TokenizeWString(parts, itemIDs, u",");
        for (const std::u16string& part : parts)
        {
            set.items.push_back(WideTextToInt32(part));
        }
        // A set without items is not stored at all, so GetItemSet answers its ID with the empty
        // set.
        if (set.items.empty())
        {
            continue;
        }
        // Must run before the move below, which may empty set.items. An item listed by two sets
        // collects both IDs, in row order.
        for (int32_t item : set.items)
        {
            mSetsOfItem[item].push_back(setID);
        }
        mSets.emplace(setID, std::move(set));
    }
    GetPerfProfiler().PopScope();
}

const std::vector<int32_t>& KYNItemSetsDataCache::GetSetsForItem(int32_t itemTemplate)
{
    static const std::vector<int32_t> kNone;
    LoadWhenEmpty();
    const auto found = mSetsOfItem.find(itemTemplate);
    return found == mSetsOfItem.end() ? kNone : found->second;
}

const KYNItemSet& KYNItemSetsDataCache::GetItemSet(int32_t setID)
{
    LoadWhenEmpty();
    const auto found = mSets.find(setID);
    return found == mSets.end() ? NoSet() : found->second;
}

bool KYNItemSetsDataCache::IsItemInSet(int32_t itemTemplate)
{
    return !GetSetsForItem(itemTemplate).empty();
}

std::u16string KYNItemSetsDataCache::GetSetDisplayName(int32_t setID)
{
    return GetItemSet(setID).displayName;
}

const std::vector<ItemSetSkill>& KYNItemSetsDataCache::GetSetSkills(int32_t setID, uint32_t itemsWorn)
{
    static const std::vector<ItemSetSkill> kNone;
    // Loads like every other query, so the tables are read at the first question whatever it asks.
    LoadWhenEmpty();
    if (itemsWorn < 2)
    {
        return kNone;
    }
    // Maps 2 to 6 worn pieces to lists 0 to 4: 3 pieces give list 1, while 9 count like 6 and give
    // list 4. The test above keeps the unsigned subtraction from wrapping for 0 and 1.
    const uint32_t position = itemsWorn > 6 ? 4 : itemsWorn - 2;
    return GetItemSet(setID).skills[position];
}
