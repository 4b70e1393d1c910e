/*
 * Exercises the public scene as its users would: removing bricks and putting them back, picking by
 * ray and by rectangle, finding connected bricks, grouping, behaviours and snapshots. Tests place
 * bricks through the fixture, call the public scene and then look both at its answers and at the
 * core scene beneath it. The two must stay in step, and the fixture compares their brick lists
 * again when a test ends. Many cases concern refusals, where a call has to leave both sides as
 * they were.
 */
#include "SceneTestSupport.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/QVBehaviorImplementation.h"
#include "bricklib/QVSceneDebugInfoImplementation.h"
#include "bricklib/QVSnapShotImplementation.h"
#include "bricklib/RigidElement.h"
#include "bricklib/SyntheticPrimitive.h"

namespace BRIK::ApiTest
{
namespace
{

using QVScenes = QVSceneFixture;
// The vertical step that rests one brick on another so that they join.
constexpr float kBrickHeight = Testing::SyntheticPrimitive::kBrickHeight;

TEST_F(QVScenes, RemoveAllBricksEmptiesTheSameLiveList)
{
    AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    AddAt(TestBrickDatabase::kBrick2x2, 10.0f);
    // Held across the removal to show that the list is live: the same object is handed out
    // afterwards, now empty.
    RefPointer<QVBrickList> before = Adopt(qv->GetBricks());
    EXPECT_EQ(before->GetNumberOfBricks(), 2u);
    qv->RemoveAllBricks();
    EXPECT_EQ(qv->GetNumberOfBricks(), 0u);
    RefPointer<QVBrickList> after = Adopt(qv->GetBricks());
    EXPECT_EQ(after.Get(), before.Get());
    EXPECT_EQ(after->GetNumberOfBricks(), 0u);
    EXPECT_TRUE(qv->scene->bricks.empty());
}

TEST_F(QVScenes, RemoveThenUndoRemoveRestoresTheBricksWithoutGroups)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> b = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    RefPointer<QVPartListImplementation> parts(new QVPartListImplementation());
    parts->AddBrick(a.Get());
    RefPointer<QVBrickGroup> group = Adopt(qv->CreateBrickGroup(nullptr, parts.Get()));
    ASSERT_TRUE(group);
    // Makes sure that the part is in the group first; otherwise finding no group after the undo
    // would prove nothing.
    ASSERT_EQ(Adopt(a->GetPartGroup(0)).Get(), group.Get());

    RefPointer<QVBrickListImplementation> removed = TestQVDBS::ListOf({a, b});
    qv->Remove(removed.Get());
    EXPECT_EQ(qv->GetNumberOfBricks(), 0u);
    // The caller's list is not emptied by the removal, even though the scene's is. That is what
    // lets the same list be passed to UndoRemove.
    EXPECT_EQ(removed->GetNumberOfBricks(), 2u);
    ExpectListMatchesCore();

    EXPECT_TRUE(qv->UndoRemove(removed.Get()));
    EXPECT_EQ(qv->GetNumberOfBricks(), 2u);
    // The brick returns but its membership does not, so a caller who wants the group back has to
    // restore it separately.
    EXPECT_EQ(Adopt(a->GetPartGroup(0)).Get(), nullptr);
    ExpectListMatchesCore();
}

TEST_F(QVScenes, UndoRemoveOntoAnOccupiedPlaceIsRefusedAndChangesNothing)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> other = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    qv->RemoveBrick(a.Get());
    // Takes the place at x = 0 that a has left, so a can't return there. The count stays at 2:
    // other and intruder.
    RefPointer<QVBrickImplementation> intruder = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    EXPECT_FALSE(qv->UndoRemoveBrick(a.Get()));
    EXPECT_EQ(qv->GetNumberOfBricks(), 2u);
    EXPECT_EQ(qv->scene->bricks.size(), 2u);
    // All or nothing: a list whose second brick is refused leaves the first out as well.
    qv->RemoveBrick(other.Get());
    // The place of other at x = 10 is free, while that of a is taken. The first could go back
    // alone, but the refusal of the second must leave it out too, so only intruder remains.
    EXPECT_FALSE(qv->UndoRemove(TestQVDBS::ListOf({other, a}).Get()));
    EXPECT_EQ(qv->GetNumberOfBricks(), 1u);
    EXPECT_EQ(other->sceneBrick->GetScene(), nullptr);
}

TEST_F(QVScenes, RemovingOneBrickOfAModelZeroesTheModelsIdentifier)
{
    RefPointer<PropertyUniqueIdentifier> identifier(new PropertyUniqueIdentifier(7));
    RefPointer<QVBrickImplementation> a = dbs.NewBrickAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> b = dbs.NewBrickAt(TestBrickDatabase::kBrick1x1, 10.0f);
    // Both bricks share one identifier object, which is what makes them one model here.
    a->propertyIdentifier = identifier;
    b->propertyIdentifier = identifier;
    Add({a, b});
    qv->RemoveBrick(a.Get());
    // The value goes from 7 to 0 inside the shared object, so b sees the change although it was
    // not removed. Its pointer is not replaced.
    EXPECT_EQ(b->propertyIdentifier->value, 0u);
    EXPECT_EQ(b->propertyIdentifier.Get(), identifier.Get());
}

// Mended: removing a brick the core scene does not hold used to reach into the core with it.
TEST_F(QVScenes, RemovingABrickNotInTheSceneAndPuttingBackOneStillThereChangeNothing)
{
    RefPointer<PropertyUniqueIdentifier> identifier(new PropertyUniqueIdentifier(3));
    RefPointer<QVBrickImplementation> kept = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    kept->propertyIdentifier = identifier;
    RefPointer<QVBrickImplementation> detached = dbs.NewBrickAt(TestBrickDatabase::kBrick1x1, 20.0f);
    RefPointer<QVBrickImplementation> gone = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    // From here on gone is a brick that was in the scene and left, while detached was never in it.
    // Both kinds must be ignored when removed.
    qv->RemoveBrick(gone.Get());

    qv->RemoveBrick(detached.Get());
    qv->RemoveBrick(gone.Get());
    qv->Remove(TestQVDBS::ListOf({detached, gone}).Get());
    EXPECT_EQ(qv->GetNumberOfBricks(), 1u);
    // The identifier belongs to kept, which stayed. A value still at 3 shows that the ignored
    // removals did not break up its model.
    EXPECT_EQ(identifier->value, 3u);

    EXPECT_FALSE(qv->UndoRemoveBrick(kept.Get()));
    // The brick gone could return, as its place is free, but kept is still in the scene and the
    // whole list is refused with it.
    EXPECT_FALSE(qv->UndoRemove(TestQVDBS::ListOf({gone, kept}).Get()));
    // The place at x = 20 is free, yet the brick is refused: a free place is not enough for one
    // that never was in the scene.
    EXPECT_FALSE(qv->UndoRemoveBrick(detached.Get()));
    EXPECT_EQ(qv->GetNumberOfBricks(), 1u);
    EXPECT_EQ(qv->scene->bricks.size(), 1u);
    EXPECT_EQ(gone->sceneBrick->GetScene(), nullptr);
}

TEST_F(QVScenes, RayPickListsEveryVisibleHitNearestFirst)
{
    RefPointer<QVBrickImplementation> near = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> far = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    AddAt(TestBrickDatabase::kBrick1x1, 0.0f, 30.0f);
    RefPointer<QVPartListImplementation> picked(new QVPartListImplementation());
    // Filled beforehand, so that the miss below shows that a pick clears the old contents even
    // when it finds nothing.
    picked->AddBrick(near.Get());

    // At y = 50 the ray passes above the bricks, including the one placed at y = 30.
    qv->RayPick(Vector3(-5, 50, 0.4f), Vector3(1, 0, 0), picked.Get());
    EXPECT_EQ(picked->GetNumberOfParts(), 0u);

    // Runs along x from -5 at a height of 0.48, so it meets the bricks at x = 0 and x = 10 in that
    // order and passes well below the third.
    qv->RayPick(Vector3(-5, 0.48f, 0.4f), Vector3(1, 0, 0), picked.Get());
    ASSERT_EQ(picked->GetNumberOfParts(), 2u);
    EXPECT_EQ(picked->GetPickedPart(0)->brick.Get(), static_cast<QVBrick*>(near.Get()));
    EXPECT_EQ(picked->GetPickedPart(1)->brick.Get(), static_cast<QVBrick*>(far.Get()));
    EXPECT_LT(picked->GetPickedPart(0)->distance, picked->GetPickedPart(1)->distance);
    EXPECT_GT(picked->GetPickedPart(0)->radius, 0.0f);

    // Hiding the element takes the nearer brick out of the result without removing it from the
    // scene, and the one behind becomes the first hit.
    near->parts[0]->scenePart->primitiveElements[0]->hidden = true;
    qv->RayPick(Vector3(-5, 0.48f, 0.4f), Vector3(1, 0, 0), picked.Get());
    ASSERT_EQ(picked->GetNumberOfParts(), 1u);
    EXPECT_EQ(picked->GetPickedPart(0)->brick.Get(), static_cast<QVBrick*>(far.Get()));
}

TEST_F(QVScenes, FrustumPickOfAScreenRectangleSelectsOnlyTheBricksWhollyInside)
{
    RefPointer<QVBrickImplementation> inside = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    // Stands at x = 11.6, outside both rectangles used below.
    AddAt(TestBrickDatabase::kBrick1x1, 1.6f + 10.0f);
    // Starts inside the first rectangle but reaches over its right edge at x = 2. Moving that edge
    // to x = 3 takes it in whole.
    RefPointer<QVBrickImplementation> crossing = AddAt(TestBrickDatabase::kBrick1x1, 1.6f);
    // A camera at z = 20 looking down -z with y up: the rectangle's corners top-left, top-right,
    // bottom-left, bottom-right on the plane z = 0, from x = -1 to 2 and y = -1 to 2.
    const Vector3 apex(0.5f, 0.5f, 20.0f);
    RefPointer<QVPartListImplementation> picked(new QVPartListImplementation());
    // The corners must come in the order given above, since together with the apex they define the
    // sides of the picking volume.
    qv->FrustumPick(apex, Vector3(-1, 2, 0), Vector3(2, 2, 0), Vector3(-1, -1, 0), Vector3(2, -1, 0),
                    picked.Get());
    ASSERT_EQ(picked->GetNumberOfParts(), 1u);
    EXPECT_EQ(picked->GetPickedPart(0)->brick.Get(), static_cast<QVBrick*>(inside.Get()));
    // A wider rectangle takes the crossing brick in too.
    qv->FrustumPick(apex, Vector3(-1, 2, 0), Vector3(3, 2, 0), Vector3(-1, -1, 0), Vector3(3, -1, 0),
                    picked.Get());
    EXPECT_EQ(picked->GetNumberOfParts(), 2u);
    (void)crossing;
}

TEST_F(QVScenes, ConnectedBricksFollowTheJointsAndIncludeTheBrick)
{
    // Placed away from the others so that it has no joint; the answer then has to be the brick
    // itself.
    RefPointer<QVBrickImplementation> lone = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    RefPointer<QVBrickImplementation> bottom = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> top = AddAt(TestBrickDatabase::kBrick1x1, 0.0f, kBrickHeight);

    RefPointer<QVBrickListImplementation> connected(new QVBrickListImplementation());
    qv->GetConnectedBricks(lone.Get(), connected.Get());
    ASSERT_EQ(connected->GetNumberOfBricks(), 1u);
    EXPECT_EQ(connected->bricks[0].Get(), lone.Get());

    // Emptied so that the count of 2 belongs to the second query alone.
    connected->RemoveAllBricks();
    qv->GetConnectedBricks(top.Get(), connected.Get());
    ASSERT_EQ(connected->GetNumberOfBricks(), 2u);
    // Looks the bricks up instead of indexing, so the test does not depend on the order in which
    // the joints are followed.
    EXPECT_NE(connected->bricks.Find(bottom), connected->bricks.end());
    EXPECT_NE(connected->bricks.Find(top), connected->bricks.end());
}

TEST_F(QVScenes, BricksJoinedByAHingeAreConnected)
{
    RefPointer<QVBrickImplementation> a = dbs.NewBrickAt(TestBrickDatabase::kHingeA, 0.0f);
    RefPointer<QVBrickImplementation> b = dbs.NewBrickAt(TestBrickDatabase::kHingeB, 0.0f);
    // The two sides share their axis, so their boxes overlap.
    qv->scene->physicsCollisionCheck = false;
    ASSERT_EQ(Add({a, b})->GetNumberOfBricks(), 2u);
    // The two sides have separate rigid elements but share one hinged element. Following only
    // bricks within one rigid element would therefore miss b.
    ASSERT_NE(RigidOf(*a), RigidOf(*b));
    ASSERT_EQ(RigidOf(*a)->hingedElement, RigidOf(*b)->hingedElement);
    RefPointer<QVBrickListImplementation> connected(new QVBrickListImplementation());
    qv->GetConnectedBricks(a.Get(), connected.Get());
    ASSERT_EQ(connected->GetNumberOfBricks(), 2u);
    // The brick asked about comes first in the list, so b is at index 1.
    EXPECT_EQ(connected->bricks[1].Get(), b.Get());
}

TEST_F(QVScenes, BoundingBoxAndDebugInfoOfAnEmptyScene)
{
    // Starts with values other than zero, so the zeros below can only come from the call.
    BoundingBox box(1, 2, 3, 4, 5, 6);
    qv->GetBoundingBox(box);
    EXPECT_EQ(box.minimum.x, 0.0f);
    EXPECT_EQ(box.maximum.x, 0.0f);
    EXPECT_EQ(box.maximum.y, 0.0f);
    QVSceneDebugInfo* first = qv->GetDebugInfo();
    QVSceneDebugInfo* second = qv->GetDebugInfo();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Takes over the reference that came with the returned object, as the count of 1 shows. Both
    // views must be wrapped, or they would leak.
    RefPointer<QVSceneDebugInfoImplementation> a(static_cast<QVSceneDebugInfoImplementation*>(first));
    RefPointer<QVSceneDebugInfoImplementation> b(static_cast<QVSceneDebugInfoImplementation*>(second));
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(a->GetNumberOfPoints() + a->GetNumberOfLines() + a->GetNumberOfTriangles(), 0);
}

TEST_F(QVScenes, GroupsAreListedAndRemovedThroughTheGroupMap)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVPartListImplementation> parts(new QVPartListImplementation());
    parts->AddBrick(a.Get());
    RefPointer<QVBrickGroup> outer = Adopt(qv->CreateBrickGroup(nullptr, parts.Get()));
    // A child of outer with no parts of its own. It is in the group map but not among the top
    // groups, hence 2 against 1.
    RefPointer<QVBrickGroup> inner = Adopt(qv->CreateBrickGroup(outer.Get(), nullptr));
    RefPointer<QVBrickGroupListImplementation> top(new QVBrickGroupListImplementation());
    qv->GetBrickGroups(top.Get());
    ASSERT_EQ(top->GetNumberOfGroups(), 1u);
    EXPECT_EQ(top->groups[0].Get(), outer.Get());
    EXPECT_EQ(qv->groups.size(), 2u);

    // Removing the parent does not remove its child: inner moves up to the top level, and the part
    // of a is left without a group.
    qv->RemoveBrickGroup(outer.Get());
    qv->GetBrickGroups(top.Get());
    ASSERT_EQ(top->GetNumberOfGroups(), 1u);
    EXPECT_EQ(top->groups[0].Get(), inner.Get());
    EXPECT_EQ(Adopt(a->GetPartGroup(0)).Get(), nullptr);
    EXPECT_EQ(qv->groups.size(), 1u);

    // Brought back as build mode does, with only the group.
    qv->SetBrickGroup(outer.Get(), nullptr, parts.Get(), nullptr);
    qv->GetBrickGroups(top.Get());
    // The group outer is back with its part, but inner is not put under it again, so both now
    // stand at the top level.
    EXPECT_EQ(top->GetNumberOfGroups(), 2u);
    EXPECT_EQ(Adopt(a->GetPartGroup(0)).Get(), outer.Get());
    EXPECT_EQ(qv->groups.size(), 2u);
}

TEST_F(QVScenes, BehavioursAttachToTheSceneAndAreListedByIt)
{
    RefPointer<QVBehaviorImplementation> behavior(new QVBehaviorImplementation(String("Spin")));
    behavior->AttachToScene(qv.Get());
    EXPECT_EQ(behavior->GetElementType(), 1);
    QVScene* owner = nullptr;
    behavior->GetScene(owner);
    // Attaching makes the link in both directions: the behaviour names the scene here, and the
    // scene lists the behaviour below.
    EXPECT_EQ(Adopt(owner).Get(), static_cast<QVScene*>(qv.Get()));
    ASSERT_EQ(qv->GetNumberOfBehaviors(), 1u);
    EXPECT_EQ(Adopt(qv->GetBehavior(0)).Get(), static_cast<QVBehavior*>(behavior.Get()));
    behavior->Detach();
    EXPECT_EQ(qv->GetNumberOfBehaviors(), 0u);
}

// Mended: a snapshot's entries whose element left the scene are skipped when a snapshot is taken of it.
TEST_F(QVScenes, SnapshotsSkipElementsThatLeftTheScene)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> b = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    RefPointer<QVSnapShotImplementation> all(new QVSnapShotImplementation());
    Scene::ElementTransforms current;
    qv->scene->GetElementTransforms(current);
    all->Record(current);
    ASSERT_EQ(all->entries.size(), 2u);
    // The recorded snapshot keeps its entry for this brick's element, so it now names one element
    // in the scene and one outside it.
    qv->RemoveBrick(a.Get());
    QVSnapShot* taken = nullptr;
    qv->CreateSnapShot(all.Get(), taken);
    RefPointer<QVSnapShotImplementation> copy = Adopt(static_cast<QVSnapShotImplementation*>(taken));
    // Of the 2 entries given, the one for a is left out and only the element of b is recorded.
    ASSERT_EQ(copy->entries.size(), 1u);
    EXPECT_EQ(copy->entries[0].first.Get(), b->parts[0]->scenePart->primitiveElements[0].Get());
    // Restores from the list that still names the element of a, so the restore has to cope with an
    // entry that is no longer in the scene.
    qv->RestoreSnapShot(all.Get());
}

} // namespace
} // namespace BRIK::ApiTest
