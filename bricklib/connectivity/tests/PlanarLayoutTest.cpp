/*
 * Checks the lattices that CreatePlanarField produces against tables drawn by hand. The
 * parameterised PlanarLayout test builds one field per row of LayoutCases and compares each point,
 * then the count of free points. The PlanarCreation tests cover refused types and sizes, lattices
 * too small for their feature, and edits through SetCustomPoint. A field has (width + 1) * (height
 * + 1) points, so the loops over x and y include both ends.
 */
#include "FieldTestSupport.h"
#include "bricklib/ConnectionFieldCreation.h"
#include "bricklib/ConnectionKindTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace BRIK
{
namespace
{

using namespace FieldTest;

// A lattice drawn row by row, y = 0 first, x = 0 .. W left to right.
using Grid = std::vector<std::vector<int>>;

struct LayoutCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    int32_t type;
    uint32_t width;
    uint32_t height;
    // Needs height + 1 rows of width + 1 entries, because the test indexes it without a bounds
    // check.
    Grid kinds;
    Grid capacities; // empty: 4 everywhere
    // Number of points whose kind is counted, not a sum of capacities. In this table kinds 0, 1,
    // 5, 7, 9 and 15 count while 18, 22, 23 and 29 do not: TubeArray has four 15s and one 7,
    // giving 5.
    int32_t freePointCount;
};

// In the first two rows the capacity of an 18 equals the number of 0 or 1 points diagonal to it: 1
// at a corner, 2 on an edge, 4 inside. The flat lattice has five points, 0 to 4, just enough to
// hold the feature at index 4.
const LayoutCase LayoutCases[] = {
    {"KnobArray",
     3,
     4,
     4,
     {{18, 23, 18, 23, 18},
      {23, 0, 23, 0, 23},
      {18, 23, 18, 23, 18},
      {23, 0, 23, 0, 23},
      {18, 23, 18, 23, 18}},
     {{1, 4, 2, 4, 1}, {4, 4, 4, 4, 4}, {2, 4, 4, 4, 2}, {4, 4, 4, 4, 4}, {1, 4, 2, 4, 1}},
     4},
    {"VexilKnobArray",
     5,
     4,
     2,
     {{18, 23, 18, 23, 18}, {23, 1, 23, 1, 23}, {18, 23, 18, 23, 18}},
     {{1, 4, 2, 4, 1}, {4, 4, 4, 4, 4}, {1, 4, 2, 4, 1}},
     2},
    {"TubeRibArray",
     10,
     8,
     8,
     {{22, 22, 22, 22, 22, 22, 22, 22, 22},
      {22, 15, 23, 15, 22, 15, 23, 15, 22},
      {22, 23, 7, 23, 22, 23, 7, 23, 22},
      {22, 15, 23, 15, 22, 15, 23, 15, 22},
      {22, 22, 22, 22, 7, 22, 22, 22, 22},
      {22, 15, 23, 15, 22, 15, 23, 15, 22},
      {22, 23, 7, 23, 22, 23, 7, 23, 22},
      {22, 15, 23, 15, 22, 15, 23, 15, 22},
      {22, 22, 22, 22, 22, 22, 22, 22, 22}},
     {},
     21},
    {"TubeArray",
     12,
     4,
     4,
     {{22, 22, 22, 22, 22},
      {22, 15, 23, 15, 22},
      {22, 23, 7, 23, 22},
      {22, 15, 23, 15, 22},
      {22, 22, 22, 22, 22}},
     {},
     5},
    {"SecondaryPinArray",
     14,
     6,
     4,
     {{22, 22, 22, 22, 22, 22, 22},
      {22, 15, 9, 15, 9, 15, 22},
      {22, 9, 15, 9, 15, 9, 22},
      {22, 15, 9, 15, 9, 15, 22},
      {22, 22, 22, 22, 22, 22, 22}},
     {},
     15},
    {"SecondaryPin", 16, 2, 2, {{29, 29, 29}, {29, 9, 29}, {29, 29, 29}}, {}, 1},
    {"Tube", 18, 2, 2, {{29, 29, 29}, {29, 5, 29}, {29, 29, 29}}, {}, 1},
    {"SecondaryPinOnAFlatLattice", 16, 4, 0, {{29, 29, 29, 29, 9}}, {}, 1},
    {"NoTubeArray",
     20,
     6,
     4,
     {{22, 22, 22, 22, 22, 22, 22},
      {22, 15, 29, 15, 29, 15, 22},
      {22, 23, 15, 29, 15, 23, 22},
      {22, 15, 29, 15, 29, 15, 22},
      {22, 22, 22, 22, 22, 22, 22}},
     {},
     8},
    {"Custom", 22, 2, 1, {{29, 29, 29}, {29, 29, 29}}, {{0, 0, 0}, {0, 0, 0}}, 0},
};

class PlanarLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(PlanarLayout, SetSizeWritesTheKindsOfTheClass)
{
    const LayoutCase& c = GetParam();
    PlanarRef field(CreatePlanarField(Matrix3D(), c.type, c.width, c.height));
    ASSERT_TRUE(field);
    // Stops here on a size mismatch, since the loops below would otherwise index points the field
    // may not have.
    ASSERT_EQ(field->GetPointCount(), (c.width + 1) * (c.height + 1));
    for (uint32_t y = 0; y <= c.height; ++y)
    {
        for (uint32_t x = 0; x <= c.width; ++x)
        {
            const ConnectionPoint& point = field->GetPoints()[field->PointIndex(x, y)];
            const int capacity = c.capacities.empty() ? 4 : c.capacities[y][x];
            EXPECT_EQ(point.kind, c.kinds[y][x]) << "(" << x << ", " << y << ")";
            EXPECT_EQ(point.capacity, capacity) << "(" << x << ", " << y << ")";
            EXPECT_EQ(point.free, capacity);
            EXPECT_EQ(point.field, field.Get());
            EXPECT_EQ(point.partner, nullptr);
            EXPECT_EQ(point.flags, 0u);
        }
    }
    EXPECT_EQ(field->GetFreePointCount(), c.freePointCount);
    // A field with no counted points reports full, which the Custom row with its count of 0
    // exercises.
    EXPECT_EQ(field->IsFull(), c.freePointCount == 0);
}

INSTANTIATE_TEST_SUITE_P(Types, PlanarLayout, testing::ValuesIn(LayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(PlanarCreation, RefusesUnknownTypesAndLatticesBeyondTheIndices)
{
    for (int32_t type : {0, 1, 2, 4, 11, 24, -3})
        EXPECT_EQ(CreatePlanarField(Matrix3D(), type, 2, 2), nullptr) << type;
    // Sizes whose point count overflows the 32-bit indices.
    EXPECT_EQ(CreatePlanarField(Matrix3D(), 3, 0xFFFFFFFFu, 0), nullptr);
    // Each side fits, but 65537 * 65537 is 4295098369, which wraps to 131073 in 32 bits and would
    // look like a plausible count.
    EXPECT_EQ(CreatePlanarField(Matrix3D(), 3, 65536, 65536), nullptr);
}

// The single-feature layouts carry their feature at point index 4: a smaller lattice is made without it
// (its brick stays in the database), and a field resized to one loses it, with nothing written past the end.
TEST(PlanarCreation, SingleFeatureLayoutOnASmallLatticeWritesNothingOutOfRange)
{
    // Each row ends at index 3 or lower: 1 by 1 and 3 by 0 both give four points, 0 by 0 gives
    // one.
    const struct
    {
        int32_t type;
        uint32_t width;
        uint32_t height;
        uint32_t points;
    } small[] = {{16, 1, 1, 4}, {18, 1, 1, 4}, {18, 3, 0, 4}, {16, 0, 0, 1}};
    for (const auto& c : small)
    {
        SCOPED_TRACE(c.type);
        PlanarRef field(CreatePlanarField(Matrix3D(), c.type, c.width, c.height));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->GetPointCount(), c.points);
        for (const ConnectionPoint& point : field->GetPoints())
            EXPECT_EQ(point.kind, static_cast<int8_t>(EmptyPlanarKind));
        EXPECT_EQ(field->GetFreePointCount(), 0);
    }
    // Starts from a lattice that does hold the feature, so the resize has to drop a counted point
    // and bring the free count from 1 back to 0.
    PlanarRef tube(CreatePlanarField(Matrix3D(), 18, 2, 2));
    ASSERT_TRUE(tube);
    tube->SetSize(1, 1);
    EXPECT_EQ(tube->GetPointCount(), 4u);
    for (const ConnectionPoint& point : tube->GetPoints())
        EXPECT_EQ(point.kind, static_cast<int8_t>(EmptyPlanarKind));
    EXPECT_EQ(tube->GetFreePointCount(), 0);
}

TEST(PlanarCreation, CustomPointsFollowTheKindForTheCount)
{
    PlanarRef field(CreatePlanarField(Matrix3D(), 23, 2, 2));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->IsKnobSide());
    EXPECT_TRUE(field->SetCustomPoint(1, 1, 0, 1, 0xFF, 7));
    EXPECT_EQ(field->GetFreePointCount(), 1);
    const ConnectionPoint& point = field->GetPoints()[field->PointIndex(1, 1)];
    EXPECT_EQ(point.kind, 0);
    EXPECT_EQ(point.capacity, 1);
    EXPECT_EQ(point.free, 1);
    EXPECT_EQ(point.flags, 0xFFu);
    EXPECT_EQ(point.knobIndex, 7);

    // Counted to counted keeps the count; counted to not counted drops it; a full point still counts.
    EXPECT_TRUE(field->SetCustomPoint(1, 1, 15, 4, 0, 0));
    EXPECT_EQ(field->GetFreePointCount(), 1);
    EXPECT_TRUE(field->SetCustomPoint(1, 1, 22, 4, 0, 0));
    EXPECT_EQ(field->GetFreePointCount(), 0);

    EXPECT_FALSE(field->SetCustomPoint(0, 0, 30, 4, 0, 0));
    // x and y run from 0 to 2 here, so 3 is the first value past the end; kind 0 was accepted
    // above, which leaves the coordinate as the reason to refuse.
    EXPECT_FALSE(field->SetCustomPoint(3, 0, 0, 4, 0, 0));
    EXPECT_FALSE(field->SetCustomPoint(0, 3, 0, 4, 0, 0));
    EXPECT_EQ(field->GetPoints()[0].kind, static_cast<int8_t>(EmptyPlanarKind));
    EXPECT_EQ(field->GetFreePointCount(), 0);
}

} // namespace
} // namespace BRIK
