/*
 * Exercises planar connection fields end to end: testing two placed fields against each other,
 * joining and parting them, snapping a dragged field, picking points, cloning, and evaluating
 * flags and rules on joined points. Two tables feed parameterized tests, one with placements and
 * their expected pairs, the other with point rules. The remaining tests build small fields by
 * hand. The usual path is TestConnection, which fills a pair list, then Connect with that list,
 * then checks on the points, and Disconnect takes the same list. Connecting changes the points of
 * both fields, so each test creates its own.
 */
#include "FieldTestSupport.h"
#include "bricklib/ConnectionFieldContext.h"
#include "bricklib/ConnectionFieldCreation.h"
#include "bricklib/ConnectionKindTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace BRIK
{
namespace
{

using namespace FieldTest;
using enum ConnectionResult;

// Creates a fresh field with an identity frame. Width and height count lattice steps of 0.4, so
// the grid has (width + 1) x (height + 1) points, stored row by row. Point (1, 1) of a 2 x 2 field
// therefore has index 1 * 3 + 1 = 4, the literal index used in several tests below.
PlanarRef Planar(int32_t type, uint32_t width, uint32_t height)
{
    return PlanarRef(CreatePlanarField(Matrix3D(), type, width, height));
}

// A custom pattern with the given (x, y, kind, capacity) cells.
struct Cell
{
    uint32_t x, y, kind;
    uint8_t capacity;
};
// Starts from an ordinary field of the given type and overwrites just the listed cells. A rejected
// cell is reported as a non-fatal failure, so the field is still returned and the calling test
// continues with it.
PlanarRef Custom(int32_t type, uint32_t width, uint32_t height, std::vector<Cell> cells)
{
    PlanarRef field = Planar(type, width, height);
    for (const Cell& cell : cells)
        EXPECT_TRUE(field->SetCustomPoint(cell.x, cell.y, cell.kind, cell.capacity, 0, 0));
    return field;
}

// One placement of two fields and the outcome it must give. The fields are stored as factories, so
// the shared table holds no live fields and every test run works on new ones.
struct PlanarScene
{
    // Becomes the suffix of the test name, so it must be unique in the table and consist of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    std::function<PlanarRef()> own;
    // May return an empty reference, in which case the test substitutes a hinge field to cover a
    // partner that is not planar.
    std::function<PlanarRef()> other;
    Matrix3D otherWorld;
    ConnectionResult expected;
    // (own x, own y, other x, other y) of every listed pair, in walk order.
    std::vector<std::vector<uint32_t>> pairs;
};

// B's point (1, 1) turned by 30° onto A's lattice point (3, 3), moved by an extra offset.
Matrix3D TurnedTubeOnKnob(float extraX)
{
    const float angle = 30.0f * Degree;
    // Where the tube's point (1, 1), locally (0.4, 0, 0.4), ends up after the turn about its own
    // origin: about (0.146, 0, 0.546). Subtracting this from the target (1.2, 0, 1.2), which is
    // lattice point (3, 3), leaves a translation of about (1.054, 0, 0.654).
    const Vector3 centre(0.4f * (std::cos(angle) - std::sin(angle)), 0.0f,
                         0.4f * (std::sin(angle) + std::cos(angle)));
    return Turned(Vector3(0.0f, 1.0f, 0.0f), -angle, Vector3(1.2f + extraX, 0.0f, 1.2f) - centre);
}

const std::vector<PlanarScene>& PlanarScenes()
{
    // In the turned scenes, the partner's point (x, y) lands on own point (4 - y, x) for one
    // quarter turn, (4 - x, 4 - y) for two and (y, 4 - x) for three. With one turn, partner point
    // (1, 3) lands on (1, 1), which is the first listed pair. The offsets of 4 bring the turned 4
    // x 4 field back over the other one.
    static const std::vector<PlanarScene> scenes = {
        {"UndersideOnKnobsAtTheOrigin",
         [] { return Planar(3, 4, 4); },
         [] { return Planar(12, 4, 8); },
         OnLattice(0, 0),
         Rigid,
         {{1, 1, 1, 1}, {3, 1, 3, 1}, {1, 3, 1, 3}, {3, 3, 3, 3}}},
        {"UndersideOneStepOff",
         [] { return Planar(3, 4, 4); },
         [] { return Planar(12, 4, 8); },
         OnLattice(1, 0),
         Blocked,
         {}},
        {"UndersideOffTheLattice",
         [] { return Planar(3, 4, 4); },
         [] { return Planar(12, 4, 8); },
         At(0.2f, 0.0f, 0.0f),
         None,
         {}},
        {"UndersideTurnedAQuarter",
         [] { return Planar(3, 4, 4); },
         [] { return Planar(12, 4, 4); },
         OnLattice(4, 0, 1),
         Rigid,
         {{1, 1, 1, 3}, {3, 1, 1, 1}, {1, 3, 3, 3}, {3, 3, 3, 1}}},
        {"UndersideTurnedAHalf",
         [] { return Planar(3, 4, 4); },
         [] { return Planar(12, 4, 4); },
         OnLattice(4, 4, 2),
         Rigid,
         {{1, 1, 3, 3}, {3, 1, 1, 3}, {1, 3, 3, 1}, {3, 3, 1, 1}}},
        {"UndersideTurnedThreeQuarters",
         [] { return Planar(3, 4, 4); },
         [] { return Planar(12, 4, 4); },
         OnLattice(0, 4, 3),
         Rigid,
         {{1, 1, 3, 1}, {3, 1, 3, 3}, {1, 3, 1, 1}, {3, 3, 1, 3}}},
        {"UndersideAbove",
         [] { return Planar(3, 4, 4); },
         [] { return Planar(12, 4, 8); },
         At(0.0f, 0.3f, 0.0f),
         None,
         {}},
        {"OneKnobInASingleTube",
         [] { return Planar(3, 2, 2); },
         [] { return Planar(18, 2, 2); },
         OnLattice(0, 0),
         Pivot,
         {{1, 1, 1, 1}}},
        {"TurnedThirtyDegrees",
         [] { return Planar(3, 8, 8); },
         [] { return Planar(18, 2, 2); },
         TurnedTubeOnKnob(0.0f),
         Pivot,
         {{3, 3, 1, 1}}},
        {"TurnedThirtyDegreesOffTheLines",
         [] { return Planar(3, 8, 8); },
         [] { return Planar(18, 2, 2); },
         TurnedTubeOnKnob(0.2f),
         None,
         {}},
        {"OverlapOfOneLatticeLine",
         [] { return Planar(12, 4, 4); },
         [] {
             // The three cells fill the partner's column x = 0. Placed at lattice x = 4, that
             // column lies on the last column of the 4 x 4 field, and sharing a single line counts
             // as no contact, whatever the points there hold.
             return Custom(23, 2, 2, {{0, 0, 0, 4}, {0, 1, 0, 4}, {0, 2, 0, 4}});
         },
         OnLattice(4, 0),
         None,
         {}},
        {"OverlapOfTwoLatticeLines",
         [] { return Planar(12, 4, 4); },
         [] {
             // The same partner one step further in. Its columns 0 and 1 now lie on own columns 3
             // and 4, so the fields overlap by an area and the points that do not fit give Blocked
             // instead of None.
             return Custom(23, 2, 2, {{0, 0, 0, 4}, {0, 1, 0, 4}, {0, 2, 0, 4}});
         },
         OnLattice(3, 0),
         Blocked,
         {}},
        {"OtherFamily",
         [] { return Planar(3, 4, 4); },
         [] { return PlanarRef(); },
         OnLattice(0, 0),
         None,
         {}},
    };
    return scenes;
}

class PlanarSceneTest : public testing::TestWithParam<PlanarScene>
{
};

// Runs a scene through TestConnection, then checks that the point-level and pair-level queries
// agree with the pairs it returned.
TEST_P(PlanarSceneTest, TestConnectionJoinsBlocksOrMisses)
{
    const PlanarScene& scene = GetParam();
    PlanarRef own = scene.own();
    PlanarRef planarOther = scene.other();
    // For planar partners both references hold the same object, with the count kept in the field
    // itself. The planar reference stays around because PointIndex is needed later.
    FieldRef other =
        planarOther ? FieldRef(planarOther.Get()) : FieldRef(CreateHingeField(Matrix3D(), 2, false));
    ASSERT_TRUE(own && other);
    PointPairList pairs;
    EXPECT_EQ(own->TestConnection(Matrix3D(), *other, scene.otherWorld, &pairs), scene.expected);
    // The pair list is optional, and leaving it out must not change the result.
    EXPECT_EQ(own->TestConnection(Matrix3D(), *other, scene.otherWorld, nullptr), scene.expected);
    // Scenes that do not join have no pairs to compare. Leaving here also keeps the code below
    // from using planarOther in the hinge scene, where it is empty.
    if (!IsJoined(scene.expected))
        return;
    ASSERT_EQ(pairs.size(), scene.pairs.size());
    // The comparison is by position, so the order in which the pairs are found is part of what is
    // checked: own x runs fastest, then own y.
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        const std::vector<uint32_t>& p = scene.pairs[i];
        EXPECT_EQ(pairs[i].first, own->PointIndex(p[0], p[1])) << i;
        EXPECT_EQ(pairs[i].second, planarOther->PointIndex(p[2], p[3])) << i;
        EXPECT_TRUE(own->CanConnect(pairs[i].first, *other, pairs[i].second));
    }
    const ConnectionResult kind = own->GetConnectionKind(*other, pairs);
    // The number of pairs decides the kind: a single shared point still lets the parts turn, two
    // or more fix them.
    EXPECT_EQ(kind, pairs.size() == 1 ? Pivot : Rigid);
    EXPECT_EQ(own->IsRigid(*other, pairs), kind == Rigid);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlanarSceneTest, testing::ValuesIn(PlanarScenes()),
                         [](const testing::TestParamInfo<PlanarScene>& info) { return info.param.name; });

// Dragging a 2 x 2 underside over a 2 x 2 knob field: the ray looks straight down onto the hit point.
struct SnapResult
{
    ConnectionResult result;
    // Squared distance from the ray's start to the origin of the snapped field. It starts at -1, a
    // value no squared distance can take.
    float distance;
    Matrix3D placed;
};
SnapResult SnapUnderside(const ConnectionField& knobs, const ConnectionField& underside, float hitX,
                         float hitZ, const Matrix3D& dragged = Matrix3D())
{
    Matrix3D otherWorld = dragged;
    // Replaces the translation of the dragged matrix, so callers control just its rotation. The
    // field hovers at height 1 while the ray starts at height 5 above the same x and z.
    otherWorld.SetTranslation(Vector3(hitX, 1.0f, hitZ));
    SnapResult snap{None, -1.0f, Matrix3D()};
    snap.result = knobs.Snap(Matrix3D(), underside, otherWorld, Vector3(hitX, 5.0f, hitZ),
                             Vector3(0.0f, -1.0f, 0.0f), 100.0f, snap.distance, snap.placed);
    return snap;
}

TEST(PlanarSnap, JoinsAtTheNearestHalfStepOrFallsBackToTheWholeKnob)
{
    PlanarRef knobs = Planar(3, 4, 4);
    PlanarRef underside = Planar(12, 4, 4);

    const SnapResult near = SnapUnderside(*knobs, *underside, 0.05f, -0.05f);
    EXPECT_EQ(near.result, Rigid);
    EXPECT_TRUE(near.placed.AlmostEqual(OnLattice(0, 0), 1e-6f));
    // The ray starts at (0.05, 5, -0.05) and the field is placed at the origin, so the squared
    // distance is 0.05² + 0.05² + 5².
    EXPECT_FLOAT_EQ(near.distance, 0.05f * 0.05f * 2.0f + 25.0f);

    // Half a knob off (point 1) blocks, so the snap takes the whole knob step (point 2).
    EXPECT_EQ(knobs->TestAlignedLattices(*underside, 0, 1, 0, nullptr), Blocked);
    const SnapResult fallback = SnapUnderside(*knobs, *underside, 0.45f, 0.0f);
    EXPECT_EQ(fallback.result, Rigid);
    EXPECT_TRUE(fallback.placed.AlmostEqual(OnLattice(2, 0), 1e-6f));
    // The hit at 0.45 is closest to step 1 at 0.4, which is blocked. Step 2 lies at 0.8, so the
    // sideways part of the distance is 0.8 - 0.45 = 0.35.
    EXPECT_FLOAT_EQ(fallback.distance, 0.35f * 0.35f + 25.0f);

    // Turned by 80°, the dragged field snaps at a quarter turn.
    const SnapResult turned = SnapUnderside(*knobs, *underside, 1.6f, 0.0f,
                                            OnLattice(0, 0, 1) * Matrix3D::RotationY(10.0f * Degree));
    EXPECT_EQ(turned.result, Rigid);
    EXPECT_TRUE(turned.placed.AlmostEqual(OnLattice(4, 0, 1), 1e-6f));
}

TEST(PlanarSnap, RefusesTiltedFarAndFullFields)
{
    PlanarRef knobs = Planar(3, 2, 2);
    PlanarRef tube = Planar(18, 2, 2);
    // Establishes that this pair snaps when level, so that the None results below come from the
    // one condition each of them changes.
    EXPECT_EQ(SnapUnderside(*knobs, *tube, 0.0f, 0.0f).result, Pivot);

    const Matrix3D tilted = Turned(Vector3(1.0f, 0.0f, 0.0f), 46.0f * Degree);
    EXPECT_EQ(SnapUnderside(*knobs, *tube, 0.0f, 0.0f, tilted).result, None);

    float distance = 0.0f;
    Matrix3D placed;
    // The distance limit is compared with the squared distance: the ray is 5 long, and 25 exceeds
    // 24. A plain length of 5 would have passed.
    EXPECT_EQ(knobs->Snap(Matrix3D(), *tube, At(0.0f, 1.0f, 0.0f), Vector3(0.0f, 5.0f, 0.0f),
                          Vector3(0.0f, -1.0f, 0.0f), 24.0f, distance, placed),
              None);

    // Filling the one knob leaves the field full: no snap, though the geometry would fit.
    PointPairList pairs;
    JointDescription joint;
    ASSERT_EQ(knobs->TestConnection(Matrix3D(), *tube, Matrix3D(), &pairs), Pivot);
    ASSERT_TRUE(knobs->Connect(*tube, pairs, joint));
    EXPECT_TRUE(knobs->IsFull());
    PlanarRef secondTube = Planar(18, 2, 2);
    EXPECT_EQ(SnapUnderside(*knobs, *secondTube, 0.0f, 0.0f).result, None);
    // The full field is now the dragged one, which shows that a full field on either side prevents
    // the snap.
    EXPECT_EQ(SnapUnderside(*secondTube, *knobs, 0.0f, 0.0f).result, None);
    EXPECT_FALSE(joint.keepRecord);
}

// Joining takes one unit of capacity from each of the two points. The point with capacity 1 is
// used up, while the one with capacity 4 keeps 3 and still counts as free.
TEST(PlanarConnect, CapacityOneAgainstFourFillsOnePoint)
{
    PlanarRef own = Custom(23, 2, 2, {{1, 1, 0, 1}});
    PlanarRef other = Custom(22, 2, 2, {{1, 1, 7, 4}});
    PointPairList pairs;
    JointDescription joint;
    ASSERT_EQ(own->TestConnection(Matrix3D(), *other, Matrix3D(), &pairs), Pivot);
    ASSERT_EQ(pairs.size(), 1u);
    ASSERT_TRUE(own->Connect(*other, pairs, joint));

    // These references are read again after Connect and Disconnect have changed the points, so
    // both calls must update the points in place and not reallocate them.
    const ConnectionPoint& p = own->GetPoints()[4];
    const ConnectionPoint& q = other->GetPoints()[4];
    EXPECT_EQ(p.free, 0);
    EXPECT_EQ(q.free, 3);
    EXPECT_TRUE(p.IsFull());
    EXPECT_EQ(p.partner, &q);
    EXPECT_EQ(q.partner, &p);
    EXPECT_EQ(own->GetFreePointCount(), 0);
    // A free point is one with any capacity left, so 3 of 4 still counts as one point.
    EXPECT_EQ(other->GetFreePointCount(), 1);
    // The full point turns the pair into Blocked.
    EXPECT_FALSE(own->CanConnect(4, *other, 4));
    EXPECT_EQ(own->TestConnection(Matrix3D(), *other, Matrix3D(), nullptr), Blocked);

    // Needs the same pairs that were connected. It returns one unit to each point and clears the
    // partner, after which the points can be joined again.
    own->Disconnect(*other, pairs);
    EXPECT_EQ(p.free, 1);
    EXPECT_EQ(q.free, 4);
    EXPECT_EQ(p.partner, nullptr);
    EXPECT_EQ(own->GetFreePointCount(), 1);
    EXPECT_TRUE(own->CanConnect(4, *other, 4));
}

TEST(PlanarConnect, FrameSitsOnThePairedPointOfTheChosenSide)
{
    PlanarRef knobs(CreatePlanarField(At(1.0f, 2.0f, 3.0f), 3, 4, 4));
    PlanarRef tube(CreatePlanarField(Matrix3D::RotationY(Pi / 2.0f), 18, 2, 2));
    PointPairList pairs;
    // The pair is written by hand and never connected, since the frame is worked out from the pair
    // list and the two field matrices. Index 4 is the tube's point (1, 1).
    pairs.push_back(PointPair(knobs->PointIndex(3, 1), 4));
    Vector3 axis, direction, anchor;
    // The first argument chooses the side: true gives the frame of the field the call is made on,
    // false that of the partner. The pair joins knob point (3, 1), so the anchor is (1 + 3 * 0.4,
    // 2, 3 + 1 * 0.4) = (2.2, 2, 3.4).
    knobs->GetConnectionFrame(true, *tube, pairs, axis, direction, anchor);
    EXPECT_TRUE(axis.AlmostEqual(Vector3(0.0f, 1.0f, 0.0f), 1e-6f));
    EXPECT_TRUE(direction.AlmostEqual(Vector3(0.0f, 0.0f, 1.0f), 1e-6f));
    EXPECT_TRUE(anchor.AlmostEqual(Vector3(2.2f, 2.0f, 3.4f), 1e-6f));
    knobs->GetConnectionFrame(false, *tube, pairs, axis, direction, anchor);
    EXPECT_TRUE(direction.AlmostEqual(Vector3(1.0f, 0.0f, 0.0f), 1e-6f));
    // The tube's point (0.4, 0, 0.4) after its quarter turn about y. The two anchors differ
    // because the fields are not placed against each other here.
    EXPECT_TRUE(anchor.AlmostEqual(Vector3(0.4f, 0.0f, -0.4f), 1e-6f));
}

TEST(PlanarPick, FindsTheNearestCountedPointButNeverTheOrigin)
{
    PlanarRef field = Custom(22, 4, 4, {{0, 0, 0, 4}, {1, 0, 0, 4}, {1, 1, 16, 4}, {2, 2, 15, 4}});
    const Vector3 down(0.0f, -1.0f, 0.0f);
    float distance = 0.0f;
    // Starts at a value that is no result of this test, so the check for 0 proves that a failed
    // pick writes the index.
    uint32_t index = 99;
    Matrix3D local;
    // Near the corner the origin point wins, and index 0 means "nothing".
    EXPECT_FALSE(field->Pick(Matrix3D(), Vector3(0.05f, 3.0f, 0.05f), down, 100.0f, distance, index, local));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(field->Pick(Matrix3D(), Vector3(0.35f, 3.0f, 0.05f), down, 100.0f, distance, index, local));
    EXPECT_EQ(index, 1u);
    // Measured to where the ray meets the plane, not to the picked point: 3² = 9, without the
    // sideways 0.05 offsets. This differs from the distance that Snap returns.
    EXPECT_FLOAT_EQ(distance, 9.0f);
    EXPECT_TRUE(local.AlmostEqual(At(0.4f, 0.0f, 0.0f), 0.0f));
    // Kind 16 is never picked; the next candidate is.
    EXPECT_TRUE(field->Pick(Matrix3D(), Vector3(0.45f, 3.0f, 0.45f), down, 100.0f, distance, index, local));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(field->Pick(Matrix3D(), Vector3(0.75f, 3.0f, 0.75f), down, 100.0f, distance, index, local));
    EXPECT_EQ(index, field->PointIndex(2, 2));
    // The same ray as before with a limit of 8, which the squared distance of 9 exceeds.
    EXPECT_FALSE(field->Pick(Matrix3D(), Vector3(0.75f, 3.0f, 0.75f), down, 8.0f, distance, index, local));
    // The field spans 0 to 4 * 0.4 = 1.6 along x, so hits at 1.7 and at -0.1 below fall outside,
    // even though points lie nearby.
    EXPECT_FALSE(field->Pick(Matrix3D(), Vector3(1.7f, 3.0f, 0.75f), down, 100.0f, distance, index, local));
    EXPECT_FALSE(field->Pick(Matrix3D(), Vector3(-0.1f, 3.0f, 0.75f), down, 100.0f, distance, index, local));
}

// Clones a field that is already joined. The copy's points must refer to the copy as their field,
// yet keep the partner and remaining capacity of the originals.
TEST(PlanarClone, TheCopysPointsNameTheCopy)
{
    PlanarRef knobs = Planar(3, 2, 2);
    PlanarRef tube = Planar(18, 2, 2);
    PointPairList pairs;
    JointDescription joint;
    ASSERT_EQ(knobs->TestConnection(Matrix3D(), *tube, Matrix3D(), &pairs), Pivot);
    knobs->Connect(*tube, pairs, joint);

    ConnectionField* stored = nullptr;
    FieldRef copy(knobs->Clone(&stored));
    ASSERT_TRUE(copy);
    EXPECT_EQ(stored, copy.Get());
    // The reference held here is the only one counted. The pointer written through the argument is
    // the same object and adds no count.
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    const auto& planarCopy = static_cast<const ConnectionFieldPlanar&>(*copy);
    EXPECT_EQ(planarCopy.GetType(), 3);
    EXPECT_EQ(planarCopy.GetFreePointCount(), knobs->GetFreePointCount());
    ASSERT_EQ(planarCopy.GetPointCount(), knobs->GetPointCount());
    for (uint32_t i = 0; i < planarCopy.GetPointCount(); ++i)
    {
        EXPECT_EQ(planarCopy.GetPoints()[i].field, copy.Get());
        EXPECT_EQ(planarCopy.GetPoints()[i].partner, knobs->GetPoints()[i].partner);
        EXPECT_EQ(planarCopy.GetPoints()[i].free, knobs->GetPoints()[i].free);
    }
    knobs->Disconnect(*tube, pairs);
    // Parting the original does not reach the copy, whose point keeps the used-up capacity it was
    // cloned with.
    EXPECT_EQ(planarCopy.GetPoints()[4].free, 0);
}

// An owner whose body and world transformation the test sets.
class FakeContext : public ConnectionFieldContext
{
public:
    FakeContext(int body, const Matrix3D& world) : m_body(body), m_world(world) {}
    void GetWorldTransform(Matrix3D& out) const override { out = m_world; }
    // Equal body numbers mean the same rigid element. The cast relies on every context in these
    // tests being a FakeContext.
    bool IsInSameRigidElement(const ConnectionFieldContext& other) const override
    {
        return m_body == static_cast<const FakeContext&>(other).m_body;
    }

private:
    int m_body;
    Matrix3D m_world;
};

// One rule evaluated on one joined pair of points. The flags carry a small state number in the low
// bits, and the bits 0x100 and 0x200 act as marks.
struct RuleCase
{
    const char* name;
    uint32_t ownFlags;
    uint32_t partnerFlags;
    // With 0 the rule's values are evaluated, with 1 they are skipped. A point without a partner
    // gives 2 in both modes.
    uint32_t mode;
    // The evaluated field is on body 1, so 1 here puts both fields on the same body and 2
    // separates them.
    int otherBody;
    float otherTurnDegrees;
    // A point index and three values, of which the partner's state selects one. In ValueTwo the
    // partner is in state 2, so {0, 0, 2} yields 2. State 3 has no value and yields 2 as well.
    PointRule rule;
    uint32_t expected;
};

// Point (1, 1) of a 2 x 2 underside joined to the knob of a 1 x 1 knob field.
constexpr uint32_t Joined = 4;
constexpr uint32_t Unjoined = 0;

// When both points are in state 1 and the selected value is 0, the bodies decide. Two bodies give
// 1, and on one body the result stays 0 for turns of 0° and 90° but becomes 1 at 30°.
const RuleCase RuleCases[] = {
    {"MissingPartner", 0, 0, 0, 1, 0.0f, {Unjoined, {0, 0, 0}}, 2},
    {"MissingPartnerEvenWhenSkipping", 0, 0, 1, 1, 0.0f, {Unjoined, {0, 0, 0}}, 2},
    {"SkipModeIgnoresTheValues", 0, 0, 1, 1, 0.0f, {Joined, {2, 2, 2}}, 0},
    {"OwnRuleMark", 0x100, 0, 0, 1, 0.0f, {Joined, {0, 0, 0}}, 2},
    {"PartnerRuleMark", 0, 0x100, 0, 1, 0.0f, {Joined, {0, 0, 0}}, 2},
    {"PartnerKnobMark", 0, 0x200, 0, 1, 0.0f, {Joined, {0, 0, 0}}, 2},
    {"ValueTwo", 0, 2, 0, 1, 0.0f, {Joined, {0, 0, 2}}, 2},
    {"ValueOne", 0, 1, 0, 1, 0.0f, {Joined, {0, 1, 0}}, 1},
    {"ValueZero", 0, 0, 0, 2, 0.0f, {Joined, {0, 1, 1}}, 0},
    {"BothInStateOneOnTwoBodies", 1, 1, 0, 2, 0.0f, {Joined, {1, 0, 1}}, 1},
    {"BothInStateOneOnOneBodyParallel", 1, 1, 0, 1, 0.0f, {Joined, {1, 0, 1}}, 0},
    {"BothInStateOneOnOneBodySquare", 1, 1, 0, 1, 90.0f, {Joined, {1, 0, 1}}, 0},
    {"BothInStateOneOnOneBodyAskew", 1, 1, 0, 1, 30.0f, {Joined, {1, 0, 1}}, 1},
    {"PartnerStateOutOfRange", 0, 3, 0, 1, 0.0f, {Joined, {0, 0, 0}}, 2},
};

class PointRules : public testing::TestWithParam<RuleCase>
{
};

TEST_P(PointRules, EvaluateAgainstThePartners)
{
    const RuleCase& c = GetParam();
    PlanarRef underside = Planar(12, 2, 2);
    PlanarRef knobs = Planar(3, 2, 2);
    FakeContext own(1, Matrix3D());
    FakeContext other(c.otherBody, Matrix3D::RotationY(c.otherTurnDegrees * Degree));
    underside->SetContext(&own);
    knobs->SetContext(&other);
    PointPairList pairs;
    JointDescription joint;
    ASSERT_EQ(underside->TestConnection(Matrix3D(), *knobs, Matrix3D(), &pairs), Pivot);
    underside->Connect(*knobs, pairs, joint);
    // The flags are set after joining, so the pairing itself runs on points in their initial
    // state.
    underside->GetPoint(Joined)->flags = c.ownFlags;
    knobs->GetPoint(Joined)->flags = c.partnerFlags;
    EXPECT_EQ(underside->EvaluatePointRules(c.mode, 1, &c.rule), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointRules, testing::ValuesIn(RuleCases),
                         [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(PointRulesOrder, AFirstValueOneStopsTheBodyTestAndTwoStillWins)
{
    PlanarRef underside = Planar(12, 2, 2);
    PlanarRef knobs = Planar(3, 2, 2);
    PointPairList pairs;
    JointDescription joint;
    ASSERT_EQ(underside->TestConnection(Matrix3D(), *knobs, Matrix3D(), &pairs), Pivot);
    underside->Connect(*knobs, pairs, joint);
    const PointRule rules[] = {{Joined, {1, 1, 1}}, {Joined, {2, 2, 2}}};
    // The second argument is the number of rules to read, and the highest result wins: the first
    // rule alone gives 1, both give 2, and none give 0.
    EXPECT_EQ(underside->EvaluatePointRules(0, 1, rules), 1u);
    EXPECT_EQ(underside->EvaluatePointRules(0, 2, rules), 2u);
    EXPECT_EQ(underside->EvaluatePointRules(0, 0, rules), 0u);
    // Knob sides never take the body branch: both points in state 1 without contexts still give 0.
    underside->GetPoint(Joined)->flags = 1;
    knobs->GetPoint(Joined)->flags = 1;
    const PointRule zero = {Joined, {0, 0, 0}};
    EXPECT_EQ(knobs->EvaluatePointRules(0, 1, &zero), 0u);
    EXPECT_EQ(underside->EvaluatePointRules(0, 1, &zero), 1u);
}

TEST(KnobStates, ApplyToMarkedPointsWithATableEntry)
{
    PlanarRef knobs = Planar(3, 4, 2);
    // The knobs (1, 1) and (3, 1) carry knob indices 1 and 200; 200 is past the table's end.
    knobs->GetPoint(knobs->PointIndex(1, 1))->knobIndex = 1;
    knobs->GetPoint(knobs->PointIndex(3, 1))->knobIndex = 200;
    knobs->GetPoint(knobs->PointIndex(1, 1))->flags = 0x100 | 0x2;
    knobs->GetPoint(knobs->PointIndex(3, 1))->flags = 0x100;
    KnobStateTable table;
    table.push_back({0, 2});
    table.push_back({1, 1});
    knobs->ApplyKnobStates(table);
    // The mark 0x100 is removed and the entry's value 1 is combined with the existing 0x2, giving
    // 0x3. The other knob has no table entry, so its mark stays.
    EXPECT_EQ(knobs->GetPoints()[knobs->PointIndex(1, 1)].flags, 0x3u);
    EXPECT_EQ(knobs->GetPoints()[knobs->PointIndex(3, 1)].flags, 0x100u);
    // Unmarked points keep their flags even with an entry that applies.
    EXPECT_EQ(knobs->GetPoints()[knobs->PointIndex(2, 1)].flags, 0u);

    table[1].apply = 0;
    table[1].value = 2;
    knobs->ApplyKnobStates(table);
    EXPECT_EQ(knobs->GetPoints()[knobs->PointIndex(1, 1)].flags, 0x3u);
}

TEST(KnobStates, MarksFallOnTheKnobPositionsOfEachSide)
{
    PlanarRef knobs = Planar(3, 4, 4);
    PlanarRef underside = Planar(12, 6, 4);
    knobs->SetKnobMark(true);
    underside->SetKnobMark(true);
    // Turns the 0x200 bits into rows of 0 and 1, indexed by y and then x, so that a mismatch
    // prints as a readable grid.
    auto marked = [](const ConnectionFieldPlanar& field)
    {
        std::vector<std::vector<int>> grid(field.GetHeight() + 1, std::vector<int>(field.GetWidth() + 1));
        for (uint32_t y = 0; y <= field.GetHeight(); ++y)
            for (uint32_t x = 0; x <= field.GetWidth(); ++x)
                grid[y][x] = (field.GetPoints()[field.PointIndex(x, y)].flags & 0x200) ? 1 : 0;
        return grid;
    };
    const std::vector<std::vector<int>> knobMarks = {
        {0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}, {0, 0, 0, 0, 0}};
    // Both sides mark the points where x and y are odd. The underside also marks the inner points
    // where both are even, here (2, 2) and (4, 2), but not the even points on its border.
    const std::vector<std::vector<int>> undersideMarks = {{0, 0, 0, 0, 0, 0, 0},
                                                          {0, 1, 0, 1, 0, 1, 0},
                                                          {0, 0, 1, 0, 1, 0, 0},
                                                          {0, 1, 0, 1, 0, 1, 0},
                                                          {0, 0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(marked(*knobs), knobMarks);
    EXPECT_EQ(marked(*underside), undersideMarks);
    knobs->SetKnobMark(false);
    EXPECT_EQ(knobs->GetPoints()[knobs->PointIndex(1, 1)].flags, 0u);
}

} // namespace
} // namespace BRIK
