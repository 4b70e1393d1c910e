/*
 * Checks a physics scene from outside: placement tests, probes, casts, update brackets, attached
 * systems, dynamics, snapshots and lifetimes. Every test builds its own BrickWorld, puts bricks in
 * through the kit's Rigid or BoxBrick, which open and close a modify bracket so the bodies exist
 * afterwards, and then questions the scene or the world below it. Mind the sense of the answers:
 * placement tests, HitTest and CastPrimitiveElement return true when nothing is in the way, while
 * CastToTerrain returns true when it meets something. A RecordingCallback answers true to excuse a
 * pair and false to let it count, and the pairs it keeps show which solids the scene asked about.
 */
#include "PhysicsTestKit.h"

#include "bricklib/BaseBrickPhysicsConnectionHelper.h"
#include "bricklib/HavokShapeUserData.h"
#include "bricklib/PhysicsGeometryIdentifier.h"
#include "bricklib/PhysicsProgressCallback.h"
#include "bricklib/PhysicsSnapshot.h"

#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

namespace
{

using namespace BRIK;
using namespace BRIK::PhysicsTesting;

// Half extents, so a brick of this size is a cube with edges of 1 and two of them touch when their
// centres are 1 apart on an axis.
const Vector3 kUnit(0.5f, 0.5f, 0.5f);

// Asks to stop at the first report by returning false, and keeps the reported numbers so a test
// can see how far the scene got.
class Progress : public PhysicsProgressCallback
{
public:
    bool OnProgress(uint32_t done, uint32_t total) override
    {
        calls.emplace_back(done, total);
        return false;
    }
    std::vector<std::pair<uint32_t, uint32_t>> calls;
};

// Placement tests of elements not in the scene, against the scene's bricks and each other.
TEST(TestInsertPrimitiveElements, CountsOverlapsThatTheCallbackDoesNotExcuse)
{
    BrickWorld world;
    world.BoxBrick(kUnit, Vector3(0, 0, 0));
    HavokPhysicsPrimitiveElement* first = world.BoxPrimitive(kUnit);
    HavokPhysicsPrimitiveElement* second = world.BoxPrimitive(kUnit);
    PhysicsPrimitiveElement* pair[] = {first, second};
    const Matrix3D apartA = Matrix3D::Translation(Vector3(5, 0, 0));
    const Matrix3D apartB = Matrix3D::Translation(Vector3(10, 0, 0));
    // Spans 5.0 to 6.0 on x while apartA spans 4.5 to 5.5, so the two elements share half a unit
    // and both stay clear of the brick at the origin.
    const Matrix3D overlapB = Matrix3D::Translation(Vector3(5.5f, 0, 0));
    const Matrix3D inBrick = Matrix3D::Translation(Vector3(0.5f, 0, 0));
    // Compared again at the end: the placement tests must leave no entity behind in the world.
    const int32_t bodies = world.World()->getNumEntities();

    // With a count of zero the null arrays are acceptable and the answer is that everything fits.
    EXPECT_TRUE(world.scene->TestInsertPrimitiveElements(0, nullptr, nullptr, nullptr, nullptr));
    const Matrix3D* free[] = {&apartA, &apartB};
    EXPECT_TRUE(world.scene->TestInsertPrimitiveElements(2, pair, free, nullptr, nullptr));
    const Matrix3D* eachOther[] = {&apartA, &overlapB};
    EXPECT_FALSE(world.scene->TestInsertPrimitiveElements(2, pair, eachOther, nullptr, nullptr));
    // The rule excuses a pair only if its two elements differ, so an element reported against
    // itself would still fail the test.
    RecordingCallback excuse([&](const RecordingCallback::Pair& p) { return p.a != p.b; });
    EXPECT_TRUE(world.scene->TestInsertPrimitiveElements(2, pair, eachOther, &excuse, nullptr));
    ASSERT_FALSE(excuse.pairs.empty());
    // The pair comes in the order of the tested array, the earlier element as a.
    EXPECT_EQ(excuse.pairs[0].a, first);
    EXPECT_EQ(excuse.pairs[0].b, second);

    // A stop asked before any hit ends the test as passed; a hit found first stays a failure.
    const Matrix3D* lateHit[] = {&apartA, &inBrick};
    // The same object serves both runs. In the first, the report {0, 2} comes before element 0 is
    // tested and ends the run, so element 1, which overlaps the brick, is never reached.
    Progress stop;
    EXPECT_TRUE(world.scene->TestInsertPrimitiveElements(2, pair, lateHit, nullptr, &stop));
    EXPECT_EQ(stop.calls, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}}));
    const Matrix3D* earlyHit[] = {&inBrick, &apartA};
    EXPECT_FALSE(world.scene->TestInsertPrimitiveElements(2, pair, earlyHit, nullptr, &stop));
    // An element without a solid has no shape: the test fails.
    second->ExcludeGeometry(0);
    // The placements are the ones that passed above, so the missing shape alone causes the
    // failure. Excluding the solid alters second for good, which is why the check comes after
    // those that need it whole.
    EXPECT_FALSE(world.scene->TestInsertPrimitiveElements(2, pair, free, nullptr, nullptr));
    EXPECT_EQ(world.World()->getNumEntities(), bodies);
}

// A hit on a rigid element's tree names the solid met: its primitive element and its index there.
TEST(TestInsertPrimitiveElements, AHitOnACompoundNamesItsSolid)
{
    BrickWorld world;
    PhysicsGeometryBox* box = world.Box(kUnit);
    HavokPhysicsPrimitiveElement* left = world.Primitive({{box, Matrix3D::Identity()}});
    // Two solids share one box geometry, told apart by their index: 0 at the element's origin and
    // 1 three units along z.
    HavokPhysicsPrimitiveElement* right =
        world.Primitive({{box, Matrix3D::Identity()}, {box, Matrix3D::Translation(Vector3(0, 0, 3))}});
    HavokPhysicsRigidElement* rigid = world.Rigid({left}, Matrix3D::Identity());
    // A second bracket adds to an element that already has a body, so the hit below is taken on a
    // rebuilt tree of three solids.
    world.scene->BeginModify();
    rigid->AddPrimitiveElement(right, Matrix3D::Translation(Vector3(3, 0, 0)));
    world.scene->EndModify();

    HavokPhysicsPrimitiveElement* probe = world.BoxPrimitive(Vector3(0.25f, 0.25f, 0.25f));
    PhysicsPrimitiveElement* tested[] = {probe};
    // The element right sits at x = 3, so its solid 1 is centred at (3, 0, 3) and reaches 3.5 on x
    // and z. The probe starts at 3.25 on both and overlaps it by 0.25, while solid 0 ends at z =
    // 0.5 and is missed.
    const Matrix3D place = Matrix3D::Translation(Vector3(3.5f, 0, 3.5f));
    const Matrix3D* places[] = {&place};
    // The default rule excuses nothing, so the pair is recorded and the placement still fails.
    RecordingCallback record;
    EXPECT_FALSE(world.scene->TestInsertPrimitiveElements(1, tested, places, &record, nullptr));
    ASSERT_EQ(record.pairs.size(), 1u);
    EXPECT_EQ(record.pairs[0].a, probe);
    EXPECT_EQ(record.pairs[0].indexA, 0u);
    EXPECT_EQ(record.pairs[0].b, right);
    EXPECT_EQ(record.pairs[0].indexB, 1u);
}

// Faces that touch within the convex radii do not penetrate; a hundredth of overlap does.
TEST(TestInsertPrimitiveElements, TouchingFacesDoNotCount)
{
    BrickWorld world;
    world.BoxBrick(kUnit, Vector3(0, 0, 0));
    HavokPhysicsPrimitiveElement* element = world.BoxPrimitive(kUnit);
    PhysicsPrimitiveElement* tested[] = {element};
    const struct
    {
        float x;
        bool free;
    } rows[] = {{1.01f, true}, {1.0f, true}, {0.99f, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.x);
        const Matrix3D place = Matrix3D::Translation(Vector3(row.x, 0, 0));
        const Matrix3D* places[] = {&place};
        EXPECT_EQ(world.scene->TestInsertPrimitiveElements(1, tested, places, nullptr, nullptr), row.free);
    }
}

// Paired elements, switched-off solids and bodies that collide with nothing do not count.
TEST(TestInsertPrimitiveElements, FilterRulesHoldOnBulletBodies)
{
    BrickWorld world;
    HavokPhysicsPrimitiveElement* standing = world.BoxPrimitive(kUnit);
    HavokPhysicsRigidElement* rigid = world.Rigid({standing}, Matrix3D::Identity());
    HavokPhysicsPrimitiveElement* element = world.BoxPrimitive(kUnit);
    PhysicsPrimitiveElement* tested[] = {element};
    const Matrix3D place = Matrix3D::Translation(Vector3(0.5f, 0, 0));
    const Matrix3D* places[] = {&place};
    // One fixed placement, half a unit into the standing brick, is asked again after each change,
    // so a different answer can come only from the filter rules.
    auto test = [&] { return world.scene->TestInsertPrimitiveElements(1, tested, places, nullptr, nullptr); };
    EXPECT_FALSE(test());
    // Set on the tested element alone, which is not in the scene; one side is enough for the pair
    // to be skipped.
    element->AddIgnoredPartner(standing);
    EXPECT_TRUE(test());
    // Each rule is undone before the next is tried, so that no earlier one can hide the overlap.
    // The last check, which expects the hit again, also shows that the solids were switched back
    // on.
    element->RemoveIgnoredPartner(standing);
    standing->SetCollisionEnabled(PhysicsGeometryIdentifier::kAllGeometries, false);
    EXPECT_TRUE(test());
    standing->SetCollisionEnabled(PhysicsGeometryIdentifier::kAllGeometries, true);
    world.scene->DisableCollisions(rigid);
    EXPECT_TRUE(test());
    world.scene->EnableCollisions(rigid);
    EXPECT_FALSE(test());
}

// A pair callback excuses brick pairs only: terrain and environment overlaps always count, and a cast of an
// element passes through both.
TEST(SceneQueries, TerrainAndEnvironmentAlwaysCountInPlacementTests)
{
    BrickWorld world;
    // The box is centred at y = -1 with a half height of 1, so the ground's top face lies at y =
    // 0. An element at y = 0.2 has its bottom at -0.3 and is sunk, one at y = 2 has it at 1.5 and
    // is clear.
    hkpPhysicsSystem* ground = MakeSystem(hkVector4(30, 1, 30), hkVector4(0, -1, 0));
    hkpPhysicsSystem* scenery = MakeSystem(hkVector4(1, 1, 1), hkVector4(20, 0, 0));
    world.scene->SetTerrainSystem(ground);
    world.scene->SetEnvironmentSystem(scenery);
    HavokPhysicsPrimitiveElement* element = world.BoxPrimitive(kUnit);
    PhysicsPrimitiveElement* tested[] = {element};
    RecordingCallback excuse([](const RecordingCallback::Pair&) { return true; });
    const struct
    {
        const char* what;
        Vector3 at;
        bool free;
    } rows[] = {{"in the air", Vector3(0, 2, 0), true},
                {"sunk into the terrain", Vector3(0, 0.2f, 0), false},
                {"inside the environment", Vector3(20, 0, 0), false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const Matrix3D place = Matrix3D::Translation(row.at);
        const Matrix3D* places[] = {&place};
        EXPECT_EQ(world.scene->TestInsertPrimitiveElements(1, tested, places, &excuse, nullptr), row.free);
    }
    // The callback would have excused everything, so the failures above stand because it was never
    // asked about terrain or environment.
    EXPECT_TRUE(excuse.pairs.empty());
    // Now the element is in the scene and can be cast. At y = 0.6 its bottom is 0.1 above the
    // ground, and the way to x = 24 leads through the environment box, which spans 19 to 21.
    world.Rigid({element}, Matrix3D::Translation(Vector3(16, 0.6f, 0)));
    RecordingCallback count;
    EXPECT_TRUE(world.scene->CastPrimitiveElement(element, Vector3(24, 0.6f, 0), &count));
    EXPECT_TRUE(world.scene->CastPrimitiveElement(element, Vector3(16, -3, 0), &count));
    EXPECT_TRUE(count.pairs.empty());
    // Gives up the reference that MakeSystem returned to the test; the scene is still alive here
    // and is torn down later with the world.
    ground->removeReference();
    scenery->removeReference();
}

// Another scene's bricks placed in this one, directly and as the probe.
TEST(SceneQueries, SceneCollisionAndHitTestPlaceTheOtherScenesBricks)
{
    BrickWorld world;
    world.BoxBrick(kUnit, Vector3(0, 0, 0));
    BrickWorld model;
    Held<PhysicsScene> empty(world.factory->CreateScene(nullptr));
    // A scene without bricks gives false, the same answer as a collision, and cannot become a
    // probe.
    EXPECT_FALSE(world.scene->TestSceneCollision(empty.get(), Matrix3D::Identity(), nullptr));
    EXPECT_FALSE(world.scene->CreateProbe(empty.get()));
    model.BoxBrick(kUnit, Vector3(0, 0, 0));
    // Two units above the first, so a placement lowered by 2.5 puts the model's bricks at y = -2.5
    // and -0.5, and only the upper one reaches the brick at the origin.
    model.BoxBrick(kUnit, Vector3(0, 2, 0));

    // Lifts the model by half a unit: its lower brick then spans 0 to 1 on y and meets this
    // scene's brick, which ends at 0.5.
    const Matrix3D over = Matrix3D::Translation(Vector3(0, 0.5f, 0));
    const Matrix3D away = Matrix3D::Translation(Vector3(5, 0, 0));
    EXPECT_FALSE(world.scene->TestSceneCollision(model.scene.get(), over, nullptr));
    EXPECT_TRUE(world.scene->TestSceneCollision(model.scene.get(), away, nullptr));
    RecordingCallback excuse([](const RecordingCallback::Pair&) { return true; });
    EXPECT_TRUE(world.scene->TestSceneCollision(model.scene.get(), over, &excuse));

    ASSERT_TRUE(world.scene->CreateProbe(model.scene.get()));
    // A second probe replaces the first instead of leaving it in the world.
    ASSERT_TRUE(world.scene->CreateProbe(model.scene.get()));
    EXPECT_EQ(world.World()->getPhantoms().size(), 1u);
    // The probe must give the same answers as the direct test above for the same two placements
    // and the same excuse.
    EXPECT_FALSE(world.scene->HitTest(over, nullptr));
    EXPECT_TRUE(world.scene->HitTest(away, nullptr));
    EXPECT_TRUE(world.scene->HitTest(over, &excuse));
    // A probe placed so that only the model's upper brick meets this scene's.
    EXPECT_FALSE(world.scene->HitTest(Matrix3D::Translation(Vector3(0, -2.5f, 0)), nullptr));
    EXPECT_TRUE(world.scene->DestroyProbe());
    EXPECT_TRUE(world.World()->getPhantoms().empty());
    // Without a probe the answer is false as well, so false alone does not tell a hit from a
    // missing probe.
    EXPECT_FALSE(world.scene->HitTest(over, nullptr));
}

// Casts toward the terrain meet only the terrain system, by ray and by probe.
TEST(SceneQueries, CastToTerrainMeetsOnlyTheTerrain)
{
    BrickWorld world;
    // Ground top at y = 0; a brick and an environment box stand in the way above it.
    hkpPhysicsSystem* ground = MakeSystem(hkVector4(10, 1, 10), hkVector4(0, -1, 0));
    // Its top is at y = 3.25 and the brick's is at 2.5. A ray from y = 5 that saw them would stop
    // after 1.75 or 2.5 instead of the 5 expected below.
    hkpPhysicsSystem* scenery = MakeSystem(hkVector4(1, 0.25f, 1), hkVector4(0, 3, 0));
    world.scene->SetTerrainSystem(ground);
    world.scene->SetEnvironmentSystem(scenery);
    world.BoxBrick(kUnit, Vector3(0, 2, 0));
    BrickWorld model;
    model.BoxBrick(kUnit, Vector3(0, 0, 0));
    ASSERT_TRUE(world.scene->CreateProbe(model.scene.get()));

    const Matrix3D high = Matrix3D::Translation(Vector3(0, 5, 0));
    // A value no cast can return, set again before the next casts to show whether the output was
    // written.
    float distance = -1.0f;
    // The last argument chooses the ray when true and the probe when false. The ray is measured
    // from the placement's origin, 5 units above the ground.
    EXPECT_TRUE(world.scene->CastToTerrain(high, Vector3(0, -5, 0), distance, true));
    EXPECT_NEAR(distance, 5.0f, 0.01f);
    distance = -1.0f;
    EXPECT_TRUE(world.scene->CastToTerrain(high, Vector3(0, -5, 0), distance, false));
    // The probe's bottom face (half a unit below its origin, and its radius) meets the ground top.
    EXPECT_NEAR(distance, 4.5f, 0.01f);
    distance = -1.0f;
    // The end point is an absolute position, not an offset: the cast stops at y = 4, far above the
    // ground. A miss must leave distance as it was.
    EXPECT_FALSE(world.scene->CastToTerrain(high, Vector3(0, 4, 0), distance, true));
    EXPECT_FALSE(world.scene->CastToTerrain(high, Vector3(0, 4, 0), distance, false));
    EXPECT_EQ(distance, -1.0f);
    // A probe that does not move: an overlap is a hit at distance 0.
    const Matrix3D sunk = Matrix3D::Translation(Vector3(0, 0.2f, 0));
    EXPECT_TRUE(world.scene->CastToTerrain(sunk, Vector3(0, 0.2f, 0), distance, false));
    EXPECT_EQ(distance, 0.0f);
    // Standing still in the air is no hit, so a zero-length cast reports only a real overlap.
    EXPECT_FALSE(world.scene->CastToTerrain(high, Vector3(0, 5, 0), distance, false));
    // The scene's own filter is back.
    EXPECT_EQ(world.World()->getCollisionFilter(), world.scene->GetCollisionFilter());
    world.scene->DestroyProbe();
    ground->removeReference();
    scenery->removeReference();
}

// The sweep of an element stops at other bricks only, and not at its own.
TEST(SceneQueries, CastPrimitiveElementStopsAtOtherBricks)
{
    BrickWorld world;
    // The ground's top is at y = -0.5, level with the bottom of the moving brick, so the sweep
    // along x slides over the terrain all the way without being stopped by it.
    hkpPhysicsSystem* ground = MakeSystem(hkVector4(10, 1, 10), hkVector4(0, -1.5f, 0));
    world.scene->SetTerrainSystem(ground);
    HavokPhysicsPrimitiveElement* moving = world.BoxPrimitive(kUnit);
    world.Rigid({moving}, Matrix3D::Identity());
    // Spans 3.5 to 4.5 on x. The moving brick's front face is half a unit ahead of its centre, so
    // it meets the wall at x = 3 on the way to 6, and is still a unit short of it at x = 2.
    HavokPhysicsPrimitiveElement* wall = world.BoxPrimitive(Vector3(0.5f, 2, 2));
    world.Rigid({wall}, Matrix3D::Translation(Vector3(4, 0, 0)));
    RecordingCallback count;
    EXPECT_FALSE(world.scene->CastPrimitiveElement(moving, Vector3(6, 0, 0), &count));
    ASSERT_FALSE(count.pairs.empty());
    EXPECT_EQ(count.pairs[0].a, moving);
    EXPECT_EQ(count.pairs[0].b, wall);
    RecordingCallback countAgain;
    EXPECT_TRUE(world.scene->CastPrimitiveElement(moving, Vector3(2, 0, 0), &countAgain));
    // Down onto the terrain: not a brick, so the sweep goes on.
    EXPECT_TRUE(world.scene->CastPrimitiveElement(moving, Vector3(0, -5, 0), &countAgain));
    RecordingCallback excuse([](const RecordingCallback::Pair&) { return true; });
    EXPECT_TRUE(world.scene->CastPrimitiveElement(moving, Vector3(6, 0, 0), &excuse));
    ground->removeReference();
}

// A joint of the test: it records when it was asked to build.
class FakeHelper : public BaseBrickPhysicsConnectionHelper
{
public:
    // Keeps references, not copies: the scene and the log must outlive the helper.
    FakeHelper(BaseBrickPhysicsScene& scene_, std::vector<std::string>& log_) : scene(scene_), log(log_) {}
    // Sets the flag and enters the helper in the scene's pending list, from which the outermost
    // close takes the joints to build.
    void MarkPending() override
    {
        pending = true;
        scene.AddPendingConnectionHelper(this);
    }
    bool IsPending() const override { return pending; }
    void ClearPending() override { pending = false; }
    int32_t GetKind() const override { return 1; }
    bool BuildConstraint() override
    {
        log.push_back("build");
        return true;
    }

    BaseBrickPhysicsScene& scene;
    std::vector<std::string>& log;
    bool pending = false;
};

// The outermost close rebuilds each dirty element once, then builds the pending joints.
TEST(UpdateBracket, RebuildsOnceAtTheOutermostCloseThenBuildsJoints)
{
    BrickWorld world;
    HavokPhysicsScene& scene = *world.scene;
    std::vector<std::string> log;
    FakeHelper helper(scene, log);
    // Writes to the same log as helper, so a single "build" at the end proves that the removed one
    // was not built.
    FakeHelper dropped(scene, log);
    HavokPhysicsPrimitiveElement* primitive = world.BoxPrimitive(kUnit);
    // Made by hand, because the kit's Rigid closes a bracket of its own and stores the element in
    // the world.
    Held<HavokPhysicsRigidElement> rigid(
        static_cast<HavokPhysicsRigidElement*>(world.factory->CreateRigidElement()));

    // Returns the nesting depth. The modify bracket opened next lies inside this one, so closing
    // it must not rebuild anything yet.
    EXPECT_EQ(scene.BeginUpdate(), 1);
    scene.BeginModify();
    scene.AddRigidElement(rigid.get(), Matrix3D::Identity());
    rigid->AddPrimitiveElement(primitive, Matrix3D::Identity());
    // Excluding and including the solid again touches the rigid element two more times; it must
    // still be in the dirty list once.
    primitive->ExcludeGeometry(0);
    primitive->IncludeGeometry(0);
    scene.AddConnectionHelper(&helper);
    scene.AddConnectionHelper(&dropped);
    scene.RemoveConnectionHelper(&dropped);
    EXPECT_EQ(scene.GetDirtyRigidElements().size(), 1u);
    EXPECT_EQ(scene.GetPendingConnectionHelpers().size(), 1u);
    scene.EndModify();
    // The inner bracket is closed but the update is still open, so there is neither a body nor a
    // joint.
    EXPECT_EQ(rigid->GetBody(), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(scene.EndUpdate());
    EXPECT_NE(rigid->GetBody(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"build"});
    EXPECT_FALSE(helper.pending);
    EXPECT_TRUE(scene.GetDirtyRigidElements().empty());
    EXPECT_TRUE(scene.GetPendingConnectionHelpers().empty());
    // The helper is a local that dies before the world, so it is taken out while the scene can
    // still let go of it.
    scene.RemoveConnectionHelper(&helper);
    scene.RemoveRigidElement(rigid.get());
    EXPECT_EQ(rigid->GetBody(), nullptr);
    EXPECT_EQ(rigid->GetScene(), nullptr);
}

// The terrain system's bodies and every shape below them take the terrain records; the same system again
// changes nothing and null only takes the old one out.
TEST(SceneSystems, TerrainSystemIsPreparedReplacedAndRemoved)
{
    BrickWorld world;
    // Built as a list: two transform shapes around one shared box, which gives three levels of
    // shapes to mark.
    hkpPhysicsSystem* ground = MakeSystem(hkVector4(10, 1, 10), hkVector4(0, -1, 0), true);
    hkpRigidBody* body = ground->getRigidBodies()[0];
    world.scene->SetTerrainSystem(ground);
    EXPECT_EQ(world.scene->GetTerrainSystem(), ground);
    // One reference belongs to the test and one to the scene.
    EXPECT_EQ(ground->getReferenceCount(), 2);
    EXPECT_EQ(body->getWorld(), world.World());
    // MakeSystem gave the body the filter info 7, so the zero shows that the scene overwrote it.
    EXPECT_EQ(body->getCollisionFilterInfo(), 0u);
    EXPECT_EQ(HavokRigidBodyUserData::Of(body)->kind, HavokRigidBodyUserData::kTerrain);
    const auto* list = static_cast<const hkpShapeCollection*>(body->getShape());
    // The casts rely on the list built above: child 1 is a transform shape, and below it lies the
    // box that both children share.
    const hkpShape* nested =
        static_cast<const hkpConvexTransformShape*>(list->getChildShape(1))->getChildShape();
    for (const hkpShape* shape : {body->getShape(), list->getChildShape(0), nested})
        EXPECT_EQ(HavokShapeUserData::Of(shape)->kind, HavokShapeUserData::kTerrain);

    // The count stays at 2; a second reference taken here would never be given back by the single
    // removal below.
    world.scene->SetTerrainSystem(ground);
    EXPECT_EQ(ground->getReferenceCount(), 2);
    world.scene->SetTerrainSystem(nullptr);
    EXPECT_EQ(world.scene->GetTerrainSystem(), nullptr);
    EXPECT_EQ(ground->getReferenceCount(), 1);
    EXPECT_EQ(body->getWorld(), nullptr);

    // The same body and shapes still carry terrain records from before, and these must be replaced
    // by environment ones.
    world.scene->SetEnvironmentSystem(ground);
    EXPECT_EQ(HavokRigidBodyUserData::Of(body)->kind, HavokRigidBodyUserData::kEnvironment);
    EXPECT_EQ(HavokShapeUserData::Of(nested)->kind, HavokShapeUserData::kEnvironment);
    ground->removeReference();
}

// Gravity reaches the world only while dynamics runs; steps grow at most by 2.5 times.
TEST(SceneDynamics, GravityAndStepsFollowTheDynamicsMode)
{
    BrickWorld world;
    HavokPhysicsScene& scene = *world.scene;
    // Gravity is given in units a hundred times smaller than the world's: -982 becomes -9.82, and
    // -100 further down becomes -1.
    scene.SetGravity(Vector3(0, -982, 0));
    EXPECT_EQ(scene.GetStoredGravity(), hkVector4(0, -9.82f, 0, 0));
    EXPECT_EQ(world.World()->getGravity(), hkVector4(0, 0, 0));
    const uint64_t steps = world.World()->getStepCount();
    // Stepping while dynamics is off succeeds without doing anything, as the unchanged step count
    // shows.
    EXPECT_TRUE(scene.StepDynamics(0.1f));
    EXPECT_EQ(world.World()->getStepCount(), steps);

    HavokPhysicsRigidElement* falling = world.BoxBrick(kUnit, Vector3(0, 10, 0));
    PhysicsRigidElement* list[] = {falling};
    EXPECT_TRUE(scene.StartDynamics(list, 1));
    EXPECT_EQ(world.World()->getGravity(), hkVector4(0, -9.82f, 0, 0));
    EXPECT_FALSE(falling->GetBody()->isFixed());
    EXPECT_EQ(falling->GetBody()->getQualityType(), HK_COLLIDABLE_QUALITY_MOVING);
    EXPECT_TRUE(scene.StepDynamics(0.1f));
    EXPECT_FLOAT_EQ(scene.GetLastDynamicsStep(), 0.1f);
    // A request of 0.25 is 2.5 times the last step of 0.1 and is not taken over, so the recorded
    // step stays 0.1. The next, 0.2, is only twice as long and is accepted. The world still steps
    // all three times.
    EXPECT_TRUE(scene.StepDynamics(0.25f));
    EXPECT_FLOAT_EQ(scene.GetLastDynamicsStep(), 0.1f);
    EXPECT_TRUE(scene.StepDynamics(0.2f));
    EXPECT_FLOAT_EQ(scene.GetLastDynamicsStep(), 0.2f);
    EXPECT_EQ(world.World()->getStepCount(), steps + 3);
    Matrix3D stored;
    falling->GetTransform(stored);
    // Element 13 is the y translation. Reading it from the element shows that stepping carries the
    // body's motion back into the stored transform.
    EXPECT_LT(stored.m[13], 10.0f);
    scene.SetGravity(Vector3(0, -100, 0));
    EXPECT_EQ(world.World()->getGravity(), hkVector4(0, -1, 0, 0));

    // A body built while dynamics runs joins it.
    HavokPhysicsRigidElement* late = world.BoxBrick(kUnit, Vector3(5, 10, 0));
    EXPECT_EQ(scene.GetDynamicsList().size(), 2u);
    EXPECT_FALSE(late->GetBody()->isFixed());

    // Stopping fixes the bodies again, returns their quality to debris and empties the list, so a
    // later start has to name its elements anew.
    EXPECT_TRUE(scene.StopDynamics());
    EXPECT_EQ(world.World()->getGravity(), hkVector4(0, 0, 0));
    EXPECT_TRUE(falling->GetBody()->isFixed());
    EXPECT_EQ(falling->GetBody()->getQualityType(), HK_COLLIDABLE_QUALITY_DEBRIS);
    EXPECT_TRUE(scene.GetDynamicsList().empty());
}

// Snapshots put their elements back; BeginModify empties them; Capture moves the restore point.
TEST(SceneSnapshots, RestoreRecordedTransformsAndStopMovingBodies)
{
    BrickWorld world;
    HavokPhysicsScene& scene = *world.scene;
    HavokPhysicsRigidElement* moving = world.BoxBrick(kUnit, Vector3(0, 0, 0));
    HavokPhysicsRigidElement* fixed = world.BoxBrick(kUnit, Vector3(5, 0, 0));
    PhysicsRigidElement* both[] = {moving, fixed};
    Held<PhysicsSnapshot> snapshot(scene.CreateSnapshot(both, 2));
    ASSERT_EQ(snapshot->GetCount(), 2u);
    EXPECT_EQ(snapshot->GetElement(1), fixed);
    // An index past the end gives null.
    EXPECT_EQ(snapshot->GetElement(2), nullptr);

    // Only a body that is not fixed has its velocities cleared by a restore, so one of the two is
    // made dynamic and the other left as it was.
    scene.MakeDynamic(moving);
    moving->GetBody()->setLinearVelocity(hkVector4(1, 0, 0));
    moving->GetBody()->setAngularVelocity(hkVector4(0, 2, 0));
    // A fixed body's velocities are its own: applying a snapshot leaves them as they are.
    ASSERT_TRUE(fixed->GetBody()->isFixed());
    fixed->GetBody()->setLinearVelocity(hkVector4(0, 0, 3));
    fixed->GetBody()->setAngularVelocity(hkVector4(4, 0, 0));
    moving->SetBodyTransform(Matrix3D::Translation(Vector3(0, 3, 0)));
    fixed->SetBodyTransform(Matrix3D::Translation(Vector3(5, 3, 0)));
    scene.RestoreSnapshot(snapshot.get());
    Matrix3D place;
    moving->GetSimulatedTransform(place);
    // This transform is compared with a tolerance, unlike the stored ones from GetTransform, which
    // must come back exactly.
    EXPECT_TRUE(place.AlmostEqual(Matrix3D::Translation(Vector3(0, 0, 0)), 1e-5f));
    fixed->GetTransform(place);
    EXPECT_EQ(place, Matrix3D::Translation(Vector3(5, 0, 0)));
    EXPECT_EQ(moving->GetBody()->getLinearVelocity(), hkVector4(0, 0, 0));
    EXPECT_EQ(moving->GetBody()->getAngularVelocity(), hkVector4(0, 0, 0));
    EXPECT_EQ(fixed->GetBody()->getLinearVelocity(), hkVector4(0, 0, 3));
    EXPECT_EQ(fixed->GetBody()->getAngularVelocity(), hkVector4(4, 0, 0));

    moving->SetBodyTransform(Matrix3D::Translation(Vector3(0, 7, 0)));
    // Replaces the recorded place with y = 7, so the restore after the move to 9 goes back to 7
    // and not to the first 0.
    snapshot->Capture();
    moving->SetBodyTransform(Matrix3D::Translation(Vector3(0, 9, 0)));
    scene.RestoreSnapshot(snapshot.get());
    moving->GetTransform(place);
    EXPECT_EQ(place, Matrix3D::Translation(Vector3(0, 7, 0)));

    // An empty bracket is enough to drop the recorded elements. The restore below then has nothing
    // to put back and leaves the brick at y = 1.
    scene.BeginModify();
    scene.EndModify();
    EXPECT_EQ(snapshot->GetCount(), 0u);
    moving->SetBodyTransform(Matrix3D::Translation(Vector3(0, 1, 0)));
    scene.RestoreSnapshot(snapshot.get());
    moving->GetTransform(place);
    EXPECT_EQ(place, Matrix3D::Translation(Vector3(0, 1, 0)));
}

// A snapshot released after its scene does not reach into the freed scene; a rigid element released while
// attached leaves the world and the scene.
TEST(SceneLifetime, SnapshotsAndElementsMayOutliveTheirScene)
{
    // Declared before the snapshot and outside the block, so the factory is held until after the
    // snapshot is released.
    Held<BrickPhysics> factory(GetBrickPhysics());
    Held<PhysicsSnapshot> snapshot;
    {
        BrickWorld world;
        HavokPhysicsRigidElement* rigid = world.BoxBrick(kUnit, Vector3(0, 0, 0));
        PhysicsRigidElement* one[] = {rigid};
        snapshot.reset(world.scene->CreateSnapshot(one, 1));
        Held<PhysicsSnapshot> second(world.scene->CreateSnapshot(one, 1));
        EXPECT_EQ(world.scene->GetSnapshots().size(), 2u);
        second.reset();
        EXPECT_EQ(world.scene->GetSnapshots().size(), 1u);

        hkpRigidBody* body = rigid->GetBody();
        // The extra reference keeps the body readable after its element has been released.
        body->addReference();
        world.elements.clear();
        EXPECT_EQ(body->getWorld(), nullptr);
        EXPECT_TRUE(world.scene->GetRigidElements().empty());
        body->removeReference();
        world.BoxBrick(kUnit, Vector3(2, 0, 0));
        // The scene goes first, its element still attached.
        world.scene.reset();
        // Index 0 is the second brick, as the list was cleared above. The element itself is alive
        // but must have lost both its scene and its body.
        EXPECT_EQ(world.elements[0]->GetScene(), nullptr);
        EXPECT_EQ(world.elements[0]->GetBody(), nullptr);
    }
    EXPECT_EQ(snapshot->GetCount(), 0u);
    // The release is itself the check: the scene is gone, so the snapshot must not try to sign off
    // from it.
    snapshot.reset();
}

} // namespace

namespace
{

using namespace BRIK;
using namespace BRIK::PhysicsTesting;

// In simulation the scene's filter keeps paired bricks apart: a brick falling onto another rests on it,
// unless the two are ignored partners, when it falls through.
TEST(SceneDynamics, PairedBricksPassThroughEachOtherInSimulation)
{
    // Each pass makes a new world, so nothing carries over from the unpaired run to the paired
    // one.
    for (bool paired : {false, true})
    {
        SCOPED_TRACE(paired);
        BrickWorld world;
        HavokPhysicsPrimitiveElement* below = world.BoxPrimitive(Vector3(2, 0.5f, 2));
        world.Rigid({below}, Matrix3D::Identity());
        HavokPhysicsPrimitiveElement* above = world.BoxPrimitive(Vector3(0.5f, 0.5f, 0.5f));
        // The lower brick's top is at y = 0.5 and this one's bottom at 1.0, so it falls half a
        // unit and comes to rest with its centre at 1.0.
        HavokPhysicsRigidElement* falling = world.Rigid({above}, Matrix3D::Translation(Vector3(0, 1.5f, 0)));
        if (paired)
            above->AddIgnoredPartner(below);
        world.scene->SetGravity(Vector3(0, -982, 0));
        // Only the falling brick is listed; the lower one stays fixed and can carry it.
        PhysicsRigidElement* list[] = {falling};
        world.scene->StartDynamics(list, 1);
        // Sixty steps make one second, in which a free fall covers about 4.9 units, from 1.5 to
        // about -3.4. That is well below the -1 asked of the paired brick.
        for (int i = 0; i < 60; ++i)
            world.scene->StepDynamics(1.0f / 60.0f);
        Matrix3D place;
        falling->GetTransform(place);
        if (paired)
            EXPECT_LT(place.m[13], -1.0f);
        else
            EXPECT_NEAR(place.m[13], 1.0f, 0.05f);
        world.scene->StopDynamics();
    }
}

} // namespace
