/*
 * Checks AxisAlignedBox in three areas: the test against a boundary polygon, growth from the empty
 * box, and rotation with refitting. The boundary test runs once per BoundaryCase row and compares
 * a single number, which can be the sum of several reasons.
 */
#include "kynresmgr2/AxisAlignedBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A 10 x 10 square on the ground and a right triangle over the same bounds.
const std::vector<NiPoint3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
// The slanted side runs along x + z = 10, so a box can lie within the triangle's bounds and still
// stick out of the triangle.
const std::vector<NiPoint3> kTriangle = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct BoundaryCase
{
    std::string name;
    std::vector<NiPoint3> boundary;
    NiPoint3 minimum;
    NiPoint3 maximum;
    // Both boundaries lie flat at y = 0, so with this set a box one unit high is already too tall.
    bool includeHeight;
    int32_t expected;
};

class TestAgainstBoundary : public testing::TestWithParam<BoundaryCase>
{
};

TEST_P(TestAgainstBoundary, AnswersTheFirstReasonTheBoxFails)
{
    const BoundaryCase& c = GetParam();
    EXPECT_EQ(
        c.expected,
        AxisAlignedBox::FromMinMax(c.minimum, c.maximum).TestAgainstBoundary(c.boundary, c.includeHeight));
}

// The size rows reach from -1 to 11, 12 units against the boundary's 10. CentreOutside is one unit
// wide, so its size passes and its position fails. In CornerOutside the centre (4, 4) is inside
// the triangle, as 4 + 4 is below 10, but the corner (6, 6) gives 12. InsideTheTriangle reaches
// just (3, 3), which gives 6. TooWideAndTooTall shows that reasons found together are added.
INSTANTIATE_TEST_SUITE_P(
    Reasons, TestAgainstBoundary,
    testing::Values(
        BoundaryCase{"EmptyList", {}, {1, 0, 1}, {2, 1, 2}, false, AxisAlignedBox::kNoBoundary},
        BoundaryCase{"TooWideAlongZ", kSquare, {1, 0, -1}, {2, 1, 11}, false, AxisAlignedBox::kTooWideZ},
        BoundaryCase{"TooLongAlongX", kSquare, {-1, 0, 1}, {11, 1, 2}, false, AxisAlignedBox::kTooLongX},
        BoundaryCase{"TooTall", kSquare, {1, 0, 1}, {2, 1, 2}, true, AxisAlignedBox::kTooTall},
        BoundaryCase{"TooWideAndTooTall",
                     kSquare,
                     {1, 0, -1},
                     {2, 1, 11},
                     true,
                     AxisAlignedBox::kTooWideZ + AxisAlignedBox::kTooTall},
        BoundaryCase{
            "TallnessIgnoredWithoutHeight", kSquare, {1, 0, 1}, {2, 50, 2}, false, AxisAlignedBox::kInside},
        BoundaryCase{
            "CentreOutside", kSquare, {20, 0, 20}, {21, 1, 21}, false, AxisAlignedBox::kCentreOutside},
        BoundaryCase{"CornerOutside", kTriangle, {2, 0, 2}, {6, 1, 6}, false, AxisAlignedBox::kCornerOutside},
        BoundaryCase{"Inside", kSquare, {1, 0, 1}, {9, 1, 9}, false, AxisAlignedBox::kInside},
        BoundaryCase{"InsideTheTriangle", kTriangle, {1, 0, 1}, {3, 1, 3}, false, AxisAlignedBox::kInside}),
    [](const testing::TestParamInfo<BoundaryCase>& info) { return info.param.name; });

TEST(AxisAlignedBox, GrowsFromEmptyToHoldEveryPoint)
{
    AxisAlignedBox box = AxisAlignedBox::Empty();
    EXPECT_TRUE(box.IsEmpty());
    box.Extend(NiPoint3(1, 2, 3));
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_EQ(NiPoint3(1, 2, 3), box.minPoint);
    EXPECT_EQ(NiPoint3(1, 2, 3), box.maxPoint);
    // Each axis grows by itself: x takes a new minimum, y a new maximum, and z a new minimum of 0
    // while its maximum stays 3.
    box.Extend(NiPoint3(-1, 5, 0));
    EXPECT_EQ(NiPoint3(-1, 2, 0), box.minPoint);
    EXPECT_EQ(NiPoint3(1, 5, 3), box.maxPoint);
    // The default box stays the zero box a body-less character answers.
    EXPECT_EQ(NiPoint3(0, 0, 0), AxisAlignedBox().minPoint);
    EXPECT_EQ(NiPoint3(0, 0, 0), AxisAlignedBox().maxPoint);
}

TEST(AxisAlignedBox, RotationTurnsTheCornersAboutTheCentreAndRefits)
{
    // The half extents are 2 along x and 1 along z. After the turn x runs from 2 - 1 to 2 + 1 and
    // z from 1 - 2 to 1 + 2, while y keeps its range.
    AxisAlignedBox box = AxisAlignedBox::FromMinMax(NiPoint3(0, 0, 0), NiPoint3(4, 2, 2));
    NiMatrix3 quarter;
    quarter.MakeYRotation(static_cast<float>(M_PI / 2.0));
    box.RotateAboutCenter(quarter);
    // A quarter turn about y swaps the x and z extents about the centre (2, 1, 1).
    EXPECT_NEAR(1.0f, box.minPoint.x, 1e-5f);
    EXPECT_NEAR(3.0f, box.maxPoint.x, 1e-5f);
    EXPECT_NEAR(-1.0f, box.minPoint.z, 1e-5f);
    EXPECT_NEAR(3.0f, box.maxPoint.z, 1e-5f);
    EXPECT_NEAR(0.0f, box.minPoint.y, 1e-5f);
    EXPECT_NEAR(2.0f, box.maxPoint.y, 1e-5f);

    // The corners lie the square root of 2 from the centre in the ground plane. An eighth of a
    // turn brings them onto the axes, so the refitted box grows from 1 to about 1.414 each way.
    AxisAlignedBox eighth = AxisAlignedBox::FromMinMax(NiPoint3(-1, 0, -1), NiPoint3(1, 1, 1));
    NiMatrix3 turn;
    turn.MakeYRotation(static_cast<float>(M_PI / 4.0));
    eighth.RotateAboutCenter(turn);
    EXPECT_NEAR(std::sqrt(2.0f), eighth.maxPoint.x, 1e-5f);
    EXPECT_NEAR(-std::sqrt(2.0f), eighth.minPoint.z, 1e-5f);
}
} // namespace
