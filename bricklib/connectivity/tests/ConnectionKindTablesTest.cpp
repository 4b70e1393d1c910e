/*
 * Checks the planar and axle tables entry by entry against lists written out by hand. The lists
 * name only exceptions; the tests supply the default, which is Blocked for planar kinds, and for
 * axle types Blocked between two odd types and None otherwise. Add stores a pair under its smaller
 * value first, so lookups have to order the pair the same way. The last test refills the tables
 * and expects equal content.
 */
#include "bricklib/ConnectionKindTables.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace BRIK
{
namespace
{

using enum ConnectionResult;
using PairValues = std::map<std::pair<uint32_t, uint32_t>, ConnectionResult>;

// Expands "rows each with columns" lines of a pair list, keyed smaller kind first.
void Add(PairValues& values, ConnectionResult value, std::vector<uint32_t> rows,
         std::vector<uint32_t> columns)
{
    // Takes the full product of both lists: rows {5, 6} with columns {9, 10, 11, 12, 20} store ten
    // pairs. A pair added twice would keep the later value.
    for (uint32_t row : rows)
        for (uint32_t column : columns)
            values[{std::min(row, column), std::max(row, column)}] = value;
}

// Lists the pairs that are not Blocked. An unlisted pair is expected to be Blocked, so a new None,
// Rigid or Pivot entry in the table needs a line here.
PairValues ListedPlanarPairs()
{
    PairValues v;
    Add(v, None, {1}, {24});
    Add(v, None, {3}, {24});
    Add(v, None, {5, 6}, {9, 10, 11, 12, 20});
    Add(v, None, {7, 8}, {9, 10, 11, 12, 18, 20});
    Add(v, None, {9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 23});
    Add(v, None, {13}, {20});
    Add(v, None, {14}, {20});
    Add(v, None, {15}, {18, 20, 23});
    Add(v, None, {16}, {20, 21});
    Add(v, None, {17}, {18, 20, 23});
    Add(v, None, {18}, {18, 21, 22, 23, 24});
    Add(v, None, {19}, {21, 22, 24});
    Add(v, None, {21}, {23});
    Add(v, None, {22}, {22, 23});
    Add(v, None, {23}, {23, 24});
    Add(v, Rigid, {4}, {17});
    Add(v, Rigid, {13}, {18});
    Add(v, Rigid, {14}, {18});
    Add(v, Rigid, {25}, {27});
    Add(v, Rigid, {26}, {28});
    Add(v, Pivot, {0}, {5, 6, 7, 8, 14, 15, 17});
    Add(v, Pivot, {1}, {5, 6, 7, 8, 9, 11, 14, 15, 17});
    Add(v, Pivot, {2}, {5, 6, 7, 8, 14, 15, 16, 17});
    Add(v, Pivot, {3}, {5, 6, 7, 8, 9, 11, 14, 15, 16, 17});
    Add(v, Pivot, {5}, {18, 19});
    Add(v, Pivot, {6}, {18});
    Add(v, Pivot, {7}, {19});
    Add(v, Pivot, {11}, {20});
    Add(v, Pivot, {12}, {20});
    Add(v, Pivot, {20}, {21});
    return v;
}

// Holds only deviations from the default by parity: 7 and 19 are both odd but None, 2 and 4 are
// both even but Blocked.
PairValues ListedAxlePairs()
{
    PairValues v;
    Add(v, None, {7}, {19});
    Add(v, None, {15}, {19, 21});
    Add(v, None, {19}, {21});
    Add(v, Blocked, {2}, {4});
    Add(v, Blocked, {3}, {4, 14});
    Add(v, Blocked, {4}, {13, 19});
    Add(v, Blocked, {5}, {6, 14});
    Add(v, Blocked, {6}, {13});
    Add(v, Blocked, {7}, {14});
    Add(v, Blocked, {13}, {14});
    Add(v, Blocked, {14}, {19, 21});
    Add(v, Rigid, {4}, {5});
    Add(v, Pivot, {2}, {3, 5, 13, 17, 19});
    Add(v, Pivot, {3}, {8});
    Add(v, Pivot, {4}, {7, 21});
    Add(v, Pivot, {5}, {8, 12});
    Add(v, Pivot, {6}, {7, 21});
    Add(v, Pivot, {8}, {13, 19});
    Add(v, Pivot, {12}, {13});
    Add(v, Pivot, {14}, {15});
    return v;
}

TEST(ConnectionKindTables, PlanarTableIsSymmetric)
{
    for (uint32_t a = 0; a < PlanarKindCount; ++a)
        for (uint32_t b = 0; b < PlanarKindCount; ++b)
            EXPECT_EQ(PlanarKindTable[a][b], PlanarKindTable[b][a]) << a << "-" << b;
}

TEST(ConnectionKindTables, PlanarTableHoldsEveryListedPairAndBlocksTheRest)
{
    const PairValues listed = ListedPlanarPairs();
    for (uint32_t a = 0; a < PlanarKindCount; ++a)
    {
        // Starting at a keeps the key in the stored order; the mirrored half rests on the symmetry
        // test.
        for (uint32_t b = a; b < PlanarKindCount; ++b)
        {
            ConnectionResult expected = Blocked;
            // The empty kind gives None with every kind and is tested first, since the lists do
            // not mention it.
            if (a == EmptyPlanarKind || b == EmptyPlanarKind)
                expected = None;
            else if (auto it = listed.find({a, b}); it != listed.end())
                expected = it->second;
            EXPECT_EQ(PlanarKindTable[a][b], expected) << a << "-" << b;
        }
    }
}

TEST(ConnectionKindTables, KnobMeetsTubesAndCavitiesAsPivotAndUndersideEdgesAsBlocked)
{
    EXPECT_EQ(PlanarKindValue(0, 7), Pivot);
    EXPECT_EQ(PlanarKindValue(0, 15), Pivot);
    EXPECT_EQ(PlanarKindValue(0, 22), Blocked);
    EXPECT_EQ(PlanarKindValue(0, 23), Blocked);
    // Kind 29 is in no list, so None rather than the default Blocked shows it to be the empty
    // kind.
    EXPECT_EQ(PlanarKindValue(29, 29), None);
}

TEST(ConnectionKindTables, CountedKindsLeaveOutTheNonFillingKinds)
{
    for (uint32_t kind = 0; kind < PlanarKindCount; ++kind)
    {
        const bool expected =
            kind != 10 && kind != 18 && kind != 22 && kind != 23 && kind != 24 && kind != 29;
        EXPECT_EQ(IsCountedKind(kind), expected) << kind;
    }
    // Values past the last kind must answer false too.
    EXPECT_FALSE(IsCountedKind(30));
    EXPECT_FALSE(IsCountedKind(255));
}

TEST(ConnectionKindTables, AxleTableHoldsDefaultsAndExceptions)
{
    const PairValues listed = ListedAxlePairs();
    for (uint32_t a = 0; a < AxleTypeCount; ++a)
    {
        // Runs over the full square, so each pair is looked up by min and max to match the stored
        // order.
        for (uint32_t b = 0; b < AxleTypeCount; ++b)
        {
            EXPECT_EQ(AxleTypeTable[a][b], AxleTypeTable[b][a]) << a << "-" << b;
            ConnectionResult expected = (a & 1) && (b & 1) ? Blocked : None;
            if (auto it = listed.find({std::min(a, b), std::max(a, b)}); it != listed.end())
                expected = it->second;
            EXPECT_EQ(AxleTypeTable[a][b], expected) << a << "-" << b;
        }
    }
}

TEST(ConnectionKindTables, FillingAgainWritesTheSameValues)
{
    // Copies are taken first because the fill functions overwrite the globals.
    const PlanarKindTableType planar = PlanarKindTable;
    const CountedKindsType counted = CountedKinds;
    const AxleTypeTableType axle = AxleTypeTable;
    FillPlanarKindTables();
    FillAxleTypeTable();
    EXPECT_EQ(PlanarKindTable, planar);
    EXPECT_EQ(CountedKinds, counted);
    EXPECT_EQ(AxleTypeTable, axle);
    // Ties the refilled table to the builder as well, not just to its earlier content.
    EXPECT_EQ(PlanarKindTable, BuildPlanarKindTable());
}

} // namespace
} // namespace BRIK
