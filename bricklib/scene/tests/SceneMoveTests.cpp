/*
 * Checks how elements change place within a scene and how they pass from one scene to another by
 * moving parts, taking over a whole scene or copying bricks. CubeScene supplies small cubes, alone
 * or hinged, and CopySource adds a chain of groups and some behaviours to them. The tests usually
 * record transforms or physics counters first, run one operation, and then compare world
 * transforms, ownership and the lists of both scenes. The order matters, because an operation may
 * take elements out of the scene or rebuild their joints, after which the earlier state can no
 * longer be read from them.
 */
#include "StructureTestSupport.h"

#include "bricklib/CopyMaps.h"
#include "bricklib/TestPhysicsConnection.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

using F = ConnectionFieldFamily;

Matrix3D At(float x, float z = 0.0f)
{
    return Matrix3D::Translation(Vector3(x, 0, z));
}

// Cubes of 0.4 standing apart along x, each a brick of its own.
struct CubeScene : StructureScene
{
    PrimitiveElement* Cube(const Matrix3D& world)
    {
        bricks.push_back(NewBrick(cube.Get(), world));
        // The brick is stored before it is inserted, so the fixture holds a reference to it
        // whatever the scene does with it later.
        return InsertAlone(bricks.back());
    }
    // A cube hinged about y to another element.
    PrimitiveElement* HingedTo(PrimitiveElement* other, const Matrix3D& world)
    {
        bricks.push_back(NewBrick(cube.Get(), world));
        PrimitiveElement* element = ElementOf(bricks.back());
        // The two equal lines about y give the hinge its axis on both sides. Callers place the
        // cube 0.4 from the other one, so that the faces of the two 0.4 wide cubes just meet.
        return InsertWith(bricks.back(), {Scripted(element, other, F::Hinge, YLine(), YLine())});
    }
    static Matrix3D WorldOf(const PrimitiveElement* element)
    {
        Matrix3D world;
        element->GetWorldTransform(world);
        return world;
    }

    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    // These references keep the bricks alive while they are outside a scene, which the tests need
    // because they go on using raw element pointers after a failed move or a transfer.
    std::vector<RefPointer<Brick>> bricks;
};

TEST(SceneMoves, AnUnchangedSnapshotRestoresNothing)
{
    CubeScene s;
    PrimitiveElement* a = s.Cube(At(0));
    s.Cube(At(2));
    Scene::ElementTransforms snapshot;
    s.scene->GetElementTransforms(snapshot);
    ASSERT_EQ(snapshot.size(), 2u);
    // Half the tolerance off in one entry still counts as the same transform.
    snapshot[0].second.m[12] += 0.000005f;
    Scene::ElementTransforms moved;
    Scene::GetChangedElementTransforms(snapshot, moved, nullptr);
    EXPECT_TRUE(moved.empty());
    // The count of modify brackets reveals whether the physics was touched at all: a restore with
    // nothing to change must succeed without opening one.
    const int32_t brackets = s.Physics().modifyBrackets;
    EXPECT_TRUE(s.scene->RestoreTransforms(snapshot, true));
    EXPECT_EQ(s.Physics().modifyBrackets, brackets);
    EXPECT_EQ(s.WorldOf(a), At(0));

    // This adds to the earlier offset: 0.000005 and 0.00002 make 0.000025, which is past the
    // tolerance of 0.00001, so the element now counts as changed while the other cube stays off
    // the list.
    snapshot[0].second.m[12] += 0.00002f;
    Scene::ElementTransforms current;
    Scene::GetChangedElementTransforms(snapshot, moved, &current);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].first, a);
    // The third argument receives the transform the element has now, still exactly At(0), and not
    // the altered value in the snapshot.
    EXPECT_EQ(current[0].second, At(0));
}

TEST(SceneMoves, ABlockedMoveFailsAndTheRestorePutsEveryElementBack)
{
    CubeScene s;
    PrimitiveElement* a = s.Cube(At(0));
    PrimitiveElement* b = s.Cube(At(2));
    Scene::ElementTransforms snapshot;
    s.scene->GetElementTransforms(snapshot);
    ASSERT_TRUE(s.scene->MovePrimitiveElements({{a, At(0, 5)}, {b, At(2, 5)}}, true));
    EXPECT_EQ(s.WorldOf(a), At(0, 5));
    EXPECT_EQ(s.WorldOf(b), At(2, 5));
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");

    // A cube in a's old place: a cannot go back, and both moved elements are left out for the caller.
    PrimitiveElement* blocker = s.Cube(At(0.1f));
    Scene::ElementTransforms current;
    // Taken while both elements are still in the scene, since the failing move below leaves them
    // without one and the caller needs these transforms to put them back.
    s.scene->GetTransformsOf({a, b}, current);
    // The free move is listed first and the blocked one second, which shows that one blocked
    // element fails the whole request, including a move that could have been done.
    EXPECT_FALSE(s.scene->MovePrimitiveElements({{b, At(2)}, {a, At(0)}}, true));
    EXPECT_EQ(a->GetScene(), nullptr);
    EXPECT_EQ(b->GetScene(), nullptr);
    // Only the blocker is left.
    EXPECT_EQ(s.scene->primitiveElements.size(), 1u);
    EXPECT_TRUE(s.scene->MovePrimitiveElements(current, false));

    // The restore fails on a and puts both where they were.
    EXPECT_FALSE(s.scene->RestoreTransforms(snapshot, true));
    EXPECT_EQ(s.WorldOf(a), At(0, 5));
    EXPECT_EQ(s.WorldOf(b), At(2, 5));
    EXPECT_EQ(a->GetScene(), s.scene.Get());
    EXPECT_EQ(b->GetScene(), s.scene.Get());
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");

    // With the obstacle gone the same snapshot works. It was taken before the blocker was
    // inserted, so it names only the two moved cubes.
    s.scene->RemovePrimitiveElements({RefPointer<PrimitiveElement>(blocker)}, true);
    EXPECT_TRUE(s.scene->RestoreTransforms(snapshot, true));
    EXPECT_EQ(s.WorldOf(a), At(0));
    EXPECT_EQ(s.WorldOf(b), At(2));
    EXPECT_EQ(s.scene->updateDepth, 0);
}

TEST(SceneMoves, PartsMoveToAnotherSceneAtTheirWorldTransformsAndLeaveBricksAndGroups)
{
    CubeScene s;
    PrimitiveElement* a = s.Cube(At(0));
    PrimitiveElement* b = s.HingedTo(a, At(0.4f));
    Part* part = b->part;
    BrickGroup* group = s.scene->CreateBrickGroup(nullptr, {part});
    // Copied before the transfer, so that the comparison afterwards does not depend on the scene
    // the element came from.
    const Matrix3D world = s.WorldOf(b);
    ASSERT_EQ(world, At(0.4f));

    RefPointer<Scene> target = s.f.NewScene();
    s.scene->MovePartsToScene({RefPointer<Part>(part)}, target.Get());
    EXPECT_EQ(b->GetScene(), target.Get());
    EXPECT_EQ(s.WorldOf(b), world);
    EXPECT_EQ(target->primitiveElements.size(), 1u);
    // Only the part changes scene. The target gets neither a brick nor a group for it, while the
    // source keeps both bricks and the group, to which the part still points.
    EXPECT_TRUE(target->bricks.empty());
    EXPECT_EQ(s.scene->bricks.size(), 2u);
    EXPECT_EQ(part->group, group);
    EXPECT_EQ(s.scene->GetGroups().size(), 1u);
    EXPECT_TRUE(target->GetGroups().empty());
    EXPECT_EQ(CheckSceneInvariants(*target), "");
    EXPECT_EQ(s.scene->primitiveElements.size(), 1u);
    // The hinge joined elements that are now in different scenes, so it must be gone from the end
    // that stayed behind as well.
    EXPECT_TRUE(a->connections.empty());
}

TEST(SceneMoves, TakeOverMovesBodiesAndRebuildsEachJointOnce)
{
    CubeScene held;
    PrimitiveElement* a = held.Cube(At(0));
    PrimitiveElement* b = held.HingedTo(a, At(0.4f));
    held.scene->CreateBrickGroup(nullptr, {a->part});
    held.scene->AddBehavior(new Behavior(String(u"held")));
    RigidConnection* joint = StructureScene::Between(a, b);
    ASSERT_NE(joint, nullptr);
    // Recorded before the takeover, because the joint's physics connection is made anew there and
    // the old frames could not be read afterwards.
    const RigidConnection::PhysicsConnectionInfo before(joint);
    const Matrix3D bodyA = held.WorldOf(a);
    const Matrix3D bodyB = held.WorldOf(b);
    // A joint that has lost its physics connection is not recorded, so none is made for it.
    PrimitiveElement* c = held.HingedTo(a, At(-0.4f));
    RigidConnection* bare = StructureScene::Between(a, c);
    ASSERT_NE(bare, nullptr);
    bare->ReleasePhysicsConnection();

    CubeScene main;
    main.Cube(At(10));
    Scene::ConnectionResult result;
    // A turn as well as a shift, so that a takeover that applied only the translation would fail.
    // The cube at the origin ends at (0, 3, 0), and the one hinged to it stays 0.4 away in a
    // turned direction.
    result.Reset(Matrix3D::Translation(Vector3(0, 3, 0)) * Matrix3D::RotationY(0.5f));
    // The cubes of the main scene are already in place, so the difference from this count comes
    // from the takeover alone.
    const int32_t jointsBefore = main.f.physics->jointsMade;
    main.scene->TakeOver(held.scene.Get(), result);

    // One entry although both ends list the joint: one hinge is made, from the recorded frames.
    EXPECT_EQ(main.f.physics->jointsMade - jointsBefore, 1);
    EXPECT_EQ(bare->physicsConnection.Get(), nullptr);
    ASSERT_NE(joint->physicsConnection.Get(), nullptr);
    const RigidConnection::PhysicsConnectionInfo after(joint);
    EXPECT_EQ(after.jointType, PhysicsConnection::kHinge);
    // The frames match exactly although both bodies were moved and turned, since they are relative
    // to the bodies and not to the world.
    EXPECT_EQ(after.axisA, before.axisA);
    EXPECT_EQ(after.directionB, before.directionB);
    EXPECT_EQ(after.anchorB, before.anchorB);
    // The rotation brings rounding with it, so the product is compared within a tolerance and not
    // for equality.
    EXPECT_TRUE(CubeScene::WorldOf(a).AlmostEqual(result.transformation * bodyA, 1e-6f));
    EXPECT_TRUE(CubeScene::WorldOf(b).AlmostEqual(result.transformation * bodyB, 1e-6f));

    EXPECT_EQ(a->GetScene(), main.scene.Get());
    // Three cubes from the held scene and the one that was already at x = 10.
    EXPECT_EQ(main.scene->primitiveElements.size(), 4u);
    EXPECT_EQ(main.scene->bricks.size(), 4u);
    EXPECT_EQ(main.scene->GetGroups().size(), 1u);
    EXPECT_EQ(main.scene->GetBehaviorCount(), 1u);
    EXPECT_TRUE(held.scene->hingedElements.empty());
    EXPECT_TRUE(held.scene->primitiveElements.empty());
    EXPECT_TRUE(held.scene->bricks.empty());
    EXPECT_TRUE(held.scene->GetGroups().empty());
    EXPECT_EQ(held.scene->GetBehaviorCount(), 0u);
    EXPECT_TRUE(held.Physics().bodies.empty());
    EXPECT_EQ(CheckSceneInvariants(*main.scene), "");
    EXPECT_EQ(CheckSceneInvariants(*held.scene), "");
}

TEST(SceneMoves, TakeOverOfNothingOrOfItselfChangesNothing)
{
    CubeScene main;
    main.Cube(At(0));
    RefPointer<Scene> empty = main.f.NewScene();
    // Both calls below must return before they open a modify bracket. A scene that took itself
    // over would otherwise be source and target at once.
    const int32_t brackets = main.Physics().modifyBrackets;
    Scene::ConnectionResult result;
    main.scene->TakeOverIfNotEmpty(empty.Get(), result);
    main.scene->TakeOver(main.scene.Get(), result);
    EXPECT_EQ(main.Physics().modifyBrackets, brackets);
    EXPECT_EQ(main.scene->primitiveElements.size(), 1u);
    EXPECT_EQ(CheckSceneInvariants(*main.scene), "");
}

// Two bricks whose parts share a group with a parent and a grandparent, a behaviour on every level.
struct CopySource : CubeScene
{
    CopySource()
    {
        first = Cube(At(0));
        second = Cube(At(3));
        // Built from the top down, because each group is given its parent when it is created.
        grandparent = scene->CreateBrickGroup(nullptr, {});
        parent = scene->CreateBrickGroup(grandparent, {});
        group = scene->CreateBrickGroup(parent, {first->part, second->part});
        // The list type is spelled out because the pointers have different types and share only
        // the base BehaviorElement. Only the first cube's element, part and brick get a behaviour,
        // and of the groups only the innermost.
        for (BehaviorElement* element : std::initializer_list<BehaviorElement*>{
                 first, first->part, first->part->brick, group, scene.Get()})
            element->AddBehavior(new Behavior(String(u"copied")));
    }
    PrimitiveElement* first = nullptr;
    PrimitiveElement* second = nullptr;
    BrickGroup* grandparent = nullptr;
    BrickGroup* parent = nullptr;
    BrickGroup* group = nullptr;
};

TEST(SceneMoves, CopiesGetOneCopyOfTheirGroupAndItsParentChain)
{
    CopySource s;
    RefPointer<Scene> target = s.f.NewScene();
    CopyMaps maps;
    // The true asks for the groups even though no behaviour flag is set.
    s.scene->CopyBricksInto({s.first->part->brick, s.second->part->brick}, target.Get(), maps, true, 0);
    // Three and not six: the two parts share their group, so its chain is copied once and the
    // second part finds the copy in the maps.
    ASSERT_EQ(maps.groups.size(), 3u);
    BrickGroup* copy = maps.groups.at(s.group);
    Part* firstCopy = maps.parts.at(s.first->part);
    Part* secondCopy = maps.parts.at(s.second->part);
    EXPECT_EQ(firstCopy->group, copy);
    EXPECT_EQ(secondCopy->group, copy);
    EXPECT_EQ(copy->parent, maps.groups.at(s.parent));
    EXPECT_EQ(copy->parent->parent, maps.groups.at(s.grandparent));
    // A scene lists only its top groups, so the copied chain shows up as the grandparent alone.
    ASSERT_EQ(target->GetGroups().size(), 1u);
    EXPECT_EQ(target->GetGroups()[0].Get(), maps.groups.at(s.grandparent));
    // Copies stand where their sources stand, and the sources stay.
    EXPECT_EQ(CubeScene::WorldOf(maps.primitiveElements.at(s.second)), At(3));
    EXPECT_EQ(target->bricks.size(), 2u);
    EXPECT_EQ(s.scene->bricks.size(), 2u);
    EXPECT_EQ(CheckSceneInvariants(*target), "");
}

TEST(SceneMoves, EachBehaviourFlagCopiesItsLevelOnly)
{
    struct Case
    {
        uint32_t flag;
        int32_t level;
    };
    const Case cases[] = {{Scene::kCopyElementBehaviors, BehaviorElement::kPrimitiveElement},
                          {Scene::kCopyPartBehaviors, BehaviorElement::kPart},
                          {Scene::kCopyBrickBehaviors, BehaviorElement::kBrick},
                          {Scene::kCopyGroupBehaviors, BehaviorElement::kBrickGroup},
                          {Scene::kCopySceneBehaviors, BehaviorElement::kScene}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flag);
        // Source, target and maps are made afresh for each flag, so a copy from the case before
        // cannot add to the counts.
        CopySource s;
        RefPointer<Scene> target = s.f.NewScene();
        CopyMaps maps;
        s.scene->CopyBricksInto({s.first->part->brick}, target.Get(), maps, false, c.flag);
        PrimitiveElement* element = maps.primitiveElements.at(s.first);
        // Five flags against five levels: the count must be 1 where flag and level belong together
        // and 0 at the other four. The scene level is read from the target itself, as no new scene
        // is made for it.
        const std::pair<BehaviorElement*, int32_t> levels[] = {
            {element, BehaviorElement::kPrimitiveElement},
            {element->part, BehaviorElement::kPart},
            {element->part->brick, BehaviorElement::kBrick},
            {element->part->group, BehaviorElement::kBrickGroup},
            {target.Get(), BehaviorElement::kScene}};
        for (const auto& [copy, level] : levels)
        {
            SCOPED_TRACE(level);
            const size_t expected = level == c.level ? 1u : 0u;
            // The copied part has no group unless the group flag is set, so this pointer can be
            // null and then counts as zero behaviours.
            EXPECT_EQ(copy ? copy->behaviors.size() : 0u, expected);
            if (copy && expected)
                EXPECT_NE(copy->behaviors[0].Get(), nullptr);
        }
        // Groups come along for the group flag only.
        EXPECT_EQ(maps.groups.empty(), c.flag != Scene::kCopyGroupBehaviors);
    }
}

} // namespace
} // namespace BRIK::SceneTest
