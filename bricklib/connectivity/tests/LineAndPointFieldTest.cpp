/*
 * Tests the slider, rail, hinge, ball, fixed and axle fields through their public calls, mostly
 * from case tables. In the tables the own field stands at the identity, so the other field's world
 * matrix is the whole relative placement. JoinCases drive TestConnection on a given placement,
 * SnapCases drive Snap along a viewing ray, and AngleCases drive GetRotationAngle. Single tests
 * then cover what Connect and Disconnect book, the frames and joint descriptions that follow from
 * it, and picking. The final test sets one field of each family against the partners of the others
 * and expects refusal throughout.
 */
#include "FieldTestSupport.h"
#include "bricklib/ConnectionFieldAxle.h"
#include "bricklib/ConnectionFieldBall.h"
#include "bricklib/ConnectionFieldCreation.h"
#include "bricklib/ConnectionFieldFixed.h"
#include "bricklib/ConnectionFieldHinge.h"
#include "bricklib/ConnectionFieldRail.h"
#include "bricklib/ConnectionFieldSlider.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace BRIK
{
namespace
{

using namespace FieldTest;
using enum ConnectionResult;

// These stand above the case tables because objects of one file are initialised in the order of
// their definition, and AngleCases copies them.
const Vector3 XAxisUnit(1.0f, 0.0f, 0.0f);
const Vector3 YAxisUnit(0.0f, 1.0f, 0.0f);
const Vector3 ZAxisUnit(0.0f, 0.0f, 1.0f);

FieldRef Slider(int32_t type, float length, bool startCapped = false, bool endCapped = false)
{
    return FieldRef(CreateSliderField(Matrix3D(), type, length, startCapped, endCapped));
}
// The last flag matters for doubly capped axles: with it set on the other axle, a Blocked join
// becomes a Pivot in the cases below.
FieldRef Axle(int32_t type, float length, bool startCapped = false, bool endCapped = false,
              bool grapping = false)
{
    return FieldRef(CreateAxleField(Matrix3D(), type, length, startCapped, endCapped, grapping));
}
FieldRef Rail(int32_t type, float length)
{
    return FieldRef(CreateRailField(Matrix3D(), type, length));
}
FieldRef Hinge(int32_t type, bool oriented)
{
    return FieldRef(CreateHingeField(Matrix3D(), type, oriented));
}
FieldRef Fixed(int32_t type, int32_t axes = 1)
{
    return FieldRef(CreateFixedField(Matrix3D(), type, axes));
}

// Upside down: local +Y turned onto world -Y.
Matrix3D Flipped(const Vector3& translation)
{
    // A half turn about x reverses y and z and leaves x as it is. A field of length 0.8 moved to y
    // 0.8 this way covers 0.8 down to 0.
    return Turned(XAxisUnit, Pi, translation);
}

struct JoinCase
{
    const char* name;
    // Functions rather than ready fields, so each run builds fresh ones and a joint booked in one
    // test cannot reach another.
    std::function<FieldRef()> own;
    std::function<FieldRef()> other;
    Matrix3D otherWorld;
    ConnectionResult expected;
    // Set when the join must report the single pair (0, 0), the marker that the two fields meet
    // turned over or run opposite ways.
    bool markerPair;
};

// The slider cases with the odd type as own field use a line from 0 to 2.0. A partner of length
// 1.0 placed at 1.99 still overlaps and is a Pivot; at 2.002 it is None. With the end capped it
// fits at 1.0, where it stops exactly on 2.0, and is Blocked at 1.01, where it reaches 2.01. A
// type 17 axle takes a partner of length 0.8 at its start: upright at 0, or flipped at 0.8, so
// that the partner's end lies on that start.
const std::vector<JoinCase>& JoinCases()
{
    // Sliders: the odd type M of length 2 at the origin, the even type F of length 1 placed along it.
    static const std::vector<JoinCase> cases = {
        {"SliderPastTheEnd", [] { return Slider(1, 2.0f); }, [] { return Slider(0, 1.0f); }, At(0, 2.002f, 0),
         None, false},
        {"SliderBeforeTheEnd", [] { return Slider(1, 2.0f); }, [] { return Slider(0, 1.0f); },
         At(0, 1.99f, 0), Pivot, false},
        {"SliderFromTheEvenSide", [] { return Slider(0, 1.0f); }, [] { return Slider(1, 2.0f); },
         At(0, -1.99f, 0), Pivot, false},
        {"SliderSpunAgainstTheOther", [] { return Slider(1, 2.0f); }, [] { return Slider(0, 1.0f); },
         Turned(YAxisUnit, 0.5f, Vector3(0, 1.0f, 0)), Blocked, false},
        {"SliderPassingACappedEnd", [] { return Slider(1, 2.0f, false, true); },
         [] { return Slider(0, 1.0f); }, At(0, 1.01f, 0), Blocked, false},
        {"SliderUpToACappedEnd", [] { return Slider(1, 2.0f, false, true); }, [] { return Slider(0, 1.0f); },
         At(0, 1.0f, 0), Pivot, false},
        {"SliderOffTheLine", [] { return Slider(1, 2.0f); }, [] { return Slider(0, 1.0f); },
         At(0.06f, 0.5f, 0), None, false},
        {"SlidersOfOneType", [] { return Slider(1, 2.0f); }, [] { return Slider(1, 1.0f); }, At(0, 0.5f, 0),
         None, false},
        {"RailRunnerAtTheTrackEnd", [] { return Rail(4, 2.0f); }, [] { return Rail(5, 1.0f); },
         At(0, 0, -2.0f), Pivot, false},
        {"RailRunnerBeyondTheTrackEnd", [] { return Rail(4, 2.0f); }, [] { return Rail(5, 1.0f); },
         At(0, 0, -2.01f), None, false},
        {"RailRunnerBehindTheTrackStart", [] { return Rail(4, 2.0f); }, [] { return Rail(5, 1.0f); },
         At(0, 0, 0.01f), None, false},
        {"RailTrackSeenFromTheRunner", [] { return Rail(5, 1.0f); }, [] { return Rail(4, 2.0f); },
         At(0, 0, 1.5f), Pivot, false},
        {"RailOfNotComplementaryTypes", [] { return Rail(4, 2.0f); }, [] { return Rail(7, 1.0f); },
         At(0, 0, -1.0f), None, false},
        {"HingeFaceToFace", [] { return Hinge(2, false); }, [] { return Hinge(3, false); }, Matrix3D(), Pivot,
         false},
        {"HingeUpsideDown", [] { return Hinge(2, false); }, [] { return Hinge(3, false); },
         Flipped(Vector3(0, 0, 0)), Pivot, true},
        {"OrientedHingeUpsideDown", [] { return Hinge(2, true); }, [] { return Hinge(3, false); },
         Flipped(Vector3(0, 0, 0)), None, false},
        {"HingeOfTheWrongPair", [] { return Hinge(2, false); }, [] { return Hinge(5, false); }, Matrix3D(),
         Blocked, false},
        {"HingeApart", [] { return Hinge(2, false); }, [] { return Hinge(3, false); }, At(0.08f, 0, 0), None,
         false},
        {"Ball", [] { return FieldRef(CreateBallField(Matrix3D(), 6)); },
         [] { return FieldRef(CreateBallField(Matrix3D(), 7)); }, At(0.05f, 0, 0), Pivot, false},
        {"BallOfTheWrongPair", [] { return FieldRef(CreateBallField(Matrix3D(), 6)); },
         [] { return FieldRef(CreateBallField(Matrix3D(), 9)); }, Matrix3D(), None, false},
        {"FixedByNormals", [] { return Fixed(2, 1); }, [] { return Fixed(3, 1); }, Turned(YAxisUnit, 1.0f),
         Rigid, false},
        {"FixedByFrames", [] { return Fixed(2, 2); }, [] { return Fixed(3, 2); }, Turned(YAxisUnit, 1.0f),
         None, false},
        {"FixedOfTheWrongPair", [] { return Fixed(2, 2); }, [] { return Fixed(4, 2); }, Matrix3D(), Blocked,
         false},
        // Axles 4 and 5 lock only at a quarter turn of spin.
        {"AxlesFourFiveSquare", [] { return Axle(4, 0.8f); }, [] { return Axle(5, 0.8f); },
         Turned(YAxisUnit, Pi / 2.0f), Rigid, false},
        {"AxlesFourFiveAtThirtyDegrees", [] { return Axle(4, 0.8f); }, [] { return Axle(5, 0.8f); },
         Turned(YAxisUnit, 30.0f * Degree), Blocked, false},
        {"AxlesFourFiveApart", [] { return Axle(4, 0.8f); }, [] { return Axle(5, 0.8f); },
         Turned(YAxisUnit, 30.0f * Degree, Vector3(0, 2.0f, 0)), Blocked, false},
        // Type 3 of length 1.6 takes a type-2 axle of length 0.4 at its own steps.
        {"TypeTwoOnItsStep", [] { return Axle(3, 1.6f); }, [] { return Axle(2, 0.4f); }, At(0, 0.4f, 0),
         Pivot, false},
        {"TypeTwoAtTheLastStep", [] { return Axle(3, 1.6f); }, [] { return Axle(2, 0.4f); }, At(0, 1.2f, 0),
         Pivot, false},
        {"TypeTwoBetweenSteps", [] { return Axle(3, 1.6f); }, [] { return Axle(2, 0.4f); }, At(0, 0.2f, 0),
         Blocked, false},
        {"TypeTwoOfTheSameLength", [] { return Axle(3, 0.4f); }, [] { return Axle(2, 0.4f); }, At(0, 0.0f, 0),
         Pivot, false},
        // Type 17 holds a type-2 axle at its start, or at the far end when they run opposite ways.
        {"TypeSeventeenAtTheStart", [] { return Axle(17, 2.0f); }, [] { return Axle(2, 0.8f); }, Matrix3D(),
         Pivot, false},
        {"TypeSeventeenInside", [] { return Axle(17, 2.0f); }, [] { return Axle(2, 0.8f); }, At(0, 0.4f, 0),
         Blocked, false},
        {"TypeSeventeenNearTheEnd", [] { return Axle(17, 2.0f); }, [] { return Axle(2, 0.8f); },
         At(0, 0.8f, 0), None, false},
        {"TypeSeventeenOppositeAtTheLength", [] { return Axle(17, 2.0f); }, [] { return Axle(2, 0.8f); },
         Flipped(Vector3(0, 0.8f, 0)), Pivot, true},
        {"TypeSeventeenOppositeInside", [] { return Axle(17, 2.0f); }, [] { return Axle(2, 0.8f); },
         Flipped(Vector3(0, 0.4f, 0)), Blocked, false},
        {"TypeSeventeenOppositeNearTheStart", [] { return Axle(17, 2.0f); }, [] { return Axle(2, 0.8f); },
         Flipped(Vector3(0, 0.05f, 0)), None, false},
        {"TypeTwoAgainstSeventeen", [] { return Axle(2, 0.8f); }, [] { return Axle(17, 2.0f); }, Matrix3D(),
         Pivot, false},
        {"AxleCappedBothEndsWithoutGrapping", [] { return Axle(3, 1.6f, true, true); },
         [] { return Axle(8, 0.8f); }, At(0, 0.4f, 0), Blocked, false},
        {"AxleCappedBothEndsGrapping", [] { return Axle(3, 1.6f, true, true); },
         [] { return Axle(8, 0.8f, false, false, true); }, At(0, 0.4f, 0), Pivot, false},
        {"AxleOutsideTheTable", [] { return Axle(0, 0.8f); }, [] { return Axle(0, 0.8f); }, Matrix3D(), None,
         false},
        {"DifferentFamilies", [] { return Axle(2, 0.8f); }, [] { return Slider(3, 0.8f); }, Matrix3D(), None,
         false},
    };
    return cases;
}

class LineAndPointJoins : public testing::TestWithParam<JoinCase>
{
};

TEST_P(LineAndPointJoins, TestConnection)
{
    const JoinCase& c = GetParam();
    FieldRef own = c.own();
    FieldRef other = c.other();
    // A Create function can return null, as CreateAxleField does for type 22, so the refs are
    // tested before they are used.
    ASSERT_TRUE(own && other);
    PointPairList pairs;
    EXPECT_EQ(own->TestConnection(Matrix3D(), *other, c.otherWorld, &pairs), c.expected);
    // A result of None or Blocked, and a Pivot between fields that run the same way, must leave
    // the list empty.
    EXPECT_EQ(pairs.size(), c.markerPair ? 1u : 0u);
    if (c.markerPair)
    {
        EXPECT_EQ(pairs[0], PointPair(0, 0));
    }
}

// The lambda turns the case name into the test name, so names have to be unique in a table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LineAndPointJoins, testing::ValuesIn(JoinCases()),
                         [](const testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

struct SnapCase
{
    const char* name;
    std::function<FieldRef()> own;
    std::function<FieldRef()> other;
    Matrix3D otherWorld;
    // Only the start of the ray is stored; the test aims it at the origin of the other field.
    Vector3 rayOrigin;
    // Snap and TestConnection differ in their results: a slider that would test as Pivot snaps as
    // Rigid, and hinges and balls snap as RigidPivot.
    ConnectionResult expected;
    Vector3 placedAt;
};

// The ray looks along -Z through the dragged field's origin, from 5 in front of it.
Vector3 InFront(const Matrix3D& m)
{
    // Seen along z, a line along y is crossed at right angles, so the ray meets it at the same y
    // as the dragged origin. Rail cases lie along z and therefore set a ray start of their own.
    return m.GetTranslation() + Vector3(0, 0, 5.0f);
}

const std::vector<SnapCase>& SnapCases()
{
    static const std::vector<SnapCase> cases = {
        {"SliderBeforeTheEnd", [] { return Slider(1, 2.01f); }, [] { return Slider(0, 1.0f); },
         At(0, 2.02f, 0), InFront(At(0, 2.02f, 0)), Rigid, Vector3(0, 2.0f, 0)},
        {"SliderPastTheEnd", [] { return Slider(1, 2.0f); }, [] { return Slider(0, 1.0f); }, At(0, 2.02f, 0),
         InFront(At(0, 2.02f, 0)), None, Vector3(0, 0, 0)},
        {"SliderClampedOntoACappedStart", [] { return Slider(1, 2.0f, true); },
         [] { return Slider(0, 1.0f); }, At(0, -0.3f, 0), InFront(At(0, -0.3f, 0)), Rigid, Vector3(0, 0, 0)},
        {"SliderTooFarBeforeACappedStart", [] { return Slider(1, 2.0f, true); },
         [] { return Slider(0, 1.0f); }, At(0, -0.5f, 0), InFront(At(0, -0.5f, 0)), None, Vector3(0, 0, 0)},
        {"SliderClampedOntoACappedEnd", [] { return Slider(1, 2.0f, false, true); },
         [] { return Slider(0, 1.0f); }, At(0, 1.3f, 0), InFront(At(0, 1.3f, 0)), Rigid, Vector3(0, 1.0f, 0)},
        {"SliderOfAnotherStartCapped", [] { return Slider(1, 2.0f); }, [] { return Slider(0, 1.0f, true); },
         At(0, 0.3f, 0), InFront(At(0, 0.3f, 0)), Rigid, Vector3(0, 0, 0)},
        {"RailRunnerOnTheTrack", [] { return Rail(4, 2.0f); }, [] { return Rail(5, 1.0f); },
         At(0, 0.5f, -1.0f), Vector3(0, 5.0f, -1.0f), Pivot, Vector3(0, 0, -1.0f)},
        {"RailRunnerPastTheTrack", [] { return Rail(4, 2.0f); }, [] { return Rail(5, 1.0f); },
         At(0, 0.5f, -2.5f), Vector3(0, 5.0f, -2.5f), None, Vector3(0, 0, 0)},
        {"HingeUpsideDown", [] { return Hinge(2, false); }, [] { return Hinge(3, false); },
         Flipped(Vector3(0.3f, 0, 0)), Vector3(0.3f, 0, 5.0f), RigidPivot, Vector3(0, 0, 0)},
        {"OrientedHingeUpsideDown", [] { return Hinge(2, true); }, [] { return Hinge(3, false); },
         Flipped(Vector3(0.3f, 0, 0)), Vector3(0.3f, 0, 5.0f), None, Vector3(0, 0, 0)},
        {"HingeTooFarFromTheRay", [] { return Hinge(2, false); }, [] { return Hinge(3, false); },
         At(0.7f, 0, 0), Vector3(0.7f, 0, 5.0f), None, Vector3(0, 0, 0)},
        {"Ball", [] { return FieldRef(CreateBallField(Matrix3D(), 6)); },
         [] { return FieldRef(CreateBallField(Matrix3D(), 7)); }, At(0.3f, 0, 0), Vector3(0.3f, 0, 5.0f),
         RigidPivot, Vector3(0, 0, 0)},
        // A ray distance of sqrt(10) and normals 70° apart: only the wide types 20 and 21 snap.
        {"WideFixed", [] { return Fixed(21); }, [] { return Fixed(20); },
         Turned(XAxisUnit, 70.0f * Degree, Vector3(std::sqrt(10.0f), 0, 0)),
         Vector3(std::sqrt(10.0f), 0, 5.0f), Rigid, Vector3(0, 0, 0)},
        {"NarrowFixedFar", [] { return Fixed(22); }, [] { return Fixed(23); },
         Turned(XAxisUnit, 40.0f * Degree, Vector3(std::sqrt(10.0f), 0, 0)),
         Vector3(std::sqrt(10.0f), 0, 5.0f), None, Vector3(0, 0, 0)},
        {"NarrowFixedTurned", [] { return Fixed(22); }, [] { return Fixed(23); },
         Turned(XAxisUnit, 70.0f * Degree, Vector3(0.5f, 0, 0)), Vector3(0.5f, 0, 5.0f), None,
         Vector3(0, 0, 0)},
        {"NarrowFixedNear", [] { return Fixed(22); }, [] { return Fixed(23); },
         Turned(XAxisUnit, 40.0f * Degree, Vector3(0.5f, 0, 0)), Vector3(0.5f, 0, 5.0f), Rigid,
         Vector3(0, 0, 0)},
        {"TypeTwoSnapsToItsStep", [] { return Axle(3, 1.6f); }, [] { return Axle(2, 0.4f); }, At(0, 0.45f, 0),
         InFront(At(0, 0.45f, 0)), Pivot, Vector3(0, 0.4f, 0)},
        {"TypeSeventeenSnapsToTheStart", [] { return Axle(17, 2.0f); }, [] { return Axle(2, 0.8f); },
         At(0, 0.3f, 0), InFront(At(0, 0.3f, 0)), Pivot, Vector3(0, 0, 0)},
        {"TypeSeventeenTooFarFromTheStart", [] { return Axle(17, 2.0f); }, [] { return Axle(2, 0.8f); },
         At(0, 0.5f, 0), InFront(At(0, 0.5f, 0)), None, Vector3(0, 0, 0)},
    };
    return cases;
}

class LineAndPointSnaps : public testing::TestWithParam<SnapCase>
{
};

TEST_P(LineAndPointSnaps, Snap)
{
    const SnapCase& c = GetParam();
    FieldRef own = c.own();
    FieldRef other = c.other();
    float distance = -1.0f;
    Matrix3D placed;
    const Vector3 direction = (c.otherWorld.GetTranslation() - c.rayOrigin).Normalized();
    // The limit of 100 is a squared distance, so a ray start 5 away, at 25, is well within it.
    ASSERT_EQ(own->Snap(Matrix3D(), *other, c.otherWorld, c.rayOrigin, direction, 100.0f, distance, placed),
              c.expected);
    // Snap may have written to the matrix before it refused, so nothing about the placement is
    // checked then.
    if (!IsJoined(c.expected))
        return;
    EXPECT_TRUE(placed.GetTranslation().AlmostEqual(c.placedAt, 1e-5f));
    EXPECT_GE(distance, 0.0f);
    // The snapped field's normal (or line) lies along this field's, either way round.
    if (own->GetFamily() != ConnectionFieldFamily::Rail)
    {
        // Rails are left out because their cases place the runner along z, so y says nothing about
        // the line.
        EXPECT_NEAR(std::fabs(AxisY(placed).Dot(YAxisUnit)), 1.0f, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineAndPointSnaps, testing::ValuesIn(SnapCases()),
                         [](const testing::TestParamInfo<SnapCase>& info) { return info.param.name; });

TEST(RailCompatibility, BitZeroAloneForCanConnectTheWholePairForIsCompatible)
{
    FieldRef four = Rail(4, 1.0f);
    FieldRef five = Rail(5, 1.0f);
    FieldRef seven = Rail(7, 1.0f);
    // Types 4 and 7 differ in bit 0, which is enough for CanConnect, but belong to the pairs 4-5
    // and 6-7, so IsCompatible refuses them.
    EXPECT_TRUE(four->CanConnect(0, *seven, 0));
    EXPECT_FALSE(four->IsCompatible(*seven));
    EXPECT_TRUE(four->CanConnect(0, *five, 0));
    EXPECT_TRUE(four->IsCompatible(*five));

    // Only the runner (odd type) books the joint, and occupancy does not stop CanConnect.
    PointPairList none;
    JointDescription joint;
    four->Connect(*five, none, joint);
    EXPECT_FALSE(four->IsFull());
    EXPECT_TRUE(five->IsFull());
    EXPECT_TRUE(four->CanConnect(0, *five, 0));
    four->Disconnect(*five, none);
    EXPECT_FALSE(five->IsFull());
}

TEST(HingeFrame, FollowsTheMarkerPairOfTheJoin)
{
    FieldRef own = Hinge(2, false);
    FieldRef other = Hinge(3, false);
    PointPairList pairs;
    JointDescription joint;
    // The flipped placement puts the (0, 0) marker into pairs, which is how Connect learns of the
    // half turn.
    ASSERT_EQ(own->TestConnection(Matrix3D(), *other, Flipped(Vector3(0, 0, 0)), &pairs), Pivot);
    ASSERT_TRUE(own->CanConnect(0, *other, 0));
    own->Connect(*other, pairs, joint);
    // A hinge holds one joint, so the same question gets a different answer after Connect.
    EXPECT_FALSE(own->CanConnect(0, *other, 0));
    Vector3 axis, direction, anchor;
    own->GetConnectionFrame(true, *other, pairs, axis, direction, anchor);
    EXPECT_EQ(axis, YAxisUnit);
    EXPECT_EQ(direction, ZAxisUnit);
    other->GetConnectionFrame(true, *own, pairs, axis, direction, anchor);
    EXPECT_EQ(axis, -YAxisUnit);
    own->Disconnect(*other, pairs);
    // The same pairs are passed again but the axis is now -y: the flip is kept in the field by
    // Connect and cleared by Disconnect, not read from the list.
    own->GetConnectionFrame(true, *other, pairs, axis, direction, anchor);
    EXPECT_EQ(axis, -YAxisUnit);
    EXPECT_FALSE(own->IsRigid(*other, pairs));
    EXPECT_EQ(own->GetConnectionKind(*other, pairs), Pivot);
}

TEST(BallJoint, OnlyPairIdsFrom499500DescribeAJoint)
{
    // Halving the type gives the pair id: 999000 and 999001 both give 499500, where descriptions
    // begin, and 998998 and 998999 below give 499499.
    FieldRef big(CreateBallField(At(1.0f, 2.0f, 3.0f), 999000));
    // A quarter turn about x carries y to z and z to -y, which is what the other axis and
    // direction are compared with.
    FieldRef bigPartner(CreateBallField(Matrix3D::RotationX(Pi / 2.0f), 999001));
    JointDescription joint;
    PointPairList none;
    EXPECT_TRUE(big->Connect(*bigPartner, none, joint));
    EXPECT_TRUE(joint.keepRecord);
    EXPECT_TRUE(joint.pairShapes);
    EXPECT_EQ(joint.ownAxis, YAxisUnit);
    EXPECT_EQ(joint.ownDirection, ZAxisUnit);
    EXPECT_EQ(joint.ownAnchor, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(joint.otherAxis.AlmostEqual(ZAxisUnit, 1e-6f));
    EXPECT_TRUE(joint.otherDirection.AlmostEqual(-YAxisUnit, 1e-6f));
    EXPECT_TRUE(big->IsFull() && bigPartner->IsFull());

    FieldRef small(CreateBallField(At(1.0f, 2.0f, 3.0f), 998999));
    FieldRef smallPartner(CreateBallField(Matrix3D(), 998998));
    // A second description in its default state shows that a smaller pair id joins without writing
    // to it.
    JointDescription untouched;
    EXPECT_TRUE(small->Connect(*smallPartner, none, untouched));
    EXPECT_FALSE(untouched.keepRecord);
    EXPECT_FALSE(untouched.pairShapes);
    EXPECT_EQ(untouched.ownAnchor, Vector3(0, 0, 0));
}

TEST(FixedLimits, TypesTwentyAndTwentyOneSnapWide)
{
    for (int32_t type : {20, 21})
    {
        const FieldRef field = Fixed(type);
        const auto& fixed = static_cast<const ConnectionFieldFixed&>(*field);
        // The WideFixed case snaps at sqrt(10) because its squared distance 10 is below 16, and
        // its 70 degrees are below 78.75.
        EXPECT_FLOAT_EQ(fixed.GetSnapDistanceLimit(), 16.0f);
        EXPECT_FLOAT_EQ(fixed.GetSnapAngleLimit(), Pi / 180.0f * 78.75f);
    }
    for (int32_t type : {0, 19, 22})
    {
        const FieldRef field = Fixed(type);
        const auto& fixed = static_cast<const ConnectionFieldFixed&>(*field);
        // This limit is a squared distance too. The NarrowFixedNear case passes at 0.5 from the
        // ray because 0.25 is below 0.4.
        EXPECT_FLOAT_EQ(fixed.GetSnapDistanceLimit(), 0.4f);
        EXPECT_FLOAT_EQ(fixed.GetSnapAngleLimit(), Pi / 180.0f * 45.0f);
    }
}

TEST(AxleSnap, TurnsTypesFourAndFiveToAQuarterTurnOfSpin)
{
    FieldRef four = Axle(4, 2.0f);
    FieldRef five = Axle(5, 0.8f);
    // The nearest quarter turns are 0 for 30 degrees, 90 for 70 and 180 for 150, so the angle has
    // to be rounded rather than cut off.
    for (float spin : {30.0f, 70.0f, 150.0f})
    {
        const Matrix3D dragged = Turned(YAxisUnit, spin * Degree, Vector3(0, 0.4f, 0));
        float distance = 0.0f;
        Matrix3D placed;
        ASSERT_EQ(four->Snap(Matrix3D(), *five, dragged, InFront(dragged), Vector3(0, 0, -1.0f), 100.0f,
                             distance, placed),
                  Rigid)
            << spin;
        // The cosine between the z axes is 1 or -1 after an even number of quarter turns and 0
        // after an odd one, so fabs covers 0 and 180 degrees alike.
        const float c = AxisZ(placed).Dot(ZAxisUnit);
        EXPECT_NEAR(std::fabs(c), spin < 45.0f || spin > 135.0f ? 1.0f : 0.0f, 1e-5f) << spin;
        // A snapped placement must also hold up when it is tested as a plain join; the null
        // argument shows that the pair list is optional.
        EXPECT_EQ(four->TestConnection(Matrix3D(), *five, placed, nullptr), Rigid) << spin;
    }
}

TEST(AxlePick, RoundsToTheNearestStep)
{
    FieldRef axle = Axle(0, 0.8f);
    float distance = 0.0f;
    // Starts at 7 so that the expected 0 must have been written by Pick.
    uint32_t index = 7;
    Matrix3D local;
    // The ray meets the axle at 0.37, which goes to 0.4. The squared distance is taken to that
    // rounded point: 25 + 0.03 * 0.03 = 25.0009.
    ASSERT_TRUE(axle->Pick(Matrix3D(), Vector3(0, 0.37f, 5.0f), Vector3(0, 0, -1.0f), 100.0f, distance, index,
                           local));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(local.AlmostEqual(At(0, 0.4f, 0), 1e-6f));
    EXPECT_NEAR(distance, 25.0009f, 1e-4f);
    // Three misses follow: 0.3 to the side of the line, 0.9 past the length of 0.8, and a limit of
    // 24 below 25.0009.
    EXPECT_FALSE(axle->Pick(Matrix3D(), Vector3(0.3f, 0.37f, 5.0f), Vector3(0, 0, -1.0f), 100.0f, distance,
                            index, local));
    EXPECT_FALSE(
        axle->Pick(Matrix3D(), Vector3(0, 0.9f, 5.0f), Vector3(0, 0, -1.0f), 100.0f, distance, index, local));
    EXPECT_FALSE(
        axle->Pick(Matrix3D(), Vector3(0, 0.37f, 5.0f), Vector3(0, 0, -1.0f), 24.0f, distance, index, local));
}

TEST(PointPick, BallsAndFixedPointsAnswerNearTheRay)
{
    for (FieldRef field : {FieldRef(CreateBallField(Matrix3D(), 6)), Fixed(2)})
    {
        float distance = 0.0f;
        uint32_t index = 7;
        Matrix3D local = At(1, 1, 1);
        // The ray passes 0.3 from the point, and 0.09 is under the squared limit of 0.16 in
        // PickPoint. At 0.5 the square is 0.25 and the pick fails.
        EXPECT_TRUE(field->Pick(Matrix3D(), Vector3(0.3f, 0, 5.0f), Vector3(0, 0, -1.0f), 100.0f, distance,
                                index, local));
        EXPECT_EQ(index, 0u);
        EXPECT_TRUE(local.IsIdentity());
        EXPECT_FALSE(field->Pick(Matrix3D(), Vector3(0.5f, 0, 5.0f), Vector3(0, 0, -1.0f), 100.0f, distance,
                                 index, local));
        // Here the point is near enough to the ray but 25.09 from its start in squared distance,
        // above the limit of 25.
        EXPECT_FALSE(field->Pick(Matrix3D(), Vector3(0.3f, 0, 5.0f), Vector3(0, 0, -1.0f), 25.0f, distance,
                                 index, local));
    }
    float distance = 0.0f;
    uint32_t index = 0;
    Matrix3D local;
    // A hinge gives no pick even with the ray straight through its origin.
    EXPECT_FALSE(Hinge(2, false)->Pick(Matrix3D(), Vector3(0, 0, 5.0f), Vector3(0, 0, -1.0f), 100.0f,
                                       distance, index, local));
}

struct AngleCase
{
    const char* name;
    Matrix3D otherWorld;
    Vector3 axis;
    Vector3 reference;
    ConnectionResult expected;
    float angle; // -1: not written
};

// About +y, the angle is pi when the reference points along z and 0 when it points along -z. With
// the axis reversed, the reference along z gives 0. An axis across the axles still returns Pivot
// but leaves the angle unwritten, and axles that do not meet return None.
const AngleCase AngleCases[] = {
    {"ReferenceAlongZ", Matrix3D(), YAxisUnit, ZAxisUnit, Pivot, Pi},
    {"ReferenceAgainstZ", Matrix3D(), YAxisUnit, -ZAxisUnit, Pivot, 0.0f},
    {"ReferenceAlongX", Matrix3D(), YAxisUnit, XAxisUnit, Pivot, Pi / 2.0f},
    {"AxisAgainstTheAxles", Matrix3D(), -YAxisUnit, ZAxisUnit, Pivot, 0.0f},
    {"AxisOffTheAxles", Matrix3D(), XAxisUnit, ZAxisUnit, Pivot, -1.0f},
    {"AxlesFarApart", At(0, 1.5f, 0), YAxisUnit, ZAxisUnit, None, -1.0f},
    {"AxlesOffEachOther", At(0.3f, 0, 0), YAxisUnit, ZAxisUnit, None, -1.0f},
};

class AxleRotationAngle : public testing::TestWithParam<AngleCase>
{
};

TEST_P(AxleRotationAngle, AboutTheGivenAxis)
{
    const AngleCase& c = GetParam();
    FieldRef own = Axle(2, 0.8f);
    FieldRef other = Axle(3, 0.8f);
    float angle = -1.0f;
    EXPECT_EQ(
        own->GetRotationAngle(Matrix3D(), *other, c.otherWorld, c.axis, c.reference, Vector3(0, 0, 0), angle),
        c.expected);
    // For the cases that expect no angle this compares the start value -1 with itself, which shows
    // that nothing was written.
    EXPECT_NEAR(angle, c.angle, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxleRotationAngle, testing::ValuesIn(AngleCases),
                         [](const testing::TestParamInfo<AngleCase>& info) { return info.param.name; });

TEST(AxleRotationAngleFamilies, OnlyAxlesOfAJoiningPairAnswer)
{
    float angle = -1.0f;
    EXPECT_EQ(Axle(0, 0.8f)->GetRotationAngle(Matrix3D(), *Axle(0, 0.8f), Matrix3D(), YAxisUnit, ZAxisUnit,
                                              Vector3(0, 0, 0), angle),
              None);
    EXPECT_EQ(Hinge(2, false)->GetRotationAngle(Matrix3D(), *Hinge(3, false), Matrix3D(), YAxisUnit,
                                                ZAxisUnit, Vector3(0, 0, 0), angle),
              None);
    EXPECT_EQ(angle, -1.0f);
}

TEST(AxleConnections, EvenTypesMeetTheirOwnTypeAndFlipsFollowTheMarker)
{
    FieldRef zero = Axle(0, 0.8f);
    // CanConnect lets two axles of type 0 through while IsCompatible refuses the same pair; two
    // axles of type 1 already fail at CanConnect.
    EXPECT_TRUE(zero->CanConnect(0, *Axle(0, 0.8f), 0));
    EXPECT_FALSE(zero->IsCompatible(*Axle(0, 0.8f)));
    EXPECT_FALSE(Axle(1, 0.8f)->CanConnect(0, *Axle(1, 0.8f), 0));
    // Axle types run from 0 to 21; the values just outside give null.
    EXPECT_EQ(CreateAxleField(Matrix3D(), 22, 1.0f, false, false, false), nullptr);
    EXPECT_EQ(CreateAxleField(Matrix3D(), -1, 1.0f, false, false, false), nullptr);
    // The type 2 axle has a step equal to its own length, the type 3 axle of the same length a
    // step of 0.08.
    EXPECT_FLOAT_EQ(static_cast<const ConnectionFieldAxle&>(*Axle(2, 0.56f)).GetStep(), 0.56f);
    EXPECT_FLOAT_EQ(static_cast<const ConnectionFieldAxle&>(*Axle(3, 0.56f)).GetStep(), 0.08f);

    FieldRef own = Axle(17, 2.0f);
    FieldRef other = Axle(2, 0.8f);
    PointPairList pairs;
    JointDescription joint;
    // Flipped at 0.8, the partner covers 0.8 down to 0 and so ends on the start of the type 17
    // axle, which yields the marker.
    ASSERT_EQ(own->TestConnection(Matrix3D(), *other, Flipped(Vector3(0, 0.8f, 0)), &pairs), Pivot);
    own->Connect(*other, pairs, joint);
    Vector3 axis, direction, anchor;
    own->GetConnectionFrame(true, *other, pairs, axis, direction, anchor);
    EXPECT_EQ(axis, YAxisUnit);
    // With the flip booked, the own anchor lies at the far end, at the length of 2.0, while the
    // partner's is at its origin.
    EXPECT_EQ(anchor, Vector3(0, 2.0f, 0));
    other->GetConnectionFrame(true, *own, pairs, axis, direction, anchor);
    EXPECT_EQ(axis, -YAxisUnit);
    EXPECT_EQ(anchor, Vector3(0, 0, 0));
    EXPECT_EQ(own->GetConnectionKind(*other, pairs), Pivot);
    EXPECT_FALSE(own->IsRigid(*other, pairs));
    // These two have no joint between them, so the answer comes from the types alone.
    EXPECT_TRUE(Axle(4, 1.0f)->IsRigid(*Axle(5, 1.0f), pairs));
    EXPECT_FALSE(own->IsFull());
}

} // namespace
} // namespace BRIK

namespace BRIK
{
namespace
{

using namespace FieldTest;

// One field of every family, all at the origin, each a partner type of its own family.
std::vector<FieldRef> OneOfEachFamily()
{
    // The order follows the values of ConnectionFieldFamily, since the test below compares the
    // index with the family.
    return {FieldRef(CreatePlanarField(Matrix3D(), 3, 2, 2)),
            FieldRef(CreateHingeField(Matrix3D(), 3, false)),
            FieldRef(CreateAxleField(Matrix3D(), 5, 0.8f, false, false, false)),
            FieldRef(CreateBallField(Matrix3D(), 3)),
            FieldRef(CreateFixedField(Matrix3D(), 3, 1)),
            FieldRef(CreateRailField(Matrix3D(), 5, 0.8f)),
            FieldRef(CreateSliderField(Matrix3D(), 3, 0.8f, false, false))};
}

// Same order as OneOfEachFamily. Outside the planar pair 3 and 18, the partner is the type that
// differs in bit 0, such as 2 for 3.
std::vector<FieldRef> TheirPartners()
{
    return {FieldRef(CreatePlanarField(Matrix3D(), 18, 2, 2)),
            FieldRef(CreateHingeField(Matrix3D(), 2, false)),
            FieldRef(CreateAxleField(Matrix3D(), 4, 0.8f, false, false, false)),
            FieldRef(CreateBallField(Matrix3D(), 2)),
            FieldRef(CreateFixedField(Matrix3D(), 2, 1)),
            FieldRef(CreateRailField(Matrix3D(), 4, 0.8f)),
            FieldRef(CreateSliderField(Matrix3D(), 2, 0.8f, false, false))};
}

TEST(FieldFamilies, FieldsOfDifferentFamiliesNeverMeet)
{
    const std::vector<FieldRef> fields = OneOfEachFamily();
    const std::vector<FieldRef> partners = TheirPartners();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        ASSERT_TRUE(fields[i] && partners[i]);
        EXPECT_EQ(static_cast<size_t>(fields[i]->GetFamily()), i);
        // Its own partner joins, so the refusals below come from the family alone.
        EXPECT_TRUE(fields[i]->IsCompatible(*partners[i])) << i;
        for (size_t j = 0; j < fields.size(); ++j)
        {
            if (i == j)
                continue;
            const ConnectionField& own = *fields[i];
            const ConnectionField& other = *partners[j];
            PointPairList pairs;
            float distance = 0.0f;
            Matrix3D placed;
            EXPECT_FALSE(own.IsCompatible(other)) << i << " " << j;
            // Index 4 is the middle one of the nine points of a 2 by 2 planar lattice, so an edge
            // point cannot be the cause of the refusal.
            EXPECT_FALSE(own.CanConnect(4, other, 4)) << i << " " << j;
            EXPECT_EQ(own.TestConnection(Matrix3D(), other, Matrix3D(), &pairs), ConnectionResult::None)
                << i << " " << j;
            EXPECT_TRUE(pairs.empty());
            EXPECT_EQ(own.Snap(Matrix3D(), other, At(0, 0.2f, 0), Vector3(0, 0.2f, 3.0f),
                               Vector3(0, 0, -1.0f), 100.0f, distance, placed),
                      ConnectionResult::None)
                << i << " " << j;
        }
    }
}

} // namespace
} // namespace BRIK
