/*
 * Checks how an element built from a primitive gets its physics solids and its own copies of the
 * fields, and how connecting two elements folds field pairs into one joint. OneBone makes the
 * primitive, CreatePrimitiveElement turns it into an element, and the solids are read back by
 * index from the test physics shape. StackedPair runs a real field test between a brick and a
 * plate, while ScriptedPair skips geometry and feeds scripted fields with fixed cell pairs to
 * ConnectTo. ConnectTo hands back the connection that both elements' maps share, so later pairs
 * between the same two elements land in the same object.
 */
#include "SceneTestSupport.h"
#include "ScriptedField.h"

#include "bricklib/ConnectionFieldCreation.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/HugePagePool.h"
#include "bricklib/PrimitiveConnectionInfo.h"
#include "bricklib/TestPhysicsGeometry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace BRIK::SceneTest
{
namespace
{

// Fills the slots of a knob's four-entry shapes array that hold no solid, so it must not be used
// as an index into the solids.
constexpr int32_t kUnused = PrimitiveElement::kUnusedShape;

// A primitive of one bone with the given collision boxes and fields.
RefPointer<Primitive> OneBone(std::initializer_list<Vector3> boxes,
                              std::initializer_list<ConnectionField*> fields)
{
    RefPointer<Primitive> primitive(new Primitive(nullptr, 77));
    primitive->faceCount = 1;
    primitive->bounding = PrimitiveBox(0, 0, 0, 1, 1, 1);
    Primitive::Bone bone;
    bone.bounding = primitive->bounding;
    // Volumes are appended in the order of the list, and CollisionVolumesComeFirst relies on that
    // order when it looks up solids 0 and 1.
    for (const Vector3& size : boxes)
    {
        Primitive::CollisionVolume volume;
        volume.size = size;
        bone.collisionVolumes.push_back(volume);
    }
    // The raw pointers come straight from the creation functions; wrapping them here is what keeps
    // the fields alive as long as the bone.
    for (ConnectionField* field : fields)
        bone.connectionFields.push_back(RefPointer<ConnectionField>(field));
    primitive->bones.push_back(bone);
    return primitive;
}

// Takes the signed index stored in a knob volume's shapes array. The cast does no range check, so
// the index must name an existing solid.
Vector3 Placed(const Testing::TestPhysicsPrimitiveElement& shape, int32_t index)
{
    return shape.solids[static_cast<size_t>(index)].placement.GetTranslation();
}

TEST(PrimitiveElement, KnobVolumesFollowTheKnobCells)
{
    SceneFixture f;
    // A 4 by 2 field has 5 points per row and 3 rows, spaced 0.4 apart. Its knobs sit on the
    // points with odd column and odd row, here (1, 1) and (3, 1), which gives two volumes.
    RefPointer<Primitive> primitive = OneBone({}, {CreatePlanarField(Matrix3D(), 3, 4, 2)});
    RefPointer<PrimitiveElement> element(f.connect->CreatePrimitiveElement(primitive.Get(), 0, Matrix3D()));
    ASSERT_EQ(element->knobVolumes.size(), 1u);
    const PrimitiveElement::KnobVolumeArray& knobs = element->knobVolumes[0];
    EXPECT_EQ(knobs.field, element->connectionFields[0].Get());
    ASSERT_EQ(knobs.volumes.size(), 2u);
    // A plain knob needs one solid, so its index is in slot 0. The second knob belongs to column
    // 3, row 1, hence the expected x of 3 * 0.4 = 1.2 and z of 0.4.
    const int32_t second = knobs.volumes[1].shapes[0];
    EXPECT_TRUE(
        Placed(SceneFixture::Shape(*element), second).AlmostEqual(Vector3(1.2f, 0.088f, 0.4f), 1e-6f));
    // Maps a point index to a knob's place in the volumes array: with a width of 4, point 5 * 1 +
    // 3 = 8 is knob 1.
    EXPECT_EQ(PrimitiveElement::KnobVolumeIndex(4, 5 * 1 + 3), 1);
    EXPECT_EQ(SceneFixture::Shape(*element).solids[static_cast<size_t>(second)].geometry,
              f.connect->GetStandardBoxA());
    // The element works on a clone of the bone's field, with itself as the context. Sharing the
    // primitive's field would let one element's engaged knobs show up in another element of the
    // same primitive.
    EXPECT_EQ(element->connectionFields[0]->GetContext(), element.Get());
    EXPECT_NE(element->connectionFields[0], primitive->bones[0].connectionFields[0]);
    EXPECT_EQ(SceneFixture::Shape(*element).GetUserData(), element.Get());
}

TEST(PrimitiveElement, CollisionVolumesComeFirst)
{
    SceneFixture f;
    RefPointer<Primitive> primitive =
        OneBone({Vector3(1, 1, 1), Vector3(2, 1, 1)}, {CreatePlanarField(Matrix3D(), 3, 4, 4)});
    RefPointer<PrimitiveElement> element(f.connect->CreatePrimitiveElement(primitive.Get(), 0, Matrix3D()));
    const Testing::TestPhysicsPrimitiveElement& shape = SceneFixture::Shape(*element);
    // Two collision boxes plus the four knobs of a 4 by 4 field.
    ASSERT_EQ(shape.solids.size(), 6u);
    EXPECT_EQ(shape.solids[0].geometry, f.connect->GetBoxGeometry(Vector3(1, 1, 1)));
    EXPECT_EQ(shape.solids[1].geometry, f.connect->GetBoxGeometry(Vector3(2, 1, 1)));
    const BasicArray<PrimitiveElement::KnobVolume>& volumes = element->knobVolumes[0].volumes;
    ASSERT_EQ(volumes.size(), 4u);
    // Knob solids are numbered after the collision boxes, so knob k owns solid 2 + k: knob 0 has
    // solid 2 and knob 3 has solid 5.
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(volumes[static_cast<size_t>(k)].shapes,
                  (std::array<int32_t, 4>{2 + k, kUnused, kUnused, kUnused}));
}

TEST(PrimitiveElement, HollowKnobCellsGiveWalls)
{
    struct Case
    {
        // Selects which walls replace the single knob box: 4 gives all four, 8 leaves out the one
        // towards positive z, and 16 keeps just the one towards negative x.
        uint8_t flags;
        std::vector<Vector3> walls;
    };
    // The centre of the cell at column 1, row 1, and the distance d of a wall from it: along x the
    // walls stand at 0.59 and 0.21.
    const float x = 0.4f, z = 0.4f, y = 0.088f, d = 0.19f;
    const Case cases[] = {
        {4, {{x + d, y, z}, {x - d, y, z}, {x, y, z + d}, {x, y, z - d}}},
        {8, {{x + d, y, z}, {x - d, y, z}, {x, y, z - d}}},
        {16, {{x - d, y, z}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        SceneFixture f;
        ConnectionFieldPlanar* field = CreatePlanarField(Matrix3D(), 23, 2, 2);
        // The flags have to be set before the element is created, because the element clones the
        // field and derives its solids from it at that moment.
        ASSERT_TRUE(field->SetCustomPoint(1, 1, 0, 4, c.flags, 0));
        RefPointer<Primitive> primitive = OneBone({}, {field});
        RefPointer<PrimitiveElement> element(
            f.connect->CreatePrimitiveElement(primitive.Get(), 0, Matrix3D()));
        const Testing::TestPhysicsPrimitiveElement& shape = SceneFixture::Shape(*element);
        ASSERT_EQ(shape.solids.size(), c.walls.size());
        // There are no collision boxes here, so wall i is also solid i, and the walls must come
        // out in the order listed in the case.
        for (size_t i = 0; i < c.walls.size(); ++i)
        {
            EXPECT_EQ(element->knobVolumes[0].volumes[0].shapes[i], static_cast<int32_t>(i));
            EXPECT_TRUE(Placed(shape, static_cast<int32_t>(i)).AlmostEqual(c.walls[i], 1e-6f)) << i;
            EXPECT_EQ(shape.solids[i].geometry, f.connect->GetStandardBoxB());
        }
        // The walls across z are turned a quarter about y.
        for (size_t i = 2; i < c.walls.size(); ++i)
        {
            // The first two walls are offset in x and stay unturned, so checking starts at the
            // third. With a single wall, as for flag 16, the loop does not run. The translation is
            // set after the rotation so that the wall's position is not rotated with it.
            Matrix3D turned = Matrix3D::RotationY(std::numbers::pi_v<float> / 2.0f);
            turned.SetTranslation(c.walls[i]);
            EXPECT_TRUE(shape.solids[i].placement.AlmostEqual(turned, 1e-6f)) << i;
        }
    }
}

// A 1x1 plate whose tubes sit on one knob of a 2x2 brick: one engaged knob cell.
struct StackedPair
{
    StackedPair()
    {
        brick = SyntheticPrimitive::Brick(1, 2, 2).Build();
        plate = SyntheticPrimitive::Plate(2, 1, 1).Build();
        lower = f.connect->CreatePrimitiveElement(brick.Get(), 0, Matrix3D());
        // Shifting the plate by 0.8 puts the centre of its one cell at x = 0.8 + 0.4 = 1.2, above
        // the brick's knob at column 3, row 1. The height places its underside on top of the
        // brick.
        upper = f.connect->CreatePrimitiveElement(
            plate.Get(), 0, Matrix3D::Translation(Vector3(0.8f, SyntheticPrimitive::kBrickHeight, 0.0f)));
    }

    // The info of the upper element's tube field found against the lower element's knob field.
    PrimitiveConnectionInfo Found()
    {
        PrimitiveConnectionInfo info;
        info.elementA = upper.Get();
        info.elementB = lower.Get();
        info.fieldA = upper->connectionFields[1].Get();
        info.fieldB = lower->connectionFields[0].Get();
        Matrix3D worldA, worldB;
        upper->GetWorldTransform(worldA);
        lower->GetWorldTransform(worldB);
        // Fields are placed relative to their element, so each field transformation is applied on
        // top of the element's world transform before the two fields are compared.
        worldA *= info.fieldA->GetTransformation();
        worldB *= info.fieldB->GetTransformation();
        // Fills the cell pairs of the returned info and leaves the outcome in the result member,
        // so result is meaningful after Found has been called and stays None before that.
        result = info.fieldA->TestConnection(worldA, *info.fieldB, worldB, &info.pairs);
        return info;
    }

    // Declared first and therefore destroyed last: the elements below are released while the
    // fixture that created them still exists.
    SceneFixture f;
    RefPointer<Primitive> brick, plate;
    RefPointer<PrimitiveElement> lower, upper;
    ConnectionResult result = ConnectionResult::None;
};

TEST(PrimitiveElement, ConnectToSwitchesOffTheEngagedKnobOnly)
{
    StackedPair s;
    const PrimitiveConnectionInfo info = s.Found();
    ASSERT_TRUE(IsJoined(s.result));
    ASSERT_EQ(info.pairs.size(), 1u);
    PrimitiveConnection* connection = nullptr;
    // True because the connection is new; the last argument receives it.
    EXPECT_TRUE(s.upper->ConnectTo(info, s.lower.Get(), connection));
    ASSERT_TRUE(connection);
    // The knob of column 3, row 1 is the second knob of the lower element.
    const int32_t knob = s.lower->knobVolumes[0].volumes[1].shapes[0];
    // In a pair, first is a point of fieldA and second a point of fieldB, here the brick's knob
    // field. With 5 points per row, point 8 is column 3, row 1.
    EXPECT_EQ(info.pairs[0].second, 5u * 1u + 3u);
    // The excluded list holds indices of solids, not of points, so the knob's entry in shapes is
    // what must appear. The other three knobs of the brick stay on.
    EXPECT_EQ(SceneFixture::Shape(*s.lower).ExcludedSolids(),
              BasicArray<uint32_t>{static_cast<uint32_t>(knob)});
    EXPECT_TRUE(SceneFixture::Shape(*s.upper).ExcludedSolids().empty());
    // Both maps are keyed by the partner and must hold the same object, or the two elements would
    // disagree about their joint.
    EXPECT_EQ(s.upper->connections.at(s.lower.Get()).Get(), connection);
    EXPECT_EQ(s.lower->connections.at(s.upper.Get()).Get(), connection);
    // One engaged cell pair whose kinds let it turn: a hinge.
    EXPECT_EQ(connection->jointType, PrimitiveConnection::kHinge);

    // Undoing the engagement switches the knob on again.
    RefPointer<Scene> scene = s.f.NewScene();
    // The new scene does not contain these elements; the call works on the connection it is given.
    scene->DisconnectPrimitiveConnection(*connection);
    EXPECT_TRUE(SceneFixture::Shape(*s.lower).ExcludedSolids().empty());
    // The pointer is still read after the disconnect, which depends on the call emptying the
    // connection rather than destroying it.
    EXPECT_TRUE(connection->fieldPairs.empty());
}

// Two elements of a field-less primitive and scripted fields between them.
struct ScriptedPair
{
    ScriptedPair()
    {
        // With no boxes and no fields of its own, the primitive adds nothing to the joint, so what
        // a test sees comes from the scripted fields alone.
        primitive = OneBone({}, {});
        a = f.connect->CreatePrimitiveElement(primitive.Get(), 0, Matrix3D());
        b = f.connect->CreatePrimitiveElement(primitive.Get(), 0, Matrix3D());
    }

    PrimitiveConnectionInfo Info(ScriptedField* fieldOfA, ScriptedField* fieldOfB, bool fromB = false)
    {
        // Holds the scripted fields for the life of the pair, so tests may keep comparing against
        // the raw pointers they passed in.
        fields.emplace_back(fieldOfA);
        fields.emplace_back(fieldOfB);
        PrimitiveConnectionInfo info;
        // The arguments keep their meaning whichever side is reported: fieldOfA belongs to a even
        // with fromB set. Elements and fields have to swap together, or a field would be paired
        // with the wrong element.
        info.elementA = fromB ? b.Get() : a.Get();
        info.elementB = fromB ? a.Get() : b.Get();
        info.fieldA = fromB ? fieldOfB : fieldOfA;
        info.fieldB = fromB ? fieldOfA : fieldOfB;
        // These numbers are not swapped for fromB, so seen from b the first number of each pair is
        // a point of b's field.
        info.pairs = {PointPair(1, 2), PointPair(3, 4)};
        return info;
    }

    SceneFixture f;
    RefPointer<Primitive> primitive;
    RefPointer<PrimitiveElement> a, b;
    std::vector<RefPointer<ScriptedField>> fields;
};

// The caller gets a raw new object and should pass it to ScriptedPair::Info, which takes hold of
// it. The frame own lies on the field's own element, other on its partner.
ScriptedField* Field(ConnectionFieldFamily family, const ScriptedFrame& own = ScriptedFrame(),
                     const ScriptedFrame& other = ScriptedFrame(), bool rigid = false)
{
    return new ScriptedField(family, own, other, rigid);
}

TEST(PrimitiveElement, ASecondPairKeepsOneConnection)
{
    ScriptedPair p;
    PrimitiveConnection* first = nullptr;
    ScriptedField* hinge = Field(ConnectionFieldFamily::Hinge);
    // Must be set before ConnectTo, which applies the field's scripted engagement and then pairs
    // the two physics shapes.
    hinge->engaged.pairShapes = true;
    EXPECT_TRUE(p.a->ConnectTo(p.Info(hinge, Field(ConnectionFieldFamily::Hinge)), p.b.Get(), first));
    EXPECT_TRUE(SceneFixture::Shape(*p.a).IsPairedWith(p.b->physicsElement.Get()));
    EXPECT_EQ(first->jointType, PrimitiveConnection::kHinge);
    PrimitiveConnection* second = nullptr;
    // The frames are equal, so the joint remains a hinge and the call returns false, although the
    // pair is still recorded.
    EXPECT_FALSE(p.a->ConnectTo(
        p.Info(Field(ConnectionFieldFamily::Hinge), Field(ConnectionFieldFamily::Hinge)), p.b.Get(), second));
    EXPECT_EQ(second, first);
    // A fixed pair changes the hinge to rigid, and that change is what makes the call return true
    // on an existing connection.
    EXPECT_TRUE(p.a->ConnectTo(
        p.Info(Field(ConnectionFieldFamily::Fixed), Field(ConnectionFieldFamily::Fixed)), p.b.Get(), second));
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->jointType, PrimitiveConnection::kRigid);
    // One entry for each of the three ConnectTo calls, including the one that returned false.
    EXPECT_EQ(first->fieldPairs.size(), 3u);
    EXPECT_EQ(p.a->connections.size(), 1u);
}

TEST(PrimitiveConnection, APairFoundFromBsSideIsStoredSwapped)
{
    ScriptedPair p;
    // A frame lists axis, direction and anchor in that order. The two axes differ so that a
    // missing swap shows up in the stored attributes.
    ScriptedFrame frameA{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 0)};
    ScriptedFrame frameB{Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(5, 0, 0)};
    PrimitiveConnection* connection = nullptr;
    // Connecting from a first fixes a as side A of the connection; later pairs are turned to match
    // that.
    p.a->ConnectTo(p.Info(Field(ConnectionFieldFamily::Hinge), Field(ConnectionFieldFamily::Hinge)),
                   p.b.Get(), connection);
    ScriptedField* ofA = Field(ConnectionFieldFamily::Hinge);
    ScriptedField* ofB = Field(ConnectionFieldFamily::Hinge);
    const PrimitiveConnectionInfo fromB = p.Info(ofA, ofB, true);
    JointDescription attributes;
    // Described from b's side, so own refers to b and other to a, the reverse of how the
    // connection stores them.
    attributes.ownAxis = frameB.axis;
    attributes.otherAxis = frameA.axis;
    EXPECT_FALSE(connection->AddFieldPair(fromB, attributes));
    const PrimitiveConnection::Connection& stored = connection->fieldPairs.back();
    EXPECT_EQ(stored.fieldA, ofA);
    EXPECT_EQ(stored.fieldB, ofB);
    // Each pair is turned round so that first belongs to side A again: (1, 2) becomes (2, 1) and
    // (3, 4) becomes (4, 3).
    EXPECT_EQ(stored.cellPairs, (PointPairList{PointPair(2, 1), PointPair(4, 3)}));
    EXPECT_EQ(stored.attributes.ownAxis, frameA.axis);
    EXPECT_EQ(stored.attributes.otherAxis, frameB.axis);
    EXPECT_EQ(p.a->connections.at(p.b.Get()).Get(), connection);
    EXPECT_EQ(p.b->connections.at(p.a.Get()).Get(), connection);
}

// One step of the rule: a connection made with the current family and frame, then one more pair of
// the added family, and the joint type that must result.
struct CombineCase
{
    const char* name;
    ConnectionFieldFamily current;
    ScriptedFrame currentFrame;
    ConnectionFieldFamily added;
    ScriptedFrame addedFrame;
    int32_t expected;
};

TEST(PrimitiveConnection, CombiningRule)
{
    using F = ConnectionFieldFamily;
    const Vector3 up(0, 1, 0), across(1, 0, 0), zero(0, 0, 0);
    const ScriptedFrame base{up, across, zero};
    const ScriptedFrame sameLine{up, across, Vector3(0, 3, 0)};
    // The axis is reversed and the anchor is at y = -2, yet it describes the same line as base;
    // the sign of an axis must not matter.
    const ScriptedFrame flippedSameLine{Vector3(0, -1, 0), across, Vector3(0, -2, 0)};
    // Lies 0.5 from the line of base, a squared distance of 0.25, and counts as off it, while
    // nearLine at 0.05 counts as on it. The tolerance for a ball lies somewhere between the two.
    const ScriptedFrame parallelApart{up, across, Vector3(0.5f, 0, 0)};
    const ScriptedFrame nearLine{up, across, Vector3(0.05f, 1, 0)}; // squared distance 0.0025
    const ScriptedFrame crossing{across, up, zero};
    const ScriptedFrame otherBall{up, across, Vector3(0, 0, 2)};
    // The outcome is the freedom both joints allow together. Two sliders need just parallel axes,
    // two hinges need one common line, and a ball joined to a hinge adds nothing if its centre
    // lies on the hinge line. A slider with a hinge or a ball leaves no shared motion and becomes
    // rigid.
    const CombineCase cases[] = {
        {"hinge + hinge on one line", F::Hinge, base, F::Hinge, sameLine, PrimitiveConnection::kHinge},
        {"hinge + flipped hinge on one line", F::Hinge, base, F::Hinge, flippedSameLine,
         PrimitiveConnection::kHinge},
        {"hinge + parallel hinge apart", F::Hinge, base, F::Hinge, parallelApart,
         PrimitiveConnection::kRigid},
        {"hinge + slider", F::Hinge, base, F::Rail, base, PrimitiveConnection::kRigid},
        {"hinge + ball on its line", F::Hinge, base, F::Ball, nearLine, PrimitiveConnection::kHinge},
        {"hinge + ball off its line", F::Hinge, base, F::Ball, parallelApart, PrimitiveConnection::kRigid},
        {"hinge + rigid", F::Hinge, base, F::Fixed, base, PrimitiveConnection::kRigid},
        {"slider + hinge", F::Rail, base, F::Hinge, base, PrimitiveConnection::kRigid},
        {"slider + parallel slider", F::Rail, base, F::Rail, flippedSameLine, PrimitiveConnection::kSlider},
        {"slider + crossing slider", F::Rail, base, F::Rail, crossing, PrimitiveConnection::kRigid},
        {"slider + ball", F::Rail, base, F::Ball, base, PrimitiveConnection::kRigid},
        {"ball + hinge through the ball", F::Ball, base, F::Hinge, sameLine, PrimitiveConnection::kHinge},
        {"ball + hinge elsewhere", F::Ball, base, F::Hinge, parallelApart, PrimitiveConnection::kRigid},
        {"ball + slider", F::Ball, base, F::Rail, base, PrimitiveConnection::kRigid},
        {"ball + ball", F::Ball, base, F::Ball, otherBall, PrimitiveConnection::kHinge},
        {"ball + rigid", F::Ball, base, F::Fixed, base, PrimitiveConnection::kRigid},
    };
    for (const CombineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case; pairs left over from an earlier case would take part in the
        // combination.
        ScriptedPair p;
        PrimitiveConnection* connection = nullptr;
        // Both elements have the identity transform, so the same frame serves for a and b. The
        // frames of the case travel on a's field, while b's field keeps the defaults.
        p.a->ConnectTo(p.Info(Field(c.current, c.currentFrame, c.currentFrame), Field(c.current)), p.b.Get(),
                       connection);
        p.a->ConnectTo(p.Info(Field(c.added, c.addedFrame, c.addedFrame), Field(c.added)), p.b.Get(),
                       connection);
        EXPECT_EQ(connection->jointType, c.expected);
        // A rigid joint has no motion left to describe, so it must not carry records.
        if (c.expected == PrimitiveConnection::kRigid)
            EXPECT_TRUE(connection->infoRecords.empty());
    }

    // Two balls turn into a hinge through both anchors.
    ScriptedPair p;
    PrimitiveConnection* connection = nullptr;
    p.a->ConnectTo(p.Info(Field(F::Ball, base, base), Field(F::Ball)), p.b.Get(), connection);
    p.a->ConnectTo(p.Info(Field(F::Ball, otherBall, otherBall), Field(F::Ball)), p.b.Get(), connection);
    // The line from the first anchor (0, 0, 0) to the second (0, 0, 2) has length 2 and normalises
    // to (0, 0, 1). The hinge stays anchored at the first ball.
    EXPECT_EQ(connection->axisA, Vector3(0, 0, 1));
    EXPECT_EQ(connection->anchorA, zero);
    // Neither ball fixes a particular direction around the new axis, so the check asks for a unit
    // vector perpendicular to it and no exact value.
    EXPECT_NEAR(connection->directionA.Dot(connection->axisA), 0.0f, 1e-6f);
    EXPECT_NEAR(connection->directionA.Length(), 1.0f, 1e-6f);
}

TEST(PrimitiveConnection, LockedAndKeptRecords)
{
    ScriptedPair p;
    PrimitiveConnection* connection = nullptr;
    ScriptedField* kept = Field(ConnectionFieldFamily::Hinge);
    // The record is kept when the field is engaged, so the flag and the anchor must be in place
    // before ConnectTo.
    kept->engaged.keepRecord = true;
    kept->engaged.ownAnchor.Set(1, 2, 3);
    p.a->ConnectTo(p.Info(kept, Field(ConnectionFieldFamily::Hinge)), p.b.Get(), connection);
    ASSERT_EQ(connection->infoRecords.size(), 1u);
    EXPECT_EQ(connection->infoRecords[0].ownAnchor, Vector3(1, 2, 3));
    EXPECT_FALSE(connection->IsRigid());
    connection->lockMode = PrimitiveConnection::kLocked;
    // Works the joint out again from the changed lockMode. The lock overrides the hinge without a
    // fixed pair being added, and the record kept earlier is dropped.
    connection->UpdateJoint();
    EXPECT_TRUE(connection->IsRigid());
    EXPECT_EQ(connection->jointType, PrimitiveConnection::kRigid);
    EXPECT_TRUE(connection->infoRecords.empty());
}

// The partners of one element in the order its connection map walks them.
std::vector<size_t> PartnerOrder()
{
    ScriptedPair p;
    std::vector<RefPointer<PrimitiveElement>> partners;
    for (int i = 0; i < 8; ++i)
    {
        // Interleaved allocations of other sizes move the partners' addresses around.
        std::vector<std::unique_ptr<char[]>> noise;
        // Gives no block, one of 64 bytes, or blocks of 64 and 128 bytes, depending on i % 3. They
        // are freed at the end of each round, leaving gaps for later allocations.
        for (int j = 0; j < i % 3; ++j)
            noise.emplace_back(new char[64 * (j + 1)]);
        partners.emplace_back(p.f.connect->CreatePrimitiveElement(p.primitive.Get(), 0, Matrix3D()));
    }
    // Connected in a shuffled order: the map must still walk them in creation order.
    for (size_t i : {5u, 2u, 7u, 0u, 3u, 6u, 1u, 4u})
    {
        PrimitiveConnectionInfo info =
            p.Info(Field(ConnectionFieldFamily::Fixed), Field(ConnectionFieldFamily::Fixed));
        // Info names p.b as the partner, so this has to be replaced with the element really being
        // connected.
        info.elementB = partners[i].Get();
        PrimitiveConnection* connection = nullptr;
        p.a->ConnectTo(info, partners[i].Get(), connection);
    }
    std::vector<size_t> order;
    // Turns the partner pointers back into positions in partners, which equal the creation order.
    for (const auto& [partner, connection] : p.a->connections)
        for (size_t i = 0; i < partners.size(); ++i)
            if (partners[i].Get() == partner)
                order.push_back(i);
    return order;
}

TEST(PrimitiveConnection, ConnectionMapsWalkInCreationOrder)
{
    // The second run starts from a heap the first one has already used, so a map ordered by
    // address could walk differently there.
    const std::vector<size_t> first = PartnerOrder();
    EXPECT_EQ(first, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(PartnerOrder(), first);
}

// An element, the fields it clones from its primitive and their lattices come from the huge-page pool and
// go back to it with the element.
TEST(PrimitiveElement, TheElementItsFieldsAndTheirLatticesLiveInTheHugePagePool)
{
    if (!HugePagePool::kPooled)
        GTEST_SKIP() << "every block comes from the global heap in this build";
    SceneFixture f;
    RefPointer<Primitive> primitive =
        OneBone({}, {CreatePlanarField(Matrix3D(), 3, 4, 2), CreatePlanarField(Matrix3D(), 10, 4, 2)});
    // Taken after the primitive is built, so the primitive's own fields and lattices are not part
    // of the difference.
    const std::size_t before = HugePagePool::LiveBlocks();
    {
        RefPointer<PrimitiveElement> element(
            f.connect->CreatePrimitiveElement(primitive.Get(), 0, Matrix3D()));
        // The element, two fields, two lattices.
        EXPECT_EQ(HugePagePool::LiveBlocks() - before, 5u);
        const auto* planar = dynamic_cast<const ConnectionFieldPlanar*>(element->connectionFields[1].Get());
        ASSERT_NE(planar, nullptr);
        // (4 + 1) * (2 + 1) points. They must name the clone as their field, not the primitive's
        // field they were copied from.
        EXPECT_EQ(planar->GetPointCount(), 15u);
        EXPECT_EQ(planar->GetPoints()[0].field, planar);
    }
    EXPECT_EQ(HugePagePool::LiveBlocks(), before);
}

} // namespace
} // namespace BRIK::SceneTest
