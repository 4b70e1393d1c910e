/*
 * Checks the building of index lists for the detail levels of a terrain chunk and the stitching of
 * two neighbouring chunks. A case fills the sample masks, builds the lists, perhaps stitches, and
 * then compares masks, counts and lists. The builder both reads and extends the masks, so a case
 * that needs the requested state copies it first. Where the exact triangles are not fixed,
 * ExpectSoundLevels judges each level by its geometry instead. Stitching works on tables that have
 * been built before.
 */
#include "kynlevel/TerrainLodIndexBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
// Width and height count samples, not cells. Samples are numbered row by row, so sample s lies in
// column s % w and row s / w.
struct Grid
{
    uint32_t w;
    uint32_t h;
};

// Every sample gets the same mask, in which bit n says whether the sample belongs to level n:
// 0xFFFF asks for all sixteen bits, 0 for none.
TerrainLodTables WithMasks(Grid grid, uint16_t mask)
{
    TerrainLodTables tables;
    // Widening w first makes the product a size_t, so it is not computed in 32 bits where size_t
    // is wider.
    tables.vertexMasks.assign(size_t{grid.w} * grid.h, mask);
    return tables;
}

TerrainLodTables RandomMasks(Grid grid, uint32_t seed)
{
    // The sequence of this generator is fixed by the standard, so a failing seed gives the same
    // masks on every platform.
    std::mt19937 random(seed);
    TerrainLodTables tables;
    tables.vertexMasks.resize(size_t{grid.w} * grid.h);
    // A bit survives only if both draws have it, so each level asks for about a quarter of the
    // samples.
    for (uint16_t& mask : tables.vertexMasks)
    {
        // Dense enough that most levels keep some interior samples, sparse enough that most go.
        mask = static_cast<uint16_t>(random() & random() & 0xFFFF);
    }
    return tables;
}

// The samples of a level, ascending: compact number i is samples[i].
std::vector<uint32_t> LevelSamples(const TerrainLodTables& tables, int level)
{
    std::vector<uint32_t> samples;
    for (uint32_t s = 0; s < tables.vertexMasks.size(); ++s)
    {
        // The shift binds tighter than the bitwise and, so this reads bit number level of the
        // mask.
        if ((tables.vertexMasks[s] >> level & 1) != 0)
        {
            samples.push_back(s);
        }
    }
    return samples;
}

// Twice the signed area in the grid's turn: positive for every triangle of the full triangulation.
int64_t TwiceArea(Grid grid, uint32_t p, uint32_t q, uint32_t s)
{
    // Columns and rows are turned into signed values because the differences below can be
    // negative.
    const auto c = [&](uint32_t v) { return int64_t{v % grid.w}; };
    const auto r = [&](uint32_t v) { return int64_t{v / grid.w}; };
    // On a 3 x 3 grid the triangle 0, 1, 3 has the corners (0,0), (1,0) and (0,1), giving 0 * -1 -
    // (-1 * 1) = 1. Swapping two corners gives -1, and three samples on one line give 0.
    return (c(p) - c(s)) * (r(q) - r(s)) - (r(p) - r(s)) * (c(q) - c(s));
}

// Every level of a chunk: counts match the masks and the list, indices name the level's own samples, no
// triangle is flipped or flat, the triangles cover the chunk exactly and every sample of the level is used.
void ExpectSoundLevels(Grid grid, const TerrainLodTables& tables)
{
    for (int level = 0; level < TerrainLodTables::kLevels; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::vector<uint32_t> samples = LevelSamples(tables, level);
        const std::vector<uint16_t>& list = tables.indexLists[level];
        // The checks up to the triangle loop are assertions because the code after them reads
        // three indices at a time and would run past the list otherwise.
        ASSERT_EQ(tables.vertexCounts[level], samples.size());
        ASSERT_EQ(tables.indexCounts[level], list.size());
        ASSERT_EQ(list.size() % 3, 0u);
        std::vector<bool> used(samples.size(), false);
        int64_t area = 0;
        for (size_t i = 0; i < list.size(); i += 3)
        {
            // Indices are compact numbers within the level, so they must be below its sample count
            // before they are used to look up a grid sample.
            ASSERT_LT(list[i], samples.size());
            ASSERT_LT(list[i + 1], samples.size());
            ASSERT_LT(list[i + 2], samples.size());
            const int64_t twice =
                TwiceArea(grid, samples[list[i]], samples[list[i + 1]], samples[list[i + 2]]);
            ASSERT_GT(twice, 0) << "triangle " << i / 3 << " is flipped or flat";
            area += twice;
            used[list[i]] = used[list[i + 1]] = used[list[i + 2]] = true;
        }
        // The rectangle has (w - 1) * (h - 1) cells and the sum holds doubled areas: a 3 x 3 grid
        // must give 8. As no triangle counts negative, an overlap raises the sum and a gap lowers
        // it.
        EXPECT_EQ(area, 2 * int64_t{grid.w - 1} * (grid.h - 1));
        for (size_t i = 0; i < used.size(); ++i)
        {
            EXPECT_TRUE(used[i]) << "sample " << samples[i] << " is in the level but in no triangle";
        }
    }
}

// True only where an end column meets an end row; a sample in the middle of a border fails one of
// the two tests.
bool Corner(Grid grid, uint32_t s)
{
    const uint32_t c = s % grid.w;
    const uint32_t r = s / grid.w;
    return (c == 0 || c == grid.w - 1) && (r == 0 || r == grid.h - 1);
}
} // namespace

TEST(TerrainLodIndexBuilderTest, FullMasksGiveTheFullTriangulationOnEveryLevel)
{
    // The shapes include the smallest grid with a cell, a square one, a wide one and a tall one,
    // so swapped width and height would show.
    for (const Grid grid : {Grid{2, 2}, Grid{5, 5}, Grid{9, 4}, Grid{3, 17}})
    {
        SCOPED_TRACE(std::to_string(grid.w) + " x " + std::to_string(grid.h));
        TerrainLodTables tables = WithMasks(grid, 0xFFFF);
        BuildLodIndexLists(grid.w, grid.h, tables);
        // The expected list, cell by cell in row order with two triangles each, starting at the
        // cell's lowest sample a. For a 2 x 2 grid it is 0, 1, 2 and 2, 1, 3.
        std::vector<uint16_t> full;
        for (uint32_t r = 0; r + 1 < grid.h; ++r)
        {
            for (uint32_t c = 0; c + 1 < grid.w; ++c)
            {
                const auto a = static_cast<uint16_t>(r * grid.w + c);
                const auto w = static_cast<uint16_t>(grid.w);
                full.insert(full.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + w)});
                full.insert(full.end(), {static_cast<uint16_t>(a + w), static_cast<uint16_t>(a + 1),
                                         static_cast<uint16_t>(a + w + 1)});
            }
        }
        for (int level = 0; level < TerrainLodTables::kLevels; ++level)
        {
            EXPECT_EQ(tables.vertexCounts[level], grid.w * grid.h);
            // Two triangles of three indices per cell: a 5 x 5 grid has 16 cells and so 96
            // indices.
            EXPECT_EQ(tables.indexCounts[level], 6 * (grid.w - 1) * (grid.h - 1));
            // With every sample in the level, compact numbers equal sample numbers, so the lists
            // can be compared directly, order included.
            EXPECT_EQ(tables.indexLists[level], full);
        }
        EXPECT_EQ(tables.vertexMasks, std::vector<uint16_t>(size_t{grid.w} * grid.h, 0xFFFF));
    }
}

TEST(TerrainLodIndexBuilderTest, ZeroMasksKeepTheCornersAndSlideBordersAlongTheirLine)
{
    for (const Grid grid : {Grid{2, 2}, Grid{3, 3}, Grid{9, 9}, Grid{17, 5}})
    {
        SCOPED_TRACE(std::to_string(grid.w) + " x " + std::to_string(grid.h));
        TerrainLodTables tables = WithMasks(grid, 0);
        BuildLodIndexLists(grid.w, grid.h, tables);
        // Exact coverage of the rectangle means no border sample left its line.
        ExpectSoundLevels(grid, tables);
        for (uint32_t s = 0; s < tables.vertexMasks.size(); ++s)
        {
            if (Corner(grid, s))
            {
                // The masks started at 0, so these bits were added by the builder: corners belong
                // to every level, asked for or not.
                EXPECT_EQ(tables.vertexMasks[s], 0xFFFF) << "corner " << s;
            }
        }
        // Nothing but the corners is needed to cover a rectangle: two triangles per level.
        EXPECT_EQ(tables.vertexCounts[0], 4);
        EXPECT_EQ(tables.indexCounts[0], 6);
    }
}

TEST(TerrainLodIndexBuilderTest, RandomMasksGiveSoundLevelsThatContainTheRequestedSamples)
{
    for (uint32_t side = 9; side <= 33; side += 4)
    {
        for (uint32_t seed = 1; seed <= 3; ++seed)
        {
            // Odd seeds make the grid one row taller than wide and even seeds leave it square:
            // side 9 gives 9 x 10, 9 x 9 and 9 x 10.
            const Grid grid{side, side + seed % 2};
            SCOPED_TRACE(std::to_string(grid.w) + " x " + std::to_string(grid.h) + " seed " +
                         std::to_string(seed));
            TerrainLodTables tables = RandomMasks(grid, seed * 7919 + side);
            // Copied before the build, which may add levels to the masks in place.
            const std::vector<uint16_t> requested = tables.vertexMasks;
            BuildLodIndexLists(grid.w, grid.h, tables);
            for (size_t s = 0; s < requested.size(); ++s)
            {
                // A subset test: each requested bit must still be set, while extra bits are
                // allowed because the builder may have to keep more samples.
                ASSERT_EQ(tables.vertexMasks[s] & requested[s], requested[s]) << "sample " << s;
            }
            ExpectSoundLevels(grid, tables);
        }
    }
}

TEST(TerrainLodIndexBuilderTest, OnlyTheAskedSampleAndTheCornersStay)
{
    // Only the middle sample of the lower border of a 3 × 3 grid is asked for: the interior sample can still
    // go (onto a border sample), the other border middles slide onto corners, and the asked one stays.
    const Grid grid{3, 3};
    TerrainLodTables tables = WithMasks(grid, 0);
    // Sample 7 is row 2, column 1, and the value 1 sets bit 0 alone. Level 0 therefore keeps it,
    // while level 1 falls back to the four corners.
    tables.vertexMasks[7] = 1;
    BuildLodIndexLists(grid.w, grid.h, tables);
    ExpectSoundLevels(grid, tables);
    EXPECT_EQ(LevelSamples(tables, 0), (std::vector<uint32_t>{0, 2, 6, 7, 8}));
    EXPECT_EQ(LevelSamples(tables, 1), (std::vector<uint32_t>{0, 2, 6, 8}));
}

TEST(TerrainLodIndexBuilderTest, AGridTooSmallOrMasksOfTheWrongSizeAreLeftAlone)
{
    TerrainLodTables tables = WithMasks({3, 3}, 0);
    // Nine masks do not fit a 3 x 4 grid, which needs twelve. The next call has the right number,
    // 1 * 9, but a single column holds no cell, so each call is refused for a different reason.
    BuildLodIndexLists(3, 4, tables);
    BuildLodIndexLists(1, 9, tables);
    EXPECT_EQ(tables.indexCounts[0], 0);
    EXPECT_TRUE(tables.indexLists[0].empty());
}

namespace
{
// With nextRow set, b continues a below its last row; otherwise it continues a beside its last
// column.
struct StitchCase
{
    Grid grid;
    bool nextRow;
    uint32_t seed;
};

} // namespace

TEST(TerrainLodIndexBuilderTest, StitchingMakesEveryRuleHoldOnEveryBorderPair)
{
    // The next-row rules, written out apart from the code under test.
    const std::vector<std::pair<int, std::vector<int>>> nextRow = {{0, {0, 4}},
                                                                   {1, {1, 6, 7, 5, 8}},
                                                                   {2, {2, 10, 11, 9, 12}},
                                                                   {3, {3, 14, 13, 15}},
                                                                   {4, {8, 1}},
                                                                   {5, {0}},
                                                                   {6, {1}},
                                                                   {7, {1}},
                                                                   {8, {12, 2}},
                                                                   {9, {5, 1}},
                                                                   {10, {2}},
                                                                   {11, {2}},
                                                                   {12, {3}},
                                                                   {13, {2, 9}},
                                                                   {14, {3}},
                                                                   {15, {3}}};
    // The same form for a neighbour in the next column: a level of a, then the levels of b that
    // must agree with it on the shared border. Rules chain through common levels: level 0 of b
    // stands under levels 0 and 7 of a, so those two must agree as well. A stitch that satisfies
    // one rule therefore must not break another.
    const std::vector<std::pair<int, std::vector<int>>> nextColumn = {{0, {0, 6}},
                                                                      {1, {1, 4, 5, 7, 10}},
                                                                      {2, {2, 8, 9, 11, 14}},
                                                                      {3, {3, 12, 15, 13}},
                                                                      {4, {1}},
                                                                      {5, {1}},
                                                                      {6, {10, 1}},
                                                                      {7, {0}},
                                                                      {8, {2}},
                                                                      {9, {2}},
                                                                      {10, {14, 2}},
                                                                      {11, {7, 1}},
                                                                      {12, {3}},
                                                                      {13, {3}},
                                                                      {14, {3}},
                                                                      {15, {2, 11}}};
    for (const StitchCase& c :
         {StitchCase{{9, 9}, false, 1}, StitchCase{{9, 9}, true, 2}, StitchCase{{17, 13}, false, 3},
          StitchCase{{17, 13}, true, 4}, StitchCase{{33, 33}, false, 5}, StitchCase{{33, 33}, true, 6}})
    {
        SCOPED_TRACE(std::to_string(c.grid.w) + " x " + std::to_string(c.grid.h) +
                     (c.nextRow ? " row" : " column"));
        TerrainLodTables a = RandomMasks(c.grid, c.seed);
        // A different seed gives the two chunks different borders, so there is something to
        // stitch.
        TerrainLodTables b = RandomMasks(c.grid, c.seed + 100);
        BuildLodIndexLists(c.grid.w, c.grid.h, a);
        BuildLodIndexLists(c.grid.w, c.grid.h, b);
        // Taken after the build and before the stitch, so the comparison below shows what
        // stitching alone did to the masks.
        const std::vector<uint16_t> builtA = a.vertexMasks;
        const std::vector<uint16_t> builtB = b.vertexMasks;
        StitchLodIndexLists(c.grid.w, c.grid.h, a, b, c.nextRow);

        const uint32_t length = c.nextRow ? c.grid.w : c.grid.h;
        for (uint32_t i = 0; i < length; ++i)
        {
            // Picks the same border point in both chunks. For 17 x 13 and i = 2, the next row
            // pairs sample 17 * 12 + 2 = 206 with 2, and the next column pairs 2 * 17 + 16 = 50
            // with 34.
            const uint32_t sa = c.nextRow ? c.grid.w * (c.grid.h - 1) + i : i * c.grid.w + c.grid.w - 1;
            const uint32_t sb = c.nextRow ? i : i * c.grid.w;
            for (const auto& [bitA, tied] : c.nextRow ? nextRow : nextColumn)
            {
                for (int bitB : tied)
                {
                    EXPECT_EQ(a.vertexMasks[sa] >> bitA & 1, b.vertexMasks[sb] >> bitB & 1)
                        << "border pair " << i << " rule " << bitA << "-" << bitB;
                }
            }
        }
        for (size_t s = 0; s < builtA.size(); ++s)
        {
            // Stitching may only add levels to a sample. A disagreement is settled by giving the
            // level to the side that lacks it, so what the build kept stays.
            ASSERT_EQ(a.vertexMasks[s] & builtA[s], builtA[s]);
            ASSERT_EQ(b.vertexMasks[s] & builtB[s], builtB[s]);
        }
        ExpectSoundLevels(c.grid, a);
        ExpectSoundLevels(c.grid, b);
    }
}

TEST(TerrainLodIndexBuilderTest, AConsistentPairIsLeftAsItIsAndNothingIsFreed)
{
    const Grid grid{9, 9};
    for (const bool nextRow : {false, true})
    {
        TerrainLodTables a = WithMasks(grid, 0xFFFF);
        TerrainLodTables b = WithMasks(grid, 0xFFFF);
        BuildLodIndexLists(grid.w, grid.h, a);
        BuildLodIndexLists(grid.w, grid.h, b);
        const TerrainLodTables copyA = a;
        // Remembers where each list is stored. Equal contents alone would not show whether a list
        // was rebuilt, but an unchanged address does.
        std::array<const uint16_t*, TerrainLodTables::kLevels> buffers = {};
        for (int level = 0; level < TerrainLodTables::kLevels; ++level)
        {
            buffers[level] = a.indexLists[level].data();
        }
        StitchLodIndexLists(grid.w, grid.h, a, b, nextRow);
        EXPECT_EQ(a.vertexMasks, copyA.vertexMasks);
        for (int level = 0; level < TerrainLodTables::kLevels; ++level)
        {
            EXPECT_EQ(a.indexLists[level], copyA.indexLists[level]);
            EXPECT_EQ(a.indexLists[level].data(), buffers[level]) << "level " << level << " was replaced";
            EXPECT_EQ(a.vertexCounts[level], copyA.vertexCounts[level]);
        }
    }
}

TEST(TerrainLodIndexBuilderTest, AnAddedSampleNumbersRightAfterItsNearestLowerOneAndLaterNumbersMoveUp)
{
    // A 3 × 3 chunk whose last-column middle sample (5) lacks level 0 meets a full neighbour in the next
    // column: rule 0-0 gives it back.
    const Grid grid{3, 3};
    TerrainLodTables a = WithMasks(grid, 0xFFFF);
    // Clears bit 0 only. Sample 5 is no corner, so the builder is free to leave it out of level 0.
    a.vertexMasks[5] = 0xFFFE;
    TerrainLodTables b = WithMasks(grid, 0xFFFF);
    BuildLodIndexLists(grid.w, grid.h, a);
    BuildLodIndexLists(grid.w, grid.h, b);
    ASSERT_EQ(LevelSamples(a, 0), (std::vector<uint32_t>{0, 1, 2, 3, 4, 6, 7, 8}));
    const std::vector<uint16_t> before = a.indexLists[0];

    StitchLodIndexLists(grid.w, grid.h, a, b, false);

    EXPECT_EQ(a.vertexMasks[5], 0xFFFF);
    EXPECT_EQ(a.vertexCounts[0], 9);
    // One more border sample means one more triangle: seven triangles, or 21 indices, become
    // eight, or 24.
    ASSERT_EQ(a.indexLists[0].size(), before.size() + 3);
    // Compact 0-4 keep their numbers, sample 5 takes 5 and the old 5-7 (samples 6-8) become 6-8; the split
    // triangle is rebuilt in place with the new sample, so every other triangle keeps its slot.
    size_t changed = 0;
    // Runs over the old triangles only; the one added by the split lies beyond them and is left to
    // the soundness check.
    for (size_t i = 0; i < before.size(); i += 3)
    {
        std::array<uint16_t, 3> moved = {};
        for (int k = 0; k < 3; ++k)
        {
            // Applies the expected renumbering to the old list: a 4 stays 4, while 5 becomes 6
            // because the new sample takes number 5.
            moved[k] = static_cast<uint16_t>(before[i + k] >= 5 ? before[i + k] + 1 : before[i + k]);
        }
        // Compares slot by slot with the order of the corners, so a triangle that was moved or
        // merely rotated counts as changed.
        const bool same =
            std::equal(moved.begin(), moved.end(), a.indexLists[0].begin() + static_cast<ptrdiff_t>(i));
        changed += same ? 0 : 1;
    }
    EXPECT_EQ(changed, 1u);
    ExpectSoundLevels(grid, a);
}

// A level's count never wraps: a chunk whose full triangulation needs more indices than 16 bits count
// (129 x 129 samples: 98304) keeps no list for its full levels, so its meshes fall back to the full mesh
// rather than draw part of the chunk; the largest square chunk that fits (105 x 105: 64896) keeps its own.
TEST(TerrainLodIndexBuilderTest, ALevelTooLongToCountKeepsNoList)
{
    struct Case
    {
        uint32_t side;
        size_t indices;
    };
    // 6 * 104 * 104 = 64896 still fits below 65536, while a side of 106 would already need 6 * 105
    // * 105 = 66150.
    for (const Case c : {Case{129, 0}, Case{105, 64896}})
    {
        SCOPED_TRACE(c.side);
        TerrainLodTables tables = WithMasks(Grid{c.side, c.side}, 0xFFFF);
        BuildLodIndexLists(c.side, c.side, tables);
        for (int level = 0; level < TerrainLodTables::kLevels; ++level)
        {
            EXPECT_EQ(tables.indexLists[level].size(), c.indices);
            // The count must be 0 along with the empty list; 98304 cut to 16 bits would read 32768
            // instead.
            EXPECT_EQ(tables.indexCounts[level], c.indices);
        }
    }
}
