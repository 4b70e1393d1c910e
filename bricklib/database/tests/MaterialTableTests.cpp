/*
 * Checks the built-in material table of BRIKMaterialManual: which ids exist, their colours,
 * transparency and kind, and what a lookup of an absent id does. The first test walks the whole id
 * range against lists written out here, the second compares a few rows in full, and the third
 * covers failed lookups. A material added to or removed from the table needs its range and the
 * matching counts changed together.
 */
#include "bricklib/BRIKMaterialManual.h"
#include "bricklib/RefPointer.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using BRIK::BRIKMaterialManual;
using BRIK::MaterialDescription;
using BRIK::MaterialManual;

// Both ends are included, so a single id is written as {131, 131}. The last id must be below the
// largest uint32_t, or the loop condition would never become false. Overlapping ranges merge
// without notice.
std::set<uint32_t> Ranges(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
{
    std::set<uint32_t> ids;
    for (const auto& [first, last] : ranges)
        for (uint32_t id = first; id <= last; ++id)
            ids.insert(id);
    return ids;
}

TEST(MaterialTable, IdsTransparenciesAndKinds)
{
    const std::set<uint32_t> ids =
        Ranges({{1, 29},    {36, 45},   {47, 50},   {100, 129}, {131, 131},      {133, 141}, {143, 143},
                {145, 151}, {153, 154}, {157, 158}, {168, 168}, {176, 176},      {178, 180}, {182, 187},
                {189, 196}, {198, 200}, {208, 213}, {216, 232}, {234, 234},      {236, 236}, {268, 268},
                {283, 285}, {294, 294}, {297, 298}, {308, 308}, {100001, 100001}});
    const std::set<uint32_t> transparent = Ranges({{10, 10},
                                                   {40, 44},
                                                   {47, 49},
                                                   {111, 111},
                                                   {113, 114},
                                                   {117, 117},
                                                   {126, 126},
                                                   {143, 143},
                                                   {157, 158},
                                                   {176, 176},
                                                   {178, 179},
                                                   {182, 182},
                                                   {227, 231},
                                                   {234, 234},
                                                   {236, 236},
                                                   {284, 285},
                                                   {294, 294}});
    const std::set<uint32_t> kind2 =
        Ranges({{127, 127}, {131, 131}, {145, 150}, {168, 168}, {183, 187}, {200, 200}, {298, 298}});
    // These counts guard the lists above: a mistyped or overlapping range changes the size and
    // stops the test before the table is blamed.
    ASSERT_EQ(ids.size(), 151u);
    ASSERT_EQ(transparent.size(), 31u);
    ASSERT_EQ(kind2.size(), 16u);

    BRIK::RefPointer<MaterialManual> table(new BRIKMaterialManual());
    // Filled beforehand to show that GetMaterialIds replaces the contents; appending would give
    // 154 entries.
    BRIK::BasicArray<uint32_t> listed{5, 6, 7};
    table->GetMaterialIds(listed);
    EXPECT_EQ(std::set<uint32_t>(listed.begin(), listed.end()), ids);
    // The set comparison above hides duplicates, so the size is checked on the list itself.
    ASSERT_EQ(listed.size(), 151u);
    EXPECT_EQ(listed.front(), 1u);
    EXPECT_EQ(listed.back(), 100001u);

    // Runs from one below the first id to one above the last, so the gaps are tested too, such as
    // 30 to 35.
    for (uint32_t id = 0; id <= 100002; ++id)
    {
        const bool present = ids.count(id) != 0;
        ASSERT_EQ(table->HasMaterial(id), present) << id;
        if (!present)
            continue;
        MaterialDescription description;
        ASSERT_TRUE(table->GetMaterial(id, description));
        MaterialManual::MaterialType kind{};
        ASSERT_TRUE(table->GetMaterialType(id, kind));
        // Kind 2 comes from the list, ids 129 and 135 are kind 4, and the remaining ids are 0.
        const uint32_t expectedKind = kind2.count(id) ? 2 : (id == 129 || id == 135) ? 4 : 0;
        EXPECT_EQ(static_cast<uint32_t>(kind), expectedKind) << id;
        // The division is done in double and then narrowed, because the comparison is exact; 150 /
        // 255 is about 0.588. Transparency shows in the diffuse alpha only, as the ambient alpha
        // stays 1.
        EXPECT_EQ(description.diffuse.alpha, transparent.count(id) ? float(150 / 255.0) : 1.0f) << id;
        EXPECT_EQ(description.ambient.alpha, 1.0f);
        EXPECT_EQ(description.specular, BRIK::Color(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(description.emissive, BRIK::Color(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(description.power, 100.0f);
    }
}

TEST(MaterialTable, GivenRows)
{
    struct Row
    {
        uint32_t id;
        uint8_t red, green, blue, alpha;
        uint32_t kind;
    };
    // Rows 1 and 183 have the same colour but kinds 0 and 2, so the kind cannot be derived from
    // the colour.
    const Row rows[] = {{1, 242, 243, 242, 255, 0},   {40, 236, 236, 236, 150, 0},
                        {109, 0, 0, 0, 255, 0},       {129, 67, 84, 147, 255, 4},
                        {183, 242, 243, 242, 255, 2}, {100001, 156, 163, 168, 255, 0}};
    BRIKMaterialManual table;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        MaterialDescription description;
        ASSERT_TRUE(table.GetMaterial(row.id, description));
        const BRIK::Color colour(row.red, row.green, row.blue, row.alpha);
        EXPECT_EQ(description.diffuse, colour);
        // Ambient is a tenth of each diffuse channel. For id 40, red is 236 / 255 * 0.1, about
        // 0.093, while alpha is 1 and not the 150 / 255 of the diffuse colour.
        EXPECT_EQ(description.ambient,
                  BRIK::Color(colour.red * 0.1f, colour.green * 0.1f, colour.blue * 0.1f, 1.0f));
        MaterialManual::MaterialType kind{};
        ASSERT_TRUE(table.GetMaterialType(row.id, kind));
        EXPECT_EQ(static_cast<uint32_t>(kind), row.kind);
    }
    MaterialDescription one;
    ASSERT_TRUE(table.GetMaterial(1, one));
    EXPECT_EQ(one.diffuse.red, float(242 / 255.0));
    EXPECT_EQ(one.ambient.green, float(243 / 255.0) * 0.1f);
}

// Id 0 lies before the first entry and 30 inside a gap. The outputs are filled with marker values
// first, so a failed lookup that wrote defaults would be caught.
TEST(MaterialTable, AbsentIdsLeaveTheOutputAlone)
{
    BRIKMaterialManual table;
    for (const uint32_t id : {0u, 30u})
    {
        MaterialDescription description;
        description.power = 7.0f;
        description.diffuse = BRIK::Color(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_FALSE(table.GetMaterial(id, description));
        EXPECT_EQ(description.power, 7.0f);
        EXPECT_EQ(description.diffuse, BRIK::Color(0.5f, 0.5f, 0.5f, 0.5f));
        MaterialManual::MaterialType kind = MaterialManual::Finish4;
        EXPECT_FALSE(table.GetMaterialType(id, kind));
        EXPECT_EQ(kind, MaterialManual::Finish4);
    }
}

} // namespace
