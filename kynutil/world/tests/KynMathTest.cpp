/*
 * Checks the scalar, quaternion, angle, plane, segment and transform helpers, then the motion
 * solvers and the random ranges, against values worked out by hand. The tests call free functions
 * that write through reference or array arguments, so an out variable is often reused from one
 * check to the next and keeps its last value when a call fails. The random generator is the one
 * piece of shared state: it is reached through a global accessor, and the test that draws from it
 * seeds it first. Quaternions are built with w first and angles are in radians.
 */
#include "kynutil/KynMath.h"
#include "kynutil/KynMotion.h"
#include "kynutil/KynRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{

constexpr float kPi = 3.14159265f;

// Compares component by component with an absolute tolerance, so a failure names the axis that is
// off. Near 70 neighbouring floats already lie about 7.6e-6 apart, so a comparison of large values
// needs a wider tolerance than the default.
void ExpectNear(const NiPoint3& expected, const NiPoint3& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

} // namespace

TEST(KynMathTest, ScalarCurves)
{
    const float twoPi = kPi * 2.0f;
    // The result lies in the half-open range from 0 up to 2 pi, so 2 pi itself wraps to 0. The -20
    // row needs four turns added: three leave -1.15, the fourth gives 5.13. A single correction
    // would not be enough.
    const struct
    {
        float x;
        float wrapped;
    } wraps[] = {{-0.5f, twoPi - 0.5f},
                 {7.0f, 7.0f - twoPi},
                 {0.0f, 0.0f},
                 {twoPi, 0.0f},
                 {-20.0f, -20.0f + 4 * twoPi}};
    for (const auto& c : wraps)
        EXPECT_NEAR(c.wrapped, WrapAngle(c.x), 1e-5f) << c.x;
    // A value so large that subtracting 2 pi no longer changes it still comes back inside the circle.
    const float huge = WrapAngle(1.0e30f);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LT(huge, twoPi);

    // The curve is t * t * (3 - 2t) with t clamped to 0..1: t = 0.25 gives 0.0625 * 2.5 = 0.15625,
    // and x = -1 clamps to 0. The last row has other edges, where 3 lies halfway from 2 to 4 and
    // so gives 0.5.
    const struct
    {
        float e0, e1, x, result;
    } steps[] = {{0, 1, 0.5f, 0.5f}, {0, 1, -1, 0}, {0, 1, 1, 1}, {0, 1, 0.25f, 0.15625f}, {2, 4, 3, 0.5f}};
    for (const auto& c : steps)
        EXPECT_FLOAT_EQ(c.result, SmoothStep(c.e0, c.e1, c.x)) << c.x;

    // The bump is zero at both ends and reaches its second argument, 3, at the midpoint.
    EXPECT_FLOAT_EQ(0.0f, BumpCurve(0.0f, 3.0f, 2.0f));
    EXPECT_FLOAT_EQ(0.0f, BumpCurve(1.0f, 3.0f, 2.0f));
    EXPECT_FLOAT_EQ(3.0f, BumpCurve(0.5f, 3.0f, 2.0f));
    EXPECT_FLOAT_EQ(0.25f, Bias(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(0.5f, Gain(0.8f, 0.5f));
    // 0.5 is halfway through 0..1, so it lands halfway through 10..20.
    EXPECT_FLOAT_EQ(15.0f, RemapRange(0.5f, 0.0f, 1.0f, 10.0f, 20.0f));
    EXPECT_TRUE(NearlyEqual(1.0f, 1.0f + 1e-8f));
    EXPECT_FALSE(NearlyEqual(1.0f, 1.001f));
    EXPECT_FALSE(IsFiniteFloat(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(IsFiniteFloat(std::nanf("")));
    // Close to the largest float, about 3.4e38, but still finite; a large magnitude alone must not
    // be rejected.
    EXPECT_TRUE(IsFiniteFloat(-3.0e38f));
    // The square root is not taken: the steps are 3 and 4, and 9 + 16 = 25.
    EXPECT_EQ(25, DistanceSquared2D(1, 2, 4, 6));
}

TEST(KynMathTest, QuaternionAxesAreTheRotationColumns)
{
    // In order: no turn, a quarter turn about y, a third of a turn about (1, 1, 1), which moves
    // the axes onto one another, and 45 degrees about x. The third would expose swapped axes that
    // turns about one axis can hide.
    const NiQuaternion rotations[] = {
        NiQuaternion::IDENTITY, NiQuaternion(0.7071068f, 0.0f, 0.7071068f, 0.0f),
        NiQuaternion(0.5f, 0.5f, 0.5f, 0.5f), NiQuaternion(0.9238795f, 0.3826834f, 0.0f, 0.0f)};
    for (const NiQuaternion& q : rotations)
    {
        NiPoint3 x, y, z, forward;
        QuatGetXAxis(x, q);
        QuatGetYAxis(y, q);
        QuatGetZAxis(z, q);
        QuatForward(forward, q);
        // Rotating the unit axes is the reference here, so the getters are held to the same
        // convention as Rotate. Forward must equal the z axis.
        ExpectNear(q.Rotate(NiPoint3::UNIT_X), x);
        ExpectNear(q.Rotate(NiPoint3::UNIT_Y), y);
        ExpectNear(q.Rotate(NiPoint3::UNIT_Z), z);
        ExpectNear(z, forward);
        EXPECT_TRUE(IsValidQuat(q));
    }
    // Four finite components are not enough to be valid: this one has length 2, and validity asks
    // for unit length.
    EXPECT_FALSE(IsValidQuat(NiQuaternion(2.0f, 0.0f, 0.0f, 0.0f)));

    // A quarter turn about y sends forward (z) to +x.
    NiQuaternion quarter;
    QuatFromEuler(0.0f, kPi / 2.0f, 0.0f, quarter);
    NiPoint3 forward;
    QuatForward(forward, quarter);
    ExpectNear(NiPoint3(1, 0, 0), forward);

    NiQuaternion look;
    // The direction has length 3, so the caller need not normalise it.
    QuatLookRotation(look, NiPoint3(3, 0, 0));
    QuatForward(forward, look);
    ExpectNear(NiPoint3(1, 0, 0), forward);
    // A length of 1e-7 is nearly zero, and the call must still yield a usable rotation: identity,
    // whose forward is +z.
    QuatLookRotation(look, NiPoint3(0, 0, 1e-7f));
    EXPECT_TRUE(QuatNearlyEqual(NiQuaternion::IDENTITY, look));

    // The turned x axis points back along the first forward axis, so the yaw is negative.
    EXPECT_NEAR(-kPi / 2.0f, YawBetweenQuats(NiQuaternion::IDENTITY, quarter), 1e-5f);

    NiQuaternion spun;
    // One radian per unit of time about y for 0.1 gives a turn of 0.1 radians, so forward.x is
    // about 0.0998. The tolerance of 1e-3 leaves room for an approximate step, but the result must
    // keep unit length.
    IntegrateRotation(spun, NiQuaternion::IDENTITY, NiPoint3(0, 1, 0), 0.1f);
    QuatForward(forward, spun);
    EXPECT_NEAR(std::sin(0.1f), forward.x, 1e-3f);
    EXPECT_TRUE(IsValidQuat(spun));
}

TEST(KynMathTest, SignedAnglesFollowTheSignRule)
{
    // The inputs have lengths 2 and 3, so the angle does not depend on length. Their cross product
    // lies along y, at right angles to the third argument, and so cannot supply the sign;
    // reversing the third argument along the first vector is what flips it.
    EXPECT_FLOAT_EQ(kPi / 2.0f, SignedAngle3(NiPoint3(2, 0, 0), NiPoint3(0, 0, 3), NiPoint3(1, 0, 0)));
    EXPECT_FLOAT_EQ(-kPi / 2.0f, SignedAngle3(NiPoint3(2, 0, 0), NiPoint3(0, 0, 3), NiPoint3(-1, 0, 0)));
    // A cosine of exactly 1 gives 0, negated to -0 by a negative sign test.
    const float negativeZero = SignedAngleAbout(NiPoint3(1, 0, 0), NiPoint3(1, 0, 0), NiPoint3(-1, 0, 0));
    EXPECT_EQ(0.0f, negativeZero);
    // EXPECT_EQ treats 0 and -0 as equal, so the sign bit has to be read separately to tell them
    // apart.
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_FALSE(std::signbit(SignedAngleAbout(NiPoint3(1, 0, 0), NiPoint3(1, 0, 0), NiPoint3(1, 0, 0))));
    // Rounding past -1 still gives pi, not NaN.
    EXPECT_FLOAT_EQ(kPi, SignedAngleAbout(NiPoint3(1, 0, 0), NiPoint3(-1.0000001f, 0, 0), NiPoint3(1, 0, 0)));
    // Here the sign does come from the cross product: y cross z is +x, which agrees with the third
    // argument, so the angle is positive.
    EXPECT_FLOAT_EQ(kPi / 2.0f, SignedAngleCross(NiPoint3(0, 1, 0), NiPoint3(0, 0, 1), NiPoint3(1, 0, 0)));
}

TEST(KynMathTest, ProjectionsReflectionsAndSegments)
{
    NiPoint3 out;
    // The direction has length 10 and must not scale the result: the dot product is 40, 40 / 10
    // gives the length 4, and the projected vector is 4 along y.
    ProjectOntoDirection(out, NiPoint3(3, 4, 5), NiPoint3(0, 10, 0));
    ExpectNear(NiPoint3(0, 4, 0), out);
    EXPECT_FLOAT_EQ(4.0f, ProjectedLength(NiPoint3(3, 4, 5), NiPoint3(0, 10, 0)));

    int32_t side = 0;
    // The plane passes through the origin with y as its normal. A height of 0.000001 counts as on
    // the plane, so the side test has a tolerance band. Whatever the side, the projected point
    // must end at y = 0.
    const struct
    {
        NiPoint3 p;
        int32_t side;
    } sides[] = {
        {{1, 2, 0}, kPlaneSideFront}, {{1, -2, 0}, kPlaneSideBack}, {{1, 0.000001f, 0}, kPlaneSideOn}};
    for (const auto& c : sides)
    {
        ProjectOntoPlaneSide(out, NiPoint3(0, 1, 0), NiPoint3::ZERO, c.p, side);
        EXPECT_EQ(c.side, side);
        EXPECT_NEAR(0.0f, out.y, 1e-5f);
    }

    NiPoint3 point(1, 3, 0);
    // The point moves along the normal away from (0, 5, 0), by twice the factor times their
    // separation along it. That separation is 2, so factor 1 gives 3 - 4 = -1, and factor 0.5
    // below gives 3 - 2 = 1. With a separation of zero the call returns false.
    EXPECT_TRUE(ReflectPoint(1.0f, point, NiPoint3(0, 1, 0), NiPoint3(0, 5, 0)));
    ExpectNear(NiPoint3(1, -1, 0), point);
    point = NiPoint3(1, 3, 0);
    EXPECT_TRUE(ReflectPoint(0.5f, point, NiPoint3(0, 1, 0), NiPoint3(0, 5, 0)));
    ExpectNear(NiPoint3(1, 1, 0), point);
    point = NiPoint3(0, 1, 0);
    EXPECT_FALSE(ReflectPoint(1.0f, point, NiPoint3(0, 1, 0), NiPoint3(0, 1, 0)));

    // The normal has length 2 on purpose: the distances expected below come out as for a unit
    // normal.
    ReflectionPlane plane{NiPoint3(0, 2, 0), 0.9f, 0.5f, false};
    point = NiPoint3(0, 1, 0);
    EXPECT_FALSE(ReflectPointLimited(1.0f, point, NiPoint3::ZERO, plane))
        << "along the normal, beyond the cone";
    point = NiPoint3(1, 1, 0);
    EXPECT_TRUE(ReflectPointLimited(1.0f, point, NiPoint3::ZERO, plane));
    // The point is sqrt(2) from the origin at a cosine of 0.707 to the normal, inside the 0.9
    // limit. The move uses the plane's 0.5 in place of that cosine: 2 * 0.5 * 1.414 = 1.414, so y
    // ends near -0.414. With 0.707 it would end at -1.
    ExpectNear(NiPoint3(1, 1 - 2 * 0.5f * std::sqrt(2.0f), 0), point);
    point = NiPoint3::ZERO;
    EXPECT_FALSE(ReflectPointLimited(1.0f, point, NiPoint3::ZERO, plane));
    // A point with no offset from the plane is refused until this flag is set; nothing else
    // differs between the two calls.
    plane.allowOnPlane = true;
    EXPECT_TRUE(ReflectPointLimited(1.0f, point, NiPoint3::ZERO, plane));

    float t = 0.0f;
    // The parameter comes from x and y alone and is clamped to the segment: 10 / 4 = 2.5 becomes
    // 1. z is then interpolated with it. For the second target t is 2 / 4 = 0.5, where a full 3D
    // distance would give 2 / 20 = 0.1.
    ClosestPointOnSegmentXY(NiPoint3(0, 0, 0), NiPoint3(2, 0, 4), NiPoint3(5, 1, 0), out, t);
    EXPECT_FLOAT_EQ(1.0f, t);
    ExpectNear(NiPoint3(2, 0, 4), out);
    ClosestPointOnSegmentXY(NiPoint3(0, 0, 0), NiPoint3(2, 0, 4), NiPoint3(1, 7, 0), out, t);
    EXPECT_FLOAT_EQ(0.5f, t);
    ExpectNear(NiPoint3(1, 0, 2), out);

    // An empty list has no centroid; false reports that instead of a division by zero.
    EXPECT_FALSE(Centroid(out, {}));
    EXPECT_TRUE(Centroid(out, {NiPoint3(0, 0, 0), NiPoint3(2, 4, 6)}));
    ExpectNear(NiPoint3(1, 2, 3), out);
}

TEST(KynMathTest, RectanglesInTheRotationsPlane)
{
    NiPoint3 corners[4];
    // The first size, 2, spans y and the second, 4, spans x, so the corners lie 1 and 2 from the
    // centre. Their order is left then right along the top, then the same along the bottom.
    RectangleCorners(NiQuaternion::IDENTITY, NiPoint3(10, 0, 0), 2.0f, 4.0f, corners);
    ExpectNear(NiPoint3(8, 1, 0), corners[0]);
    ExpectNear(NiPoint3(12, 1, 0), corners[1]);
    ExpectNear(NiPoint3(8, -1, 0), corners[2]);
    ExpectNear(NiPoint3(12, -1, 0), corners[3]);
    // The edge itself counts as inside, and the distance from the plane, 50 here, plays no part.
    EXPECT_TRUE(
        IsInsideRectangle(NiQuaternion::IDENTITY, NiPoint3(10, 0, 0), 2.0f, 4.0f, NiPoint3(12, 1, 50)));
    EXPECT_FALSE(
        IsInsideRectangle(NiQuaternion::IDENTITY, NiPoint3(10, 0, 0), 2.0f, 4.0f, NiPoint3(12.1f, 0, 0)));

    int32_t side = 0, result = -1;
    // A door frame 2 wide (a) and 4 high (b) standing on its position: the centre is 2 up.
    RectangleSide(NiQuaternion::IDENTITY, NiPoint3::ZERO, 2.0f, 4.0f, NiPoint3(0.5f, 3.0f, -2.0f), side,
                  result);
    EXPECT_EQ(kPlaneSideBack, side);
    EXPECT_EQ(kPlaneSideBack, result);
    // The side depends on the plane alone, while the result also needs the point within the frame.
    // At x = 1.5 the point is past the half width of 1, so the result is 0 although the side is
    // still front.
    RectangleSide(NiQuaternion::IDENTITY, NiPoint3::ZERO, 2.0f, 4.0f, NiPoint3(1.5f, 3.0f, 2.0f), side,
                  result);
    EXPECT_EQ(kPlaneSideFront, side);
    EXPECT_EQ(0, result);
}

TEST(KynMathTest, TransformsWithEitherSideMissing)
{
    NiTransform parent;
    parent.MakeIdentity();
    parent.m_Translate = NiPoint3(10, 0, 0);
    parent.m_fScale = 2.0f;
    NiTransform child;
    child.MakeIdentity();
    child.m_Rotate.MakeYRotation(kPi / 2.0f);

    NiPoint3 out;
    TransformPoint(out, NiPoint3(0, 0, 1), nullptr, nullptr);
    ExpectNear(NiPoint3(0, 0, 1), out);
    // Scale comes before translation: 10 + 2 * 1 = 12. RotateVector below ignores both, so the
    // same input comes back unchanged.
    TransformPoint(out, NiPoint3(1, 2, 3), &parent, nullptr);
    ExpectNear(NiPoint3(12, 4, 6), out);
    RotateVector(out, NiPoint3(1, 2, 3), &parent, nullptr);
    ExpectNear(NiPoint3(1, 2, 3), out);
    NiPoint3 point(0, 0, 1), direction(0, 0, 1);
    TransformPointAndDirection(point, direction, &parent, &child);
    // The expected direction is built from the child's own matrix, so the check does not rest on
    // which way MakeYRotation turns. The point then takes the parent's scale and translation; the
    // direction takes neither.
    NiPoint3 expectedDirection = child.m_Rotate * NiPoint3(0, 0, 1);
    ExpectNear(expectedDirection, direction);
    ExpectNear(NiPoint3(10, 0, 0) + expectedDirection * 2.0f, point);
    NiTransform combined;
    EXPECT_FALSE(CombineTransforms(combined, nullptr, nullptr));
}

TEST(KynMotionTest, ConstantAcceleration)
{
    // Without speed and acceleration there is no time to compute, and 0 is returned. The next rows
    // are 6 / 2 = 3, the time at constant speed, and sqrt(2 * 4 / 2) = 2, the time from rest.
    EXPECT_FLOAT_EQ(0.0f, TimeFor(0, 0, 5));
    EXPECT_FLOAT_EQ(3.0f, TimeFor(2, 0, 6));
    EXPECT_FLOAT_EQ(2.0f, TimeFor(0, 2, 4));
    EXPECT_FLOAT_EQ(0.0f, TimeFor(2, 1, 0));
    // A distance of zero would divide by zero in (v1^2 - v0^2) / (2d), so it gives 0. The next row
    // is 16 / 8 = 2.
    EXPECT_FLOAT_EQ(0.0f, AccelerationFor(1, 5, 0));
    EXPECT_FLOAT_EQ(2.0f, AccelerationFor(0, 4, 4));
    EXPECT_FLOAT_EQ(8.0f, DistanceFor(2, 2, 2));
    // From rest to 4 over 4 units: a = 2, t = 2.
    EXPECT_FLOAT_EQ(2.0f, TimeToReach(NiPoint3::ZERO, NiPoint3(0, 0, 4), 0, 4));
    // Equal speeds mean zero acceleration, so the time is simply 4 / 2.
    EXPECT_FLOAT_EQ(2.0f, TimeToReach(NiPoint3::ZERO, NiPoint3(0, 0, 4), 2, 2));
}

TEST(KynMotionTest, BallisticLaunchCases)
{
    NiPoint3 velocity;
    // 99 is no angle the solver would produce here, so it shows later whether a call wrote to the
    // argument.
    float angle = 99.0f;
    // Level ground: range = v^2 sin(2 angle) / g. 100 units at speed 100 and gravity 100 needs 45 degrees.
    ASSERT_TRUE(
        SolveBallisticLaunch(NiPoint3::ZERO, NiPoint3(100, 0, 0), 100.0f, 100.0f, false, velocity, angle));
    EXPECT_NEAR(kPi / 4.0f, angle, 1e-3f);
    ExpectNear(NiPoint3(70.71068f, 70.71068f, 0), velocity, 1e-2f);

    // Half the greatest range needs sin(2 angle) = 0.5, which 15 and 75 degrees both satisfy. The
    // flag picks the steeper arc.
    ASSERT_TRUE(
        SolveBallisticLaunch(NiPoint3::ZERO, NiPoint3(0, 0, 50), 100.0f, 100.0f, false, velocity, angle));
    const float low = angle;
    ASSERT_TRUE(
        SolveBallisticLaunch(NiPoint3::ZERO, NiPoint3(0, 0, 50), 100.0f, 100.0f, true, velocity, angle));
    EXPECT_NEAR(kPi / 2.0f, low + angle, 1e-3f) << "on level ground the two arcs are complementary";
    EXPECT_NEAR(100.0f, velocity.Length(), 1e-2f);
    EXPECT_GT(velocity.y, 0.0f);

    angle = 99.0f;
    EXPECT_FALSE(
        SolveBallisticLaunch(NiPoint3::ZERO, NiPoint3(1000, 0, 0), 100.0f, 100.0f, false, velocity, angle));
    EXPECT_FLOAT_EQ(99.0f, angle);
    // With no horizontal distance the call returns true but gives a zero velocity, so the return
    // value alone does not mean there is a launch.
    ASSERT_TRUE(
        SolveBallisticLaunch(NiPoint3::ZERO, NiPoint3(0, 30, 0), 100.0f, 100.0f, true, velocity, angle));
    ExpectNear(NiPoint3::ZERO, velocity);
    EXPECT_FLOAT_EQ(99.0f, angle) << "straight above leaves the angle alone";

    NiPoint3 points[kBallisticArcPoints];
    const NiPoint3 to(100, 0, 0);
    ASSERT_TRUE(SolveBallisticLaunch(NiPoint3::ZERO, to, 100.0f, 100.0f, false, velocity, angle));
    BuildBallisticArc(NiPoint3::ZERO, to, velocity, 100.0f, kBallisticArcPoints, points);
    ExpectNear(NiPoint3::ZERO, points[0]);
    ExpectNear(to, points[25]);
    // Points are spaced by 1/26 of the horizontal distance, so index 12 is at x = 46.15. Index 25
    // is the target itself, not 25/26 of the way at 96.15.
    ExpectNear(NiPoint3(100.0f / 26, 0, 0) * 12, NiPoint3(points[12].x, 0, points[12].z), 1e-3f);
    EXPECT_GT(points[12].y, 20.0f) << "the arc rises towards its middle";
    EXPECT_GT(points[24].y, 0.0f);
}

TEST(KynMotionTest, InterceptOfAMovingTarget)
{
    NiPoint3 direction;
    float time = -1.0f;
    // A target 100 ahead moving sideways at 30, a shot at 50: meets after t with (50t)^2 = 100^2 + (30t)^2.
    ASSERT_TRUE(
        SolveIntercept(NiPoint3::ZERO, 50.0f, NiPoint3(0, 0, 100), NiPoint3(30, 0, 0), direction, time));
    EXPECT_NEAR(2.5f, time, 1e-4f);
    // After 2.5 the target is at (75, 0, 100), which is 125 away; dividing by that gives (0.6, 0,
    // 0.8).
    ExpectNear(NiPoint3(0.6f, 0, 0.8f), direction);

    // Equal speeds: the linear case.
    ASSERT_TRUE(
        SolveIntercept(NiPoint3::ZERO, 10.0f, NiPoint3(0, 0, 100), NiPoint3(0, 0, -10), direction, time));
    // With equal speeds the squared terms cancel and the quadratic formula would divide by zero.
    // The gap of 100 closes at 10 + 10, hence 5.
    EXPECT_NEAR(5.0f, time, 1e-4f);
    // A target running away faster than the shot is never met.
    EXPECT_FALSE(
        SolveIntercept(NiPoint3::ZERO, 5.0f, NiPoint3(0, 0, 100), NiPoint3(0, 0, 10), direction, time));
}

TEST(KynMotionTest, TcbSplinePassesThroughItsKeys)
{
    KynVector4 p0, p1, p2, p3, out;
    Vec3ToVec4(p0, NiPoint3(0, 0, 0));
    Vec3ToVec4(p1, NiPoint3(1, 0, 0));
    Vec3ToVec4(p2, NiPoint3(2, 1, 0));
    Vec3ToVec4(p3, NiPoint3(3, 1, 0));
    const TcbParams plain{};
    // The parameter is clamped to 0..1, so -1 gives the second point and 2 the third. The outer
    // points shape the tangents but are not reached.
    TcbInterpolate(out, p0, p1, p2, p3, -1.0f, plain, plain);
    EXPECT_FLOAT_EQ(1.0f, out.x);
    TcbInterpolate(out, p0, p1, p2, p3, 2.0f, plain, plain);
    EXPECT_FLOAT_EQ(2.0f, out.x);
    EXPECT_FLOAT_EQ(1.0f, out.y);
    TcbInterpolate(out, p0, p1, p2, p3, 0.5f, plain, plain);
    EXPECT_FLOAT_EQ(1.5f, out.x);
    EXPECT_FLOAT_EQ(0.5f, out.y);
    EXPECT_FLOAT_EQ(0.0f, out.w);

    // Catmull-Rom at zero parameters; tension 1 flattens the tangent; bias and continuity weigh the sides.
    EXPECT_FLOAT_EQ(1.0f, TcbTangentOut(1, 0, 2, 0, 0, 0));
    EXPECT_FLOAT_EQ(0.0f, TcbTangentOut(1, 0, 2, 1, 0, 0));
    // The outgoing chord is 1 - 1 = 0 here, so an even mix of both sides would give 0.5 instead of
    // 1.
    EXPECT_FLOAT_EQ(1.0f, TcbTangentOut(1, 0, 1, 0, 0, 1)) << "full bias takes only the incoming chord";
    EXPECT_FLOAT_EQ(3.0f, TcbTangentOut(1, 0, 4, 0, -1, 0)) << "continuity -1 takes the outgoing chord";
    EXPECT_FLOAT_EQ(1.0f, TcbTangentIn(1, 0, 4, 0, -1, 0)) << "and the incoming one for the incoming tangent";
}

TEST(KynRandomTest, RangeRulesWithAFixedSeed)
{
    KynRandom::Get().Seed(5489u);
    EXPECT_EQ(3499211612u, KynRandom::Get().Draw()) << "the published first MT19937 output";

    // A fixed seed makes the 2000 draws the same on every run, so the check that all 7 values turn
    // up cannot fail by chance.
    KynRandom::Get().Seed(1234u);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i)
    {
        const int32_t v = RandomInt(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seen.insert(v);
        const float f = RandomFloat(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
        const int32_t sign = RandomSign();
        ASSERT_TRUE(sign == 1 || sign == -1);
    }
    EXPECT_EQ(7u, seen.size()) << "both ends are reached";
    EXPECT_EQ(5, RandomIntRange(5, 5));
    // Reversed bounds give 0, which lies outside both bounds; equal bounds give that value.
    EXPECT_EQ(0, RandomIntRange(6, 5));
    EXPECT_FLOAT_EQ(2.0f, RandomFloat(2.0f, 2.0f));
    EXPECT_FLOAT_EQ(0.0f, RandomFloat(3.0f, 2.0f));
    EXPECT_EQ(0u, KynRandom::Get().RandInt(0));

    KynRandom::Get().Seed(42u);
    const int32_t first = RandomInt(0, 1000);
    KynRandom::Get().Seed(42u);
    EXPECT_EQ(first, RandomInt(0, 1000)) << "the same seed replays the same sequence";

    NiPoint3 out;
    // A radius of zero must return the point exactly. With 0.5, x and z may each move by up to
    // 0.5, while y stays untouched.
    RandomJitterXZ(out, NiPoint3(1, 2, 3), 0.0f);
    EXPECT_EQ(NiPoint3(1, 2, 3), out);
    RandomJitterXZ(out, NiPoint3(1, 2, 3), 0.5f);
    EXPECT_EQ(2.0f, out.y);
    EXPECT_LE(std::fabs(out.x - 1.0f), 0.5f);
    EXPECT_LE(std::fabs(out.z - 3.0f), 0.5f);
}
