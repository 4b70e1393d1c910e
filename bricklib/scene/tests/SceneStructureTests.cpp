/*
 * Builds small scenes and checks how the connections between elements settle into merged rigid
 * elements or physics joints. Connections are gathered in layers: primitive connections into
 * primitive rigid connections, and these into the rigid connection that owns the physics joint.
 * Some tests insert bricks whose studs really meet, others hand scripted connections to InsertWith
 * to choose the exact lines and anchors. Tests that call the merging and connecting methods
 * directly do so between BeginStructuralChange and EndStructuralChange.
 */
#include "StructureTestSupport.h"

#include "bricklib/TestPhysicsConnection.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

using F = ConnectionFieldFamily;

// The axis and the direction across it that the scripted frames share; they are perpendicular unit
// vectors.
const Vector3 kUp(0, 1, 0);
const Vector3 kAcross(1, 0, 0);

// Frames about lines parallel to y; the elements stand along the y axis, so a line through the origin of
// its own element's frame is the same line in every element's frame.
ScriptedFrame LineAt(const Vector3& anchor)
{
    return ScriptedFrame{kUp, kAcross, anchor};
}

// Small cubes placed along y. Alone inserts its cube at once, while Next only builds the brick, so
// that a test can fetch its element and script its connections before InsertWith places it.
struct JointScene : StructureScene
{
    PrimitiveElement* Alone(float y)
    {
        return InsertAlone(NewBrick(cube.Get(), Matrix3D::Translation(Vector3(0, y, 0))));
    }
    RefPointer<Brick> Next(float y) { return NewBrick(cube.Get(), Matrix3D::Translation(Vector3(0, y, 0))); }

    // With a reach of 0.2 each, cubes standing 1 apart leave a gap of 0.6, so the joints between
    // them come from the scripted connections and not from contact.
    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
};

TEST(SceneStructure, TwoStudsMakeOneRigidElementWithOneBody)
{
    StructureScene s;
    RefPointer<Primitive> brick = SyntheticPrimitive::Brick(1, 2, 2).Build();
    RefPointer<Primitive> plate = SyntheticPrimitive::Plate(2, 2, 2).Build();
    RefPointer<Brick> lower = s.NewBrick(brick.Get(), Matrix3D());
    RefPointer<Brick> upper =
        s.NewBrick(plate.Get(), Matrix3D::Translation(Vector3(0, SyntheticPrimitive::kBrickHeight, 0)));
    ASSERT_TRUE(s.Insert(lower));
    ASSERT_TRUE(s.Insert(upper));
    const StructureCounts counts = CountStructure(*s.scene);
    // Both elements end up in one rigid element inside one hinged element, which is why a single
    // body is enough.
    EXPECT_EQ(counts.hinged, 1u);
    EXPECT_EQ(counts.rigid, 1u);
    EXPECT_EQ(s.Physics().bodies.size(), 1u);
    EXPECT_EQ(s.scene->primitiveElements.size(), 2u);
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
    // The elements keep their places inside the one body.
    Matrix3D world;
    StructureScene::ElementOf(upper)->GetWorldTransform(world);
    EXPECT_TRUE(
        world.AlmostEqual(Matrix3D::Translation(Vector3(0, SyntheticPrimitive::kBrickHeight, 0)), 1e-5f));
    // The four engaged knobs no longer collide.
    EXPECT_EQ(SceneFixture::Shape(*StructureScene::ElementOf(lower)).ExcludedSolids().size(), 4u);
}

TEST(SceneStructure, OneRotatableStudMakesAHinge)
{
    OneStudScene s;
    ASSERT_TRUE(s.Insert(s.upper));
    PrimitiveElement* a = StructureScene::ElementOf(s.lower);
    PrimitiveElement* b = StructureScene::ElementOf(s.upper);
    const StructureCounts counts = CountStructure(*s.scene);
    // A hinge joins the two without merging them: one hinged element holds two rigid elements,
    // with one physics connection between them.
    EXPECT_EQ(counts.hinged, 1u);
    EXPECT_EQ(counts.rigid, 2u);
    EXPECT_EQ(counts.physicsConnections, 1u);
    RigidConnection* joint = StructureScene::Between(a, b);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetJointType(), PhysicsConnection::kHinge);
    ASSERT_EQ(joint->members.size(), 1u);
    // The joint keeps one auxiliary record for each info record of its member, and that member has
    // taken over the records of the underlying primitive connection.
    EXPECT_EQ(joint->auxiliaryRecords.size(), joint->members[0]->infoRecords.size());
    EXPECT_EQ(joint->members[0]->infoRecords.size(), b->connections.begin()->second->infoRecords.size());
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
}

TEST(SceneStructure, JointsOfOnePairCombine)
{
    struct Case
    {
        const char* name;
        F first;
        ScriptedFrame firstFrame;
        F second;
        ScriptedFrame secondFrame;
        int32_t physicsKind; // 0: the two elements merged
        // The second pair is left out where it is Fixed.
    };
    // What remains is the motion that both joints allow. A hinge shifted 0.5 along its own axis is
    // still the same line, but one shifted 0.5 in x leaves no common rotation and the pair merges.
    // Two balls still allow a turn about the line through their anchors, so they act as a hinge. A
    // hinge and a slider share no motion, even on one line.
    const Case cases[] = {
        {"a second hinge on the same line", F::Hinge, LineAt(Vector3(0, 0, 0)), F::Hinge,
         LineAt(Vector3(0, 0.5f, 0)), PhysicsConnection::kHinge},
        {"a second hinge on a parallel line", F::Hinge, LineAt(Vector3(0, 0, 0)), F::Hinge,
         LineAt(Vector3(0.5f, 0, 0)), 0},
        {"two balls", F::Ball, LineAt(Vector3(0, 0, 0)), F::Ball, LineAt(Vector3(0, 0, 2)),
         PhysicsConnection::kHinge},
        {"a hinge with a slider", F::Hinge, LineAt(Vector3(0, 0, 0)), F::Rail, LineAt(Vector3(0, 0, 0)), 0},
        {"a ball alone", F::Ball, LineAt(Vector3(0, 0, 0)), F::Fixed, LineAt(Vector3(0, 0, 0)),
         PhysicsConnection::kBall},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        JointScene s;
        PrimitiveElement* a = s.Alone(0);
        RefPointer<Brick> next = s.Next(1);
        PrimitiveElement* b = StructureScene::ElementOf(next);
        BasicArray<PrimitiveConnectionInfo> found{s.Scripted(b, a, c.first, c.firstFrame, c.firstFrame)};
        // Fixed in the table stands for no second connection; a real Fixed joint would merge the
        // pair and hide what the first one does.
        if (c.second != F::Fixed)
            found.push_back(s.Scripted(b, a, c.second, c.secondFrame, c.secondFrame));
        s.InsertWith(next, found);
        const StructureCounts counts = CountStructure(*s.scene);
        EXPECT_EQ(counts.rigid, c.physicsKind ? 2u : 1u);
        EXPECT_EQ(counts.hinged, 1u);
        // There is one body for each rigid element, so a merged pair must have given up one of its
        // two.
        EXPECT_EQ(s.Physics().bodies.size(), counts.rigid);
        if (c.physicsKind)
        {
            RigidConnection* joint = StructureScene::Between(a, b);
            ASSERT_NE(joint, nullptr);
            EXPECT_EQ(joint->GetJointType(), c.physicsKind);
            // Each scripted connection contributes one record: two for the combined joints, one
            // for the ball alone.
            EXPECT_EQ(joint->auxiliaryRecords.size(), found.size());
        }
        EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
    }
}

TEST(SceneStructure, TwoBallsMakeAHingeThroughBothAnchors)
{
    JointScene s;
    PrimitiveElement* a = s.Alone(0);
    // The second brick is placed exactly where the first stands, so the same local anchors in both
    // elements are also the same points in the world.
    RefPointer<Brick> next = s.Next(0);
    PrimitiveElement* b = StructureScene::ElementOf(next);
    s.InsertWith(next, {s.Scripted(b, a, F::Ball, LineAt(Vector3(0, 0, 0)), LineAt(Vector3(0, 0, 0))),
                        s.Scripted(b, a, F::Ball, LineAt(Vector3(0, 0, 2)), LineAt(Vector3(0, 0, 2)))});
    RigidConnection* joint = StructureScene::Between(a, b);
    ASSERT_NE(joint, nullptr);
    auto* hinge = dynamic_cast<Testing::TestPhysicsHingeConnection*>(joint->physicsConnection.Get());
    ASSERT_NE(hinge, nullptr);
    // Either element may become side A. Both were given identical anchors, so the expected vectors
    // hold in both cases and this flag only labels a failure. The axis is the normalized
    // difference of the anchors, (0,0,2) minus (0,0,0), which gives (0,0,1).
    const bool sideAIsB = joint->endA == StructureScene::RigidOf(b);
    EXPECT_TRUE(joint->frameA.axis.AlmostEqual(Vector3(0, 0, 1), 1e-6f)) << sideAIsB;
    EXPECT_TRUE(hinge->frames.axisA.AlmostEqual(Vector3(0, 0, 1), 1e-6f));
    EXPECT_TRUE(hinge->frames.pivotA.AlmostEqual(Vector3(0, 0, 0), 1e-6f));
}

// The two last vectors of a field's record are the fields' business; the joint hands them to the physics
// joint as the field gave them, whichever side found the pair.
TEST(SceneStructure, ABallsRecordReachesThePhysicsJointWithItsPassThroughVectors)
{
    // All six components differ in size and some are negative, so a swap, a sign change or a
    // transform on the way would show.
    const Vector3 first(1, 2, 3);
    const Vector3 second(-4, 5, -6);
    for (bool foundFromNewSide : {true, false})
    {
        SCOPED_TRACE(foundFromNewSide ? "found from the new brick" : "found from the placed brick");
        JointScene s;
        PrimitiveElement* a = s.Alone(0);
        RefPointer<Brick> next = s.Next(1);
        PrimitiveElement* b = StructureScene::ElementOf(next);
        PrimitiveConnectionInfo found =
            foundFromNewSide ? s.Scripted(b, a, F::Ball, LineAt(Vector3(0, 0, 0)), LineAt(Vector3(0, 0, 0)))
                             : s.Scripted(a, b, F::Ball, LineAt(Vector3(0, 0, 0)), LineAt(Vector3(0, 0, 0)));
        // Side A of the found pair is the side that found it, so this picks the right field in
        // both passes. The vectors have to be set before InsertWith, which makes the connection
        // from the field's record.
        auto* field = static_cast<ScriptedField*>(found.fieldA);
        field->engaged.passThrough[0] = first;
        field->engaged.passThrough[1] = second;
        s.InsertWith(next, {found});
        RigidConnection* joint = StructureScene::Between(a, b);
        ASSERT_NE(joint, nullptr);
        auto* ball = dynamic_cast<Testing::TestPhysicsBallConnection*>(joint->physicsConnection.Get());
        ASSERT_NE(ball, nullptr);
        ASSERT_EQ(ball->springDescriptions.size(), 1u);
        // The pass-through vectors arrive as entries 6 and 7 of the spring description, in their
        // original order.
        EXPECT_EQ(ball->springDescriptions[0][6], first);
        EXPECT_EQ(ball->springDescriptions[0][7], second);
    }
}

TEST(SceneStructure, TrianglesOfJointsLockOnlyWhenTheyDisagree)
{
    struct Case
    {
        const char* name;
        F family;
        // The frames of the three sides of the triangle: ab joins the first two elements, ca and
        // cb join the third to each of them.
        ScriptedFrame ab, ca, cb;
        size_t rigidElements;
    };
    const ScriptedFrame line = LineAt(Vector3(0, 0, 0));
    const ScriptedFrame apart = LineAt(Vector3(0.5f, 0, 0));
    // Hinges on one line can all turn freely, so three rigid elements remain. Moving one of the
    // three lines to x 0.5 makes the triangle inconsistent and costs one rigid element, leaving
    // two. Three balls at different anchors still leave every element able to move.
    const Case cases[] = {
        {"three hinges on one line", F::Hinge, line, line, line, 3},
        {"two of three on one line", F::Hinge, line, line, apart, 2},
        {"three balls", F::Ball, line, apart, LineAt(Vector3(0, 0, 0.5f)), 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        JointScene s;
        PrimitiveElement* a = s.Alone(0);
        RefPointer<Brick> second = s.Next(1);
        PrimitiveElement* b = StructureScene::ElementOf(second);
        s.InsertWith(second, {s.Scripted(b, a, c.family, c.ab, c.ab)});
        RefPointer<Brick> third = s.Next(2);
        PrimitiveElement* e = StructureScene::ElementOf(third);
        // Both connections of the third brick are handed over in one insertion, so the triangle is
        // closed in a single structural change.
        s.InsertWith(third, {s.Scripted(e, a, c.family, c.ca, c.ca), s.Scripted(e, b, c.family, c.cb, c.cb)});
        EXPECT_EQ(CountStructure(*s.scene).rigid, c.rigidElements);
        EXPECT_EQ(CountStructure(*s.scene).hinged, 1u);
        EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
    }
}

TEST(SceneStructure, AnAlwaysRigidPrimitiveLocksItsPlanarJoints)
{
    struct Case
    {
        const char* name;
        // A list of primitive ids that ends at the first 0.
        BasicArray<int32_t> ids;
        bool locked;
    };
    // Listing either of the two primitives is enough to lock the joint. In the last case both ids
    // appear, but after the 0, so they are not read and the stud stays a hinge.
    const Case cases[] = {
        {"no list", {}, false},
        {"the plate listed", {17, 2, 0}, true},
        {"the brick listed", {1, 0}, true},
        {"listed after the end", {17, 0, 1, 2}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OneStudScene s;
        // The list has to be in place before the insertion, because that is when the connection
        // gets its lock mode and joint type.
        s.scene->alwaysRigidPrimitiveIds = c.ids;
        ASSERT_TRUE(s.Insert(s.upper));
        PrimitiveElement* a = StructureScene::ElementOf(s.lower);
        PrimitiveElement* b = StructureScene::ElementOf(s.upper);
        PrimitiveConnection* connection = b->connections.begin()->second.Get();
        EXPECT_EQ(connection->lockMode, c.locked ? PrimitiveConnection::kLocked : 0);
        EXPECT_EQ(connection->jointType,
                  c.locked ? PrimitiveConnection::kRigid : PrimitiveConnection::kHinge);
        // A locked connection carries no records, since no physics joint will be built from it.
        if (c.locked)
            EXPECT_TRUE(connection->infoRecords.empty());
        // Locking already merges the pair at the level of primitive rigid elements, not just
        // within one body.
        EXPECT_EQ(a->primitiveRigidElement == b->primitiveRigidElement, c.locked);
        EXPECT_EQ(CountStructure(*s.scene).rigid, c.locked ? 1u : 2u);
    }
}

// First two single elements are merged, a tie that the second argument wins. Afterwards rb holds
// two elements against c's one and is kept again.
TEST(SceneStructure, MergesKeepTheBiggerOrOnATieTheSecond)
{
    JointScene s;
    PrimitiveElement* a = s.Alone(0);
    PrimitiveElement* b = s.Alone(3);
    RigidElement* ra = StructureScene::RigidOf(a);
    RigidElement* rb = StructureScene::RigidOf(b);
    Scene::RigidWorkList work;
    // Merging changes the structure, so the direct call is enclosed in a structural change just as
    // an insertion would be.
    s.scene->BeginStructuralChange();
    EXPECT_EQ(s.scene->MergeRigidElements(ra, rb, work), rb);
    s.scene->EndStructuralChange();
    EXPECT_EQ(StructureScene::RigidOf(a), rb);
    Matrix3D world;
    a->GetWorldTransform(world);
    // The element now belongs to a body that was built around y 3, yet it must still report its
    // old world position at the origin.
    EXPECT_TRUE(world.AlmostEqual(Matrix3D::Translation(Vector3(0, 0, 0)), 1e-6f));
    PrimitiveElement* c = s.Alone(6);
    s.scene->BeginStructuralChange();
    EXPECT_EQ(s.scene->MergeRigidElements(StructureScene::RigidOf(c), rb, work), rb);
    s.scene->EndStructuralChange();
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
    // Each merge gives up the body of the element that was not kept, so three cubes end with one.
    EXPECT_EQ(s.Physics().bodies.size(), 1u);
}

// A plate laid across two bricks that stand apart joins both: the brick merged in from the other body keeps
// its place (its primitive rigid element lay in another body, so it is placed by the world transforms).
TEST(SceneStructure, APlateAcrossTwoBricksJoinsThemWhereTheyStand)
{
    StructureScene s;
    RefPointer<Primitive> brick = SyntheticPrimitive::Brick(1, 2, 2).Build();
    RefPointer<Primitive> plate = SyntheticPrimitive::Plate(2, 4, 2).Build();
    RefPointer<Brick> left = s.NewBrick(brick.Get(), Matrix3D::Translation(Vector3(0, 0, 0)));
    RefPointer<Brick> right = s.NewBrick(brick.Get(), Matrix3D::Translation(Vector3(1.6f, 0, 0)));
    RefPointer<Brick> top =
        s.NewBrick(plate.Get(), Matrix3D::Translation(Vector3(0, SyntheticPrimitive::kBrickHeight, 0)));
    ASSERT_TRUE(s.Insert(left));
    ASSERT_TRUE(s.Insert(right));
    // Makes sure that the two bricks do not connect by themselves; otherwise the merge below would
    // prove nothing about the plate.
    ASSERT_EQ(CountStructure(*s.scene).rigid, 2u);
    ASSERT_TRUE(s.Insert(top));
    EXPECT_EQ(CountStructure(*s.scene).rigid, 1u);
    EXPECT_EQ(CountStructure(*s.scene).hinged, 1u);
    // The expected places are listed in the same order as the bricks below, and the index printed
    // on failure tells which one moved.
    const Vector3 places[] = {Vector3(0, 0, 0), Vector3(1.6f, 0, 0),
                              Vector3(0, SyntheticPrimitive::kBrickHeight, 0)};
    const RefPointer<Brick>* bricks[] = {&left, &right, &top};
    for (int i = 0; i < 3; ++i)
    {
        Matrix3D world;
        StructureScene::ElementOf(*bricks[i])->GetWorldTransform(world);
        EXPECT_TRUE(world.AlmostEqual(Matrix3D::Translation(places[i]), 1e-5f)) << i;
    }
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
}

// Two primitive rigid elements of one rigid element, each hinged to a third element.
struct TwoMemberScene : JointScene
{
    // The extra brick is not inserted. Its element gets a primitive rigid element by hand at
    // (0,1,0), where a also stands, and is added to a's rigid element, so that one rigid element
    // has two separate members.
    TwoMemberScene()
    {
        a = Alone(1);
        b = Alone(0);
        RefPointer<Brick> extra = Next(1);
        a2 = StructureScene::ElementOf(extra);
        // a2 is a plain pointer into this brick, so the brick has to outlive the constructor.
        bricks.push_back(extra);
        scene->BeginStructuralChange();
        const RefPointer<PrimitiveRigidElement> second =
            scene->CreatePrimitiveRigidElement(a2, Matrix3D::Translation(Vector3(0, 1, 0)));
        StructureScene::RigidOf(a)->AddPrimitiveRigidElement(second.Get());
        scene->EndStructuralChange();
    }

    // Uses the same local frame on both sides and only makes the primitive connection. Wrapping it
    // and attaching it to a rigid connection is left to the test.
    PrimitiveConnection* Hinge(PrimitiveElement* from, const ScriptedFrame& frame)
    {
        PrimitiveConnection* connection = nullptr;
        from->ConnectTo(Scripted(from, b, F::Hinge, frame, frame), b, connection);
        return connection;
    }

    PrimitiveElement* a = nullptr;
    PrimitiveElement* b = nullptr;
    PrimitiveElement* a2 = nullptr;
    std::vector<RefPointer<Brick>> bricks;
};

TEST(SceneStructure, ARigidConnectionTakesAFurtherMember)
{
    for (bool sameLine : {true, false})
    {
        SCOPED_TRACE(sameLine);
        TwoMemberScene s;
        s.scene->BeginStructuralChange();
        RefPointer<PrimitiveRigidConnection> first(
            new PrimitiveRigidConnection(s.Hinge(s.a, LineAt(Vector3(0, 0, 0)))));
        RigidConnection* joint = nullptr;
        // The first connection between the two rigid elements creates the joint, which comes back
        // through the last argument together with its physics hinge.
        EXPECT_TRUE(StructureScene::RigidOf(s.a)->Connect(first.Get(), StructureScene::RigidOf(s.b), joint));
        ASSERT_NE(joint->physicsConnection.Get(), nullptr);
        // Kept to compare identity later: a further member on the same line must not cause the
        // physics joint to be rebuilt.
        const PhysicsConnection* hinge = joint->physicsConnection.Get();
        EXPECT_EQ(joint->auxiliaryRecords.size(), 1u);
        const RigidConnection::PhysicsConnectionInfo info(joint);
        EXPECT_EQ(info.jointType, PhysicsConnection::kHinge);
        EXPECT_EQ(info.axisA, joint->frameA.axis);
        EXPECT_EQ(info.anchorB, joint->frameB.anchor);

        RefPointer<PrimitiveRigidConnection> second(new PrimitiveRigidConnection(
            s.Hinge(s.a2, LineAt(sameLine ? Vector3(0, 0.5f, 0) : Vector3(0.5f, 0, 0)))));
        // True tells the caller that no common motion is left and the two rigid elements have to
        // merge. A shift of 0.5 along y keeps the hinge and gives false, a shift of 0.5 along x
        // gives true. The member is added in both cases.
        EXPECT_EQ(joint->AddPrimitiveRigidConnection(second.Get()), !sameLine);
        EXPECT_EQ(joint->members.size(), 2u);
        if (sameLine)
        {
            EXPECT_EQ(joint->physicsConnection.Get(), hinge);
            EXPECT_EQ(joint->auxiliaryRecords.size(), 2u);
        }
        else
        {
            // A locked joint gives up its physics connection and its records, while its members
            // stay until they are destroyed.
            EXPECT_EQ(joint->physicsConnection.Get(), nullptr);
            EXPECT_TRUE(joint->auxiliaryRecords.empty());
        }
        // The last member gone destroys the connection and clears it from both ends.
        const RefPointer<RigidConnection> hold(joint);
        first->Destroy();
        second->Destroy();
        EXPECT_TRUE(StructureScene::RigidOf(s.a)->connections.empty());
        EXPECT_TRUE(StructureScene::RigidOf(s.b)->connections.empty());
        // The reference taken above keeps the connection alive after its last member has gone, so
        // its cleared end can still be read.
        EXPECT_EQ(hold->endA, nullptr);
        s.scene->EndStructuralChange();
    }
}

TEST(SceneStructure, RemovingTheFirstOfThreeMembersStartsFromTheFormerThird)
{
    JointScene s;
    PrimitiveElement* b = s.Alone(0);
    PrimitiveElement* members[3] = {};
    // Each element is hinged to b with its anchor at y equal to i, which lets the anchor tell
    // later which member a frame came from.
    for (int i = 0; i < 3; ++i)
    {
        RefPointer<Brick> next = s.Next(1);
        members[i] = StructureScene::ElementOf(next);
        const ScriptedFrame frame = LineAt(Vector3(0, static_cast<float>(i), 0));
        BasicArray<PrimitiveConnectionInfo> found{s.Scripted(members[i], b, F::Hinge, frame, frame)};
        // The Fixed connection goes in front of the hinge, so the new element is tied to the first
        // member before its hinge to b is considered. All three hinges then gather in one
        // primitive rigid connection.
        if (i > 0)
            found.insert(found.begin(), s.Scripted(members[i], members[0], F::Fixed, frame, frame));
        s.InsertWith(next, found);
    }
    ASSERT_EQ(members[2]->primitiveRigidElement, members[0]->primitiveRigidElement);
    PrimitiveRigidConnection* joint = members[0]->connections.find(b)->second->owner;
    ASSERT_NE(joint, nullptr);
    ASSERT_EQ(joint->members.size(), 3u);
    // Either side may be end A, so the frame on the members' side is selected through this flag.
    const bool ownSide = joint->endA == members[0]->primitiveRigidElement;
    EXPECT_TRUE((ownSide ? joint->frameA : joint->frameB).anchor.AlmostEqual(Vector3(0, 0, 0), 1e-6f));
    // The pointers are taken before the removal because the slots change: the last member moves
    // into the freed first place, turning members 0, 1, 2 into 2, 1.
    PrimitiveConnection* first = joint->members[0];
    PrimitiveConnection* third = joint->members[2];
    // Two members remain, so the joint is not used up and the call returns false.
    EXPECT_FALSE(joint->RemovePrimitiveConnection(first));
    EXPECT_EQ(joint->members[0], third);
    EXPECT_EQ(joint->jointType, PrimitiveConnection::kHinge);
    // The joint frame is taken again from whichever member is now first. That is the former third,
    // so the anchor goes from y 0 to y 2 rather than to the second member's y 1.
    EXPECT_TRUE((ownSide ? joint->frameA : joint->frameB).anchor.AlmostEqual(Vector3(0, 2, 0), 1e-6f));
}

} // namespace
} // namespace BRIK::SceneTest
