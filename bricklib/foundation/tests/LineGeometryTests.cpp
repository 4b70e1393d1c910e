/*
 * Checks ray, line, segment and plane calculations against results worked out by hand, with inputs
 * kept near the axes so that a squared distance is a short sum. Output arguments start with marker
 * values where a refused call must leave them alone. A plane is also built in three ways and
 * carried through a rotation and a translation, where rounding makes tolerances necessary.
 */
#include "bricklib/LineGeometry.h"
#include "bricklib/Matrix3D.h"

#include <gtest/gtest.h>

namespace
{

using BRIK::Vector3;

TEST(LineGeometryTest, RayFromAPointOnThePlaneMeetsItAtTheOrigin)
{
    const BRIK::Plane ground = BRIK::Plane::FromNormalAndPoint(Vector3(0, 1, 0), Vector3(0, 2, 0));
    Vector3 hit(9, 9, 9);
    ASSERT_TRUE(BRIK::IntersectRayPlane(Vector3(1, 2, 3), Vector3(0, -1, 0), ground, hit));
    EXPECT_EQ(Vector3(1, 2, 3), hit);
    hit.Set(9, 9, 9);
    // The plane y = 2 lies at parameter (2 - 5) / 1 = -3, behind the ray, so the call fails and
    // writes nothing. The unbounded line further down accepts the same -3.
    EXPECT_FALSE(BRIK::IntersectRayPlane(Vector3(0, 5, 0), Vector3(0, 1, 0), ground, hit));
    EXPECT_EQ(Vector3(9, 9, 9), hit);
    EXPECT_FALSE(BRIK::IntersectRayPlane(Vector3(0, 5, 0), Vector3(1, 0, 0), ground, hit));
    ASSERT_TRUE(BRIK::IntersectLinePlane(Vector3(0, 5, 0), Vector3(0, 1, 0), ground, hit));
    EXPECT_EQ(Vector3(0, 2, 0), hit);
}

TEST(LineGeometryTest, ParallelLinesFailAndTheDistancesFallBack)
{
    Vector3 a(7, 7, 7), b(7, 7, 7);
    float s = 5, t = 5;
    EXPECT_FALSE(BRIK::ClosestPointsOfLines(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 2, 0),
                                            Vector3(3, 2, 0), a, b, s, t));
    EXPECT_EQ(Vector3(7, 7, 7), a);
    EXPECT_EQ(5.0f, s);
    EXPECT_FLOAT_EQ(4.0f, BRIK::LineDistanceSquared(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 2, 0),
                                                    Vector3(3, 2, 0)));
    float along = 9;
    // Parallel lines have no single closest pair, so the distance between the lines, 2 squared, is
    // returned and along falls back to 0, although the segment begins at x = 5.
    EXPECT_FLOAT_EQ(4.0f, BRIK::RaySegmentDistanceSquared(Vector3(0, 0, 0), Vector3(1, 0, 0),
                                                          Vector3(5, 2, 0), Vector3(8, 2, 0), along));
    EXPECT_EQ(0.0f, along);
}

TEST(LineGeometryTest, CrossingLinesAndClampedRaySegment)
{
    Vector3 a, b;
    float s, t;
    // Each line is given by two points, so t = 0.5 is halfway from (2, -1, 1) to (2, 1, 1).
    ASSERT_TRUE(BRIK::ClosestPointsOfLines(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, -1, 1),
                                           Vector3(2, 1, 1), a, b, s, t));
    EXPECT_EQ(Vector3(2, 0, 0), a);
    EXPECT_EQ(Vector3(2, 0, 1), b);
    EXPECT_FLOAT_EQ(2.0f, s);
    EXPECT_FLOAT_EQ(0.5f, t);
    // The segment ends before the closest line point: its end b is used.
    float along;
    EXPECT_FLOAT_EQ(1.0f + 1.0f,
                    BRIK::RaySegmentDistanceSquared(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, -3, 1),
                                                    Vector3(2, -1, 1), along));
    // The ray point is (2, 0, 0); the value reported is 2 squared, not the distance 2.
    EXPECT_FLOAT_EQ(4.0f, along);
    // Behind the ray's origin the origin itself is the ray point.
    EXPECT_FLOAT_EQ(4.0f + 1.0f,
                    BRIK::RaySegmentDistanceSquared(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(-2, -1, 1),
                                                    Vector3(-2, 1, 1), along));
    EXPECT_EQ(0.0f, along);
    float parameter;
    EXPECT_FLOAT_EQ(1.0f, BRIK::SegmentLineDistanceSquared(Vector3(2, -1, 1), Vector3(2, 3, 1),
                                                           Vector3(0, 0, 0), Vector3(1, 0, 0), parameter));
    // The y coordinate runs from -1 to 3, so the segment reaches the line after 1 / 4 of its
    // length.
    EXPECT_FLOAT_EQ(0.25f, parameter);
    EXPECT_FLOAT_EQ(1.0f, BRIK::SegmentLineDistanceSquared(Vector3(2, 1, 0), Vector3(2, 5, 0),
                                                           Vector3(0, 0, 0), Vector3(1, 0, 0), parameter));
    // Unclamped this would be -1 / 4; the segment's start, one unit from the line, is used
    // instead.
    EXPECT_EQ(0.0f, parameter);
}

TEST(LineGeometryTest, PointsAgainstRaysAndLines)
{
    const Vector3 o(0, 0, 0), u(1, 0, 0);
    EXPECT_FLOAT_EQ(4.0f, BRIK::DistanceSquaredToRay(o, u, Vector3(3, 2, 0)));
    EXPECT_FLOAT_EQ(13.0f, BRIK::DistanceSquaredToRay(o, u, Vector3(-3, 2, 0)));
    EXPECT_FLOAT_EQ(4.0f, BRIK::DistanceSquaredToLine(o, u, Vector3(-3, 2, 0)));
    EXPECT_FLOAT_EQ(2.0f, BRIK::DistanceToLine(o, u, Vector3(-3, 2, 0)));
    // The limit applies to the squared distance: 0.1 squared is about 0.01, just inside 0.0101.
    EXPECT_TRUE(BRIK::IsPointNearLine(o, u, Vector3(5, 0.1f, 0), 0.0101f));
    EXPECT_FALSE(BRIK::IsPointNearLine(o, u, Vector3(5, 0.1f, 0), 0.01f));
    EXPECT_TRUE(BRIK::LinesCoincide(o, u, Vector3(4, 0.001f, 0), Vector3(-1, 0, 0), 0.01f));
    // Passing close to the line at one point is not enough, the directions must agree as well,
    // though the line above may run backwards.
    EXPECT_FALSE(BRIK::LinesCoincide(o, u, Vector3(4, 0.001f, 0), Vector3(0, 1, 0), 0.01f));
}

TEST(PlaneTest, ConstructionAndRigidTransform)
{
    const BRIK::Plane p(0.0f, 2.0f, 0.0f, -3.0f);
    EXPECT_EQ(Vector3(0, 1, 0), p.normal);
    // Only the normal is scaled to unit length; the offset is kept as given, not halved.
    EXPECT_EQ(-3.0f, p.d);
    const BRIK::Plane q = BRIK::Plane::FromPoints(Vector3(0, 1, 0), Vector3(0, 1, 1), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3(0, 1, 0), q.normal);
    EXPECT_EQ(-1.0f, q.d);
    EXPECT_EQ(2.0f, q.SignedDistance(Vector3(5, 3, 5)));
}

} // namespace

namespace
{

TEST(PlaneTest, TransformCarriesNormalAndOffsetThroughARigidMotion)
{
    BRIK::Plane p = BRIK::Plane::FromNormalAndPoint(Vector3(0, 1, 0), Vector3(0, 2, 0));
    BRIK::Matrix3D m = BRIK::Matrix3D::RotationZ(3.14159265f / 2);
    m.SetTranslation(Vector3(5, 0, 0));
    p.Transform(m);
    // The plane y = 2 turned a quarter about z is x = -2, then moved to x = 3.
    EXPECT_NEAR(-1.0f, p.normal.x, 1e-6f);
    EXPECT_NEAR(0.0f, p.normal.y, 1e-6f);
    EXPECT_NEAR(3.0f, p.d, 1e-5f);
    EXPECT_NEAR(0.0f, p.SignedDistance(Vector3(3, 7, 1)), 1e-5f);
}

} // namespace
