/*
 * Checks the tool that turns a brick about the joint it shares with another. Join builds the pair
 * and grabs the moving brick, after which the tests turn it with ChangeRotation and compare world
 * transforms. Undo depends on order: StoreTransforms before the turn, CreateSnapShot after it,
 * then RestoreSnapShot on the scene. Without a joint, or once a joined brick is removed, the tool
 * refuses turns and leaves the outputs alone.
 */
#include "SceneTestSupport.h"

#include "bricklib/QVHingeManipulatorImplementation.h"
#include "bricklib/QVSnapShotImplementation.h"

namespace BRIK::ApiTest
{
namespace
{

// Two bricks joined by one joint of the pair of designs, the second grabbed by the manipulator.
struct HingeManipulators : QVSceneFixture
{
    void SetUp() override
    {
        QVSceneFixture::SetUp();
        manipulator = new QVHingeManipulatorImplementation(qv.Get());
    }
    void Join(uint32_t fixedDesign, uint32_t movingDesign)
    {
        // The two sides share their joint's place, so their boxes overlap.
        qv->scene->physicsCollisionCheck = false;
        standing = dbs.NewBrickAt(fixedDesign, 0.0f);
        moving = dbs.NewBrickAt(movingDesign, 0.0f);
        ASSERT_EQ(Add({standing, moving})->GetNumberOfBricks(), 2u);
        // One hinged element for both sides proves that the joint was really formed and that the
        // bricks do not just stand at the same place.
        ASSERT_EQ(RigidOf(*standing)->hingedElement, RigidOf(*moving)->hingedElement);
        ASSERT_TRUE(manipulator->SetActivePart(moving.Get(), 0, 0));
    }
    // Returns a copy, so a transform taken before a turn can be compared with the one after it.
    static Matrix3D WorldOf(const QVBrickImplementation& brick)
    {
        Matrix3D world;
        brick.parts[0]->scenePart->primitiveElements[0]->GetWorldTransform(world);
        return world;
    }

    RefPointer<QVHingeManipulatorImplementation> manipulator;
    RefPointer<QVBrickImplementation> standing, moving;
};

TEST_F(HingeManipulators, AnIdleManipulatorAnswersNothing)
{
    RefPointer<QVBrickImplementation> lone = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    EXPECT_FALSE(manipulator->SetActivePart(lone.Get(), 0, 0));
    EXPECT_FALSE(manipulator->SetActivePart(lone.Get(), 3, 0)) << "a part the brick lacks names nothing";
    EXPECT_FALSE(manipulator->Next());
    EXPECT_EQ(manipulator->GetHingeType(), QVHingeManipulator::kNoHinge);
    // A recognisable value put in beforehand shows that a refused call writes nothing to its
    // output.
    Vector3 position(1, 2, 3);
    EXPECT_FALSE(manipulator->GetHingeLocation(&position, nullptr, nullptr));
    EXPECT_TRUE(position == Vector3(1, 2, 3));
    // A usable axis is given, so the refusal comes from the missing joint and not from a missing
    // axis.
    const Vector3 axis(0, 1, 0);
    EXPECT_FALSE(manipulator->ChangeRotation(0.5f, &axis));
}

TEST_F(HingeManipulators, AHingeTurnsItsGrabbedSideAndTheSnapshotUndoesIt)
{
    Join(TestBrickDatabase::kHingeA, TestBrickDatabase::kHingeB);
    EXPECT_EQ(manipulator->GetHingeType(), QVHingeManipulator::kHinge);
    EXPECT_FALSE(manipulator->Next()) << "a single joint stays current";
    const Vector3 untouched(7, 7, 7);
    Vector3 position = untouched, axis = untouched, reference = untouched;
    ASSERT_TRUE(manipulator->GetHingeLocation(nullptr, nullptr, &reference));
    EXPECT_FALSE(reference == untouched);
    EXPECT_TRUE(position == untouched && axis == untouched) << "only the given output is written";

    const Matrix3D before = WorldOf(*moving);
    const Matrix3D standingBefore = WorldOf(*standing);
    moving->propertyIdentifier = new PropertyUniqueIdentifier(5);
    // A turn of 0.01 is accepted, hence true, but is too small to move the brick. The result alone
    // therefore does not say whether something moved.
    EXPECT_TRUE(manipulator->ChangeRotation(0.01f, nullptr));
    EXPECT_FALSE(WorldOf(*moving).IsDifferent(before)) << "below the smallest step nothing moves";

    // Has to come before the turn: the snapshot made later holds the transforms stored here, and
    // these are what the undo brings back.
    manipulator->StoreTransforms();
    ASSERT_TRUE(manipulator->ChangeRotation(0.5f, nullptr));
    EXPECT_TRUE(WorldOf(*moving).IsDifferent(before));
    EXPECT_FALSE(WorldOf(*standing).IsDifferent(standingBefore));
    EXPECT_EQ(moving->propertyIdentifier->value, 0u);
    QVSnapShot* out = nullptr;
    manipulator->CreateSnapShot(&out);
    // CreateSnapShot hands its reference to the caller, and Adopt takes it over without adding
    // another.
    RefPointer<QVSnapShotImplementation> undo = Adopt(static_cast<QVSnapShotImplementation*>(out));
    ASSERT_TRUE(undo);
    // One entry for each element of the turned brick; the standing brick did not move and has
    // none.
    ASSERT_EQ(undo->entries.size(), moving->parts[0]->scenePart->primitiveElements.size());
    EXPECT_EQ(undo->entries[0].first.Get(), moving->parts[0]->scenePart->primitiveElements[0].Get());
    EXPECT_FALSE(undo->entries[0].second.IsDifferent(before)) << "at the stored transform";
    qv->RestoreSnapShot(undo.Get());
    EXPECT_FALSE(WorldOf(*moving).IsDifferent(before));
}

TEST_F(HingeManipulators, ABrickRemovedAndReleasedAfterStoringIsSkipped)
{
    RefPointer<QVBrickImplementation> other = AddAt(TestBrickDatabase::kBrick1x1, 20.0f);
    Join(TestBrickDatabase::kHingeA, TestBrickDatabase::kHingeB);
    manipulator->StoreTransforms();
    ASSERT_TRUE(manipulator->ChangeRotation(0.5f, nullptr));
    // This brick is not part of the joint, so the tool stays active, but it was in the scene when
    // the transforms were stored.
    qv->RemoveBrick(other.Get());
    // Drops the test's own reference as well, so the snapshot must cope with a stored brick that
    // may no longer exist.
    other = nullptr;
    QVSnapShot* out = nullptr;
    manipulator->CreateSnapShot(&out);
    RefPointer<QVSnapShotImplementation> undo = Adopt(static_cast<QVSnapShotImplementation*>(out));
    for (const auto& entry : undo->entries)
        EXPECT_EQ(entry.first->GetScene(), qv->scene.Get());
    EXPECT_EQ(undo->entries.size(), moving->parts[0]->scenePart->primitiveElements.size());
}

// Deleting a brick while the tool is on its joint ends the joint: the tool answers as idle.
TEST_F(HingeManipulators, RemovingAJoinedBrickLeavesTheToolIdle)
{
    for (bool removeMoving : {true, false})
    {
        SCOPED_TRACE(removeMoving ? "the grabbed brick removed" : "the standing brick removed");
        Join(TestBrickDatabase::kHingeA, TestBrickDatabase::kHingeB);
        ASSERT_EQ(manipulator->GetHingeType(), QVHingeManipulator::kHinge);
        // Either side ends the joint, the standing brick as much as the grabbed one.
        qv->RemoveBrick((removeMoving ? moving : standing).Get());
        EXPECT_EQ(qv->scene->activeManipulator, nullptr);
        EXPECT_EQ(manipulator->GetHingeType(), QVHingeManipulator::kNoHinge);
        Vector3 position(1, 2, 3);
        EXPECT_FALSE(manipulator->GetHingeLocation(&position, nullptr, nullptr));
        EXPECT_TRUE(position == Vector3(1, 2, 3));
        EXPECT_FALSE(manipulator->ChangeRotation(0.5f, nullptr));
        EXPECT_FALSE(manipulator->Next());
        // Removes the brick that was left over, so that the next round joins its pair in an empty
        // scene.
        qv->RemoveAllBricks();
    }
}

TEST_F(HingeManipulators, ABallRefusesMoreThanAQuarterTurnAndTurnsAboutTheGivenAxis)
{
    Join(TestBrickDatabase::kSocket, TestBrickDatabase::kBall);
    ASSERT_EQ(manipulator->GetHingeType(), QVHingeManipulator::kBall);
    const Matrix3D before = WorldOf(*moving);
    const Vector3 axis(0, 0, 1);
    // 2.0 radians is more than a quarter turn, about 1.571. The turn is refused as a whole and not
    // cut down to the limit, so the brick stays put.
    EXPECT_FALSE(manipulator->ChangeRotation(2.0f, &axis));
    EXPECT_FALSE(WorldOf(*moving).IsDifferent(before));
    ASSERT_TRUE(manipulator->ChangeRotation(0.5f, &axis));
    const Matrix3D after = WorldOf(*moving);
    // Turned about z: the z axis of the brick stays, its x axis leaves the x axis.
    EXPECT_NEAR(after.m[10], before.m[10], 1e-5f);
    // The cosine of 0.5 is about 0.878, so the x entry shrinks to that share of its old value. A
    // cosine is the same for both directions, so the sense of the turn is not tested.
    EXPECT_NEAR(after.m[0], std::cos(0.5f) * before.m[0], 1e-4f);
}

} // namespace
} // namespace BRIK::ApiTest
