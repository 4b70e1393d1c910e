/*
 * Checks how AlignmentTable::Apply sorts a brick's parts into the slots of a row and how the row's
 * tests then swap slots. The rule cases build small bricks with Part and Make, apply one row and
 * tell the parts apart by the x of their origins. Further tests take the built-in catalogue: one
 * drives a row of nine slots into a failure after a swap, the other pins the table's shape.
 */
#include "bricklib/AlignmentTable.h"

#include <gtest/gtest.h>

namespace
{

using BRIK::AlignmentTable;
using BRIK::RefPointer;
using BRIK::StorageScene2;
using BRIK::Vector3;

RefPointer<StorageScene2::Part> Part(uint32_t designID, const Vector3& origin, bool turned = false,
                                     bool withBone = true)
{
    RefPointer<StorageScene2::Part> part(new StorageScene2::Part(designID));
    if (withBone)
    {
        RefPointer<StorageScene2::Bone> bone(new StorageScene2::Bone());
        // The rotation, a quarter turn about z, replaces the whole matrix, so the translation has
        // to be set after it.
        if (turned)
            bone->transformation = BRIK::Matrix3D::RotationZ(1.5707964f);
        bone->transformation.SetTranslation(origin);
        part->bones.push_back(bone);
    }
    return part;
}

// a and b are the slots to swap when the test calls for it. Arguments that a kind has no use for
// are passed as zero, such as vector and d in the axis cases.
AlignmentTable::Test Make(AlignmentTable::Test::Kind kind, uint32_t first, uint32_t second, Vector3 vector,
                          float d, uint32_t a, uint32_t b)
{
    AlignmentTable::Test test{kind};
    test.first = first;
    test.second = second;
    test.vector = vector;
    test.d = d;
    test.swapA = a;
    test.swapB = b;
    return test;
}

struct Case
{
    const char* name;
    AlignmentTable::Row row;
    // In the order the brick holds them, which may differ from the slot order of the row.
    BRIK::BasicArray<RefPointer<StorageScene2::Part>> parts;
    bool ok;
    // Expected x of each slot's origin after the rule.
    std::vector<float> order;
};

TEST(AlignmentTable, Rules)
{
    using T = AlignmentTable::Test;
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    const Vector3 x(1.0f, 0.0f, 0.0f);
    // In the plane cases, normal x and d -1.6 give 2 - 1.6 = 0.4 for an origin at x 2, which is
    // swapped, and 1 - 1.6 = -0.6 for one at x 1, which stays. In the near case the part at x 3
    // lies 0.05 from the point 3.05, so slots 1 and 3 change places.
    const Case cases[] = {
        {"axis test swaps a turned second slot",
         {1, {10, 11, 11}, {Make(T::Axis, 0, 1, zero, 0, 1, 2)}},
         {Part(11, Vector3(1, 0, 0), true), Part(10, zero), Part(11, Vector3(2, 0, 0))},
         true,
         {0, 2, 1}},
        {"axis test keeps parallel parts",
         {1, {10, 11, 11}, {Make(T::Axis, 0, 1, zero, 0, 1, 2)}},
         {Part(11, Vector3(1, 0, 0)), Part(10, zero), Part(11, Vector3(2, 0, 0))},
         true,
         {0, 1, 2}},
        {"plane test swaps an origin on the normal's side",
         {1, {10, 11, 11}, {Make(T::Plane, 1, 0, x, -1.6f, 1, 2)}},
         {Part(10, zero), Part(11, Vector3(2, 0, 0)), Part(11, Vector3(1, 0, 0))},
         true,
         {0, 1, 2}},
        {"plane test keeps an origin behind the plane",
         {1, {10, 11, 11}, {Make(T::Plane, 1, 0, x, -1.6f, 1, 2)}},
         {Part(10, zero), Part(11, Vector3(1, 0, 0)), Part(11, Vector3(2, 0, 0))},
         true,
         {0, 1, 2}},
        {"near test brings the close part forward",
         {1, {10, 11, 11, 11}, {Make(T::Near, 0, 0, Vector3(3.05f, 0, 0), 0, 1, 3)}},
         {Part(10, zero), Part(11, Vector3(1, 0, 0)), Part(11, Vector3(2, 0, 0)), Part(11, Vector3(3, 0, 0))},
         true,
         {0, 3, 2, 1}},
        {"a third part of a two-slot design replaces the last slot",
         {1, {10, 11, 11}, {}},
         {Part(10, zero), Part(11, Vector3(1, 0, 0)), Part(11, Vector3(2, 0, 0)), Part(11, Vector3(5, 0, 0))},
         true,
         {0, 1, 5}},
        {"an empty slot fails", {1, {10, 11, 11}, {}}, {Part(10, zero), Part(11, x)}, false, {}},
        {"a part without bones that a test reads fails",
         {1, {10, 11, 11}, {Make(T::Axis, 0, 1, zero, 0, 1, 2)}},
         {Part(10, zero), Part(11, x, false, false), Part(11, x)},
         false,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StorageScene2::Brick brick(1);
        brick.parts = c.parts;
        EXPECT_EQ(AlignmentTable::Apply(c.row, brick), c.ok);
        if (!c.ok)
        {
            // A failed rule must leave the brick's parts as they were, with no partial sorting.
            EXPECT_EQ(brick.parts, c.parts);
            continue;
        }
        ASSERT_EQ(brick.parts.size(), c.order.size());
        // m[12] holds the x set by SetTranslation. Exact comparison works because the rule moves
        // whole parts between slots and the values are small whole numbers.
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(brick.parts[i]->bones[0]->transformation.m[12], c.order[i]) << i;
    }
}

// Row E's second plane test moves the second G2 part into slot 3, which the near test that follows reads;
// that part coming without bones fails the rule instead of being read.
TEST(AlignmentTable, APartWithoutBonesSwappedIntoARowESlotFails)
{
    const AlignmentTable table = AlignmentTable::FromCatalogue();
    ASSERT_EQ(table.rows.size(), 7u);
    const AlignmentTable::Row& rowE = table.rows[4];
    const BRIK::BasicArray<uint32_t>& d = rowE.slotDesigns;
    ASSERT_EQ(d.size(), 9u);
    // Listed in slot order; only the part for slot 4 has no bones.
    const BRIK::BasicArray<RefPointer<StorageScene2::Part>> parts = {
        Part(d[0], Vector3(0, 0, 0)),
        Part(d[1], Vector3(1, 0, 0)),
        Part(d[2], Vector3(0.2f, 0, 0)),
        Part(d[3], Vector3(3, 0, 0)),
        Part(d[4], Vector3(0.3f, 0, 0), false, false),
        Part(d[5], Vector3(5, 0, 0)),
        Part(d[6], Vector3(0.51f, -0.283f, 0.683f)),
        Part(d[7], Vector3(0.79f, -0.283f, 0.683f)),
        Part(d[8], Vector3(-0.01f, -0.283f, 0.683f)),
    };
    StorageScene2::Brick brick(rowE.designID);
    brick.parts = parts;
    EXPECT_FALSE(AlignmentTable::Apply(rowE, brick));
    // The swap made before the failure must not show in the brick.
    EXPECT_EQ(brick.parts, parts);
}

TEST(AlignmentTable, CatalogueRowsAreDistinctAndComplete)
{
    const AlignmentTable table = AlignmentTable::FromCatalogue();
    ASSERT_EQ(table.rows.size(), 7u);
    // Slots of each row in catalogue order; the 9 belongs to row index 4, which the test above
    // relies on.
    const size_t slots[] = {3, 4, 3, 3, 9, 3, 5};
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_NE(table.rows[i].designID, 0u);
        EXPECT_EQ(table.rows[i].slotDesigns.size(), slots[i]);
    }
    EXPECT_EQ(table.rows[0].slotDesigns[0], table.rows[2].slotDesigns[0]);
    EXPECT_EQ(table.rows[4].slotDesigns[1], table.rows[6].slotDesigns[1]);
    ASSERT_EQ(table.keepOrder.size(), 3u);
    // keepOrder holds three consecutive numbers.
    EXPECT_EQ(table.keepOrder[1], table.keepOrder[0] + 1);
    EXPECT_EQ(table.keepOrder[2], table.keepOrder[0] + 2);
}

} // namespace
