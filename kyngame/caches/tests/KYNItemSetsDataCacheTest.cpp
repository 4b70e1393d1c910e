/*
 * Checks which item sets the cache keeps, which skills a number of worn items gives, and when the
 * tables are read. The fixture loads the cache in SetUp, and log lines are searched from a mark
 * taken just before. Cases about loading count the calls of LoadData with the profiler, because a
 * query's answer alone does not show whether the tables were read again. A last case checks how
 * numbers in text cells are converted.
 */
#include "CacheTestData.h"

#include "kyngame/CacheText.h"
#include "kyngame/KYNItemSetsDataCache.h"
#include "kynutil/PerfProfiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

// Looks only at lines written since the given position, because the captured log is shared and may
// already hold the same line from an earlier case.
bool Logged(size_t from, const std::u16string& line)
{
    const auto& lines = LogCapture::Lines();
    return std::find(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), line) != lines.end();
}

class KYNItemSetsDataCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.created);
        // Taken before LoadData, since the duplicate and missing-skill lines are written during
        // the load.
        mark = LogCapture::Lines().size();
        sets.LoadData();
    }

    CacheTestData data{kFixtureData};
    KYNItemSetsDataCache sets{data.reader};
    size_t mark = 0;
};

TEST_F(KYNItemSetsDataCacheTest, SetsAndTheirItemsInRowOrder)
{
    EXPECT_EQ(sets.GetItemSet(7).items, (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(sets.GetSetsForItem(10), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(sets.GetSetsForItem(11), (std::vector<int32_t>{7}));
    EXPECT_FALSE(sets.IsItemInSet(12)); // only in the dropped duplicate
    EXPECT_TRUE(sets.IsItemInSet(11));
    EXPECT_EQ(sets.GetSetDisplayName(7), u"Red Set");
    EXPECT_EQ(sets.GetSetDisplayName(42), u"");
    EXPECT_TRUE(Logged(mark, u"Duplicate ItemSet ID 7, ignoring second one"));
    // A set without items is not kept, though its skill rows were read.
    EXPECT_TRUE(sets.GetItemSet(9).items.empty());
    EXPECT_TRUE(Logged(mark, u"Skill index 4 missing or incomplete in ItemSetSkills table!"));
}

TEST_F(KYNItemSetsDataCacheTest, SkillsByItemsWorn)
{
    // The answer depends on the count as well as the set: set 7 gives nothing for one item and two
    // skills for two. Set 8 still gives skill 300 at 9 and at the largest uint32_t, a count that
    // would turn into -1 if it were handled as a signed number.
    const struct
    {
        int32_t set;
        uint32_t worn;
        std::vector<int32_t> skills;
    } cases[] = {
        {7, 1, {}},    {7, 2, {100, 101}}, {7, 3, {}}, // a skill set id with no rows
        {8, 6, {300}}, {8, 9, {300}},      {8, 0xFFFFFFFFu, {300}},
        {42, 2, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<int32_t> ids;
        for (const ItemSetSkill& skill : sets.GetSetSkills(c.set, c.worn))
        {
            ids.push_back(skill.skillID);
        }
        EXPECT_EQ(ids, c.skills) << c.set << " with " << c.worn;
    }
    EXPECT_EQ(sets.GetSetSkills(7, 2)[1].castType, 1);
}

// How often the tables were read while the query ran, as the profiler counts the loads.
int32_t LoadsDuring(const std::function<void()>& query)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.SetEnabled(true);
    // Starts a new frame so that frameCalls covers the query and not the loads before it. The
    // count has to be read before the next BeginFrame below.
    profiler.BeginFrame();
    query();
    const PerfNode* load = FindPerfNode(profiler.GetRoot(), "KYNItemSetsDataCache::LoadData", true);
    // No node means the profiler has not seen LoadData run, which counts as zero loads.
    const int32_t loads = load == nullptr ? 0 : load->frameCalls;
    profiler.SetEnabled(false);
    profiler.BeginFrame();
    return loads;
}

TEST_F(KYNItemSetsDataCacheTest, ClearReadsAgainOnTheNextQuery)
{
    EXPECT_EQ(LoadsDuring([this] { sets.GetSetsForItem(10); }), 0) << "loaded already";
    sets.ClearCache();
    // The first query after clearing loads once and still finds both sets; the one after it must
    // use what was loaded.
    EXPECT_EQ(LoadsDuring([this] { EXPECT_EQ(sets.GetSetsForItem(10).size(), 2u); }), 1);
    EXPECT_EQ(LoadsDuring([this] { sets.GetSetsForItem(10); }), 0);
}

TEST_F(KYNItemSetsDataCacheTest, EveryQueryLoadsAnEmptyCacheFirst)
{
    const struct
    {
        const char* what;
        std::function<void(KYNItemSetsDataCache&)> query;
    } cases[] = {
        {"skills for one item", [](KYNItemSetsDataCache& c) { c.GetSetSkills(7, 1); }},
        {"skills for two items", [](KYNItemSetsDataCache& c) { c.GetSetSkills(7, 2); }},
        {"sets of an item", [](KYNItemSetsDataCache& c) { c.GetSetsForItem(10); }},
        {"a set", [](KYNItemSetsDataCache& c) { c.GetItemSet(7); }},
        {"a display name", [](KYNItemSetsDataCache& c) { c.GetSetDisplayName(7); }},
        {"membership", [](KYNItemSetsDataCache& c) { c.IsItemInSet(10); }},
    };
    for (const auto& c : cases)
    {
        // The fixture's own cache is loaded in SetUp, and one cache shared by the cases would be
        // loaded by the first query, hiding a later query that does not load. So every case gets
        // an empty one.
        KYNItemSetsDataCache fresh{data.reader};
        EXPECT_EQ(LoadsDuring([&] { c.query(fresh); }), 1) << c.what;
    }
}

TEST(CacheTextTest, NumbersInTextCells)
{
    // Leading spaces and a sign are accepted and reading stops at the first other character, so "
    // -7x" gives -7. Text without a number gives 0, and numbers out of range stop at the int32_t
    // limits. The lower limit is written as a subtraction because 2147483648 does not fit an int.
    const struct
    {
        std::u16string text;
        int32_t value;
    } cases[] = {{u"12", 12},
                 {u"  -7x", -7},
                 {u"+3", 3},
                 {u"", 0},
                 {u"abc", 0},
                 {u"99999999999999", 2147483647},
                 {u"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(WideTextToInt32(c.text), c.value);
    }
}

} // namespace
