/*
 * Checks that a path returns waypoints by index, that each waypoint names the path holding it even
 * after copying and assignment, and that the type, behavior and flag setters drop the out-of-range
 * numbers tried here.
 */
#include "kynlevel/LevelPath.h"

#include <gtest/gtest.h>

TEST(LevelPath, WaypointsAreFoundByIndexAndBelongToTheirPath)
{
    LevelPath path;
    EXPECT_EQ(path.GetType(), -1);
    EXPECT_EQ(path.GetWaypoint(0), nullptr);
    for (int i = 0; i < 20; ++i)
        path.AddWaypoint({static_cast<float>(i), 0, 0});
    ASSERT_EQ(path.GetWaypointCount(), 20u);
    EXPECT_EQ(path.GetWaypoint(19)->GetPosition().x, 19.0f);
    EXPECT_EQ(path.GetWaypoint(20), nullptr);
    // An index check that adds one before comparing would wrap to 0 here and let the index
    // through.
    EXPECT_EQ(path.GetWaypoint(UINT32_MAX), nullptr);
    for (const LevelPathWaypoint& waypoint : path.GetWaypoints())
        EXPECT_EQ(waypoint.GetOwner(), &path);

    // Only the source gets a preview object, so the empty list in the copy shows that these ids
    // stay behind.
    path.GetWaypoint(3)->GetPreviewObjects().push_back(77);
    LevelPath copy(path);
    EXPECT_EQ(copy.GetWaypointCount(), 20u);
    EXPECT_EQ(copy.GetWaypoint(3)->GetOwner(), &copy);
    EXPECT_TRUE(copy.GetWaypoint(3)->GetPreviewObjects().empty());
    LevelPath assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetWaypoint(19)->GetOwner(), &assigned);
}

TEST(LevelPath, NumbersOutsideTheKnownOnesAreIgnored)
{
    LevelPath path;
    const struct
    {
        int32_t type;
        int32_t expected;
    } types[] = {{3, 3}, {7, 3}, {-1, 3}, {0, 0}, {6, 6}};
    // The rows share one path, so a refused type leaves the previous one: 7 and -1 both still read
    // 3.
    for (const auto& c : types)
    {
        path.SetType(c.type);
        EXPECT_EQ(path.GetType(), c.expected) << c.type;
    }
    EXPECT_FALSE(path.IsCameraPath());
    path.SetBehavior(2);
    path.SetBehavior(3);
    EXPECT_EQ(path.GetBehavior(), 2u);
    path.SetFlag(0);
    path.SetFlag(40);
    EXPECT_TRUE(path.TestFlag(0));
    EXPECT_FALSE(path.TestFlag(40));
    path.ClearFlag(0);
    EXPECT_FALSE(path.TestFlag(0));
}
