/*
 * Checks how the scene decides whether an element, held content or another scene may stand at a
 * place. The fields are searched for connections first, then the physics double tests for
 * collisions, and callbacks excuse the contacts a connection explains. Contacts can be scripted on
 * the double or left to its own overlap test. Call counters on the fields and the double show
 * which stages ran. When a tested placement fails, the result must come back cleared, even if it
 * held connections before.
 */
#include "StructureTestSupport.h"

#include "bricklib/BatchInsertPhysicsCollisionCallback.h"
#include "bricklib/BatchInsertPhysicsProgressCallback.h"
#include "bricklib/MoveTogetherPhysicsCollisionCallback.h"
#include "bricklib/TestPhysicsPrimitiveElement.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

// The cast is unchecked and holds because these scenes run on the physics double. Its own type is
// needed to fill the contact list.
Testing::TestPhysicsPrimitiveElement* ShapeOf(PrimitiveElement* element)
{
    return static_cast<Testing::TestPhysicsPrimitiveElement*>(element->physicsElement.Get());
}

TEST(SceneSearch, KnobsInTubesAreExcused)
{
    StudScene s;
    // The lower brick's first knob (shape 1, after its box) touches the plate's box.
    const PrimitiveElement::KnobVolumeArray& knobs = s.Lower()->knobVolumes[0];
    ConnectionField* field = nullptr;
    uint32_t feature = 0;
    ASSERT_TRUE(
        s.Lower()->FindKnobFeature(static_cast<uint32_t>(knobs.volumes[0].shapes[0]), field, feature));
    EXPECT_EQ(field, knobs.field);
    EXPECT_EQ(feature, 6u);
    ASSERT_TRUE(
        s.Lower()->FindKnobFeature(static_cast<uint32_t>(knobs.volumes[3].shapes[0]), field, feature));
    EXPECT_EQ(feature, 18u);
    // Shape 0 is the box and not a knob, so the lookup must refuse it.
    EXPECT_FALSE(s.Lower()->FindKnobFeature(0, field, feature));
    // A scripted contact: the first knob against the plate's box. It belongs to the connection
    // being made and must not block it.
    s.Physics().contacts = {
        {ShapeOf(s.Lower()), static_cast<uint32_t>(knobs.volumes[0].shapes[0]), ShapeOf(s.Upper()), 0}};
    Scene::ConnectionResult result;
    EXPECT_TRUE(s.scene->CanInsertPrimitiveElement(s.Upper(), s.Upper()->transform, result, true));
    EXPECT_EQ(result.connections.size(), 1u);
    // Box against box counts.
    s.Physics().contacts = {{ShapeOf(s.Lower()), 0, ShapeOf(s.Upper()), 0}};
    EXPECT_FALSE(s.scene->CanInsertPrimitiveElement(s.Upper(), s.Upper()->transform, result, true));
    // The same result object held a connection from the success above, so this shows that failure
    // clears it.
    EXPECT_TRUE(result.connections.empty());
    EXPECT_TRUE(result.transformation.IsIdentity());
    // Without the physics check the search alone decides.
    EXPECT_TRUE(s.scene->CanInsertPrimitiveElement(s.Upper(), s.Upper()->transform, result, false));
    // The scene-wide switch wins over the argument: the box contact is still scripted and true is
    // passed, yet the placement is accepted.
    s.scene->physicsCollisionCheck = false;
    EXPECT_TRUE(s.scene->CanInsertPrimitiveElement(s.Upper(), s.Upper()->transform, result, true));
    EXPECT_EQ(result.connections.size(), 1u);
}

TEST(SceneSearch, ABlockedPairFailsBeforeAnyPhysicsTest)
{
    StructureScene s;
    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    RefPointer<Brick> standing = s.NewBrick(cube.Get(), Matrix3D());
    RefPointer<ScriptedField> own(new ScriptedField(ConnectionFieldFamily::Fixed));
    StructureScene::ElementOf(standing)->connectionFields.push_back(own);
    s.InsertAlone(standing);
    RefPointer<Brick> next = s.NewBrick(cube.Get(), Matrix3D::Translation(Vector3(0.4f, 0, 0)));
    RefPointer<ScriptedField> joining(new ScriptedField(ConnectionFieldFamily::Fixed));
    RefPointer<ScriptedField> blocking(new ScriptedField(ConnectionFieldFamily::Fixed));
    // One field would join while this one blocks. A single blocked pair is enough to refuse the
    // whole placement.
    blocking->testAnswer = ConnectionResult::Blocked;
    PrimitiveElement* element = StructureScene::ElementOf(next);
    element->connectionFields = {joining, blocking};
    Scene::ConnectionResult result;
    // Taken before the call, so an unchanged count proves that the refusal came from the field
    // search alone.
    const int32_t physicsTests = s.Physics().insertTests;
    EXPECT_FALSE(s.scene->CanInsertPrimitiveElement(element, element->transform, result, true));
    EXPECT_EQ(s.Physics().insertTests, physicsTests);
    EXPECT_TRUE(result.connections.empty());
    EXPECT_TRUE(result.transformation.IsIdentity());
    // Joining fields while another part overlaps: the physics test fails it, cleared.
    blocking->testAnswer = ConnectionResult::None;
    s.Physics().contacts = {{ShapeOf(element), 0, ShapeOf(StructureScene::ElementOf(standing)), 0}};
    EXPECT_FALSE(s.scene->CanInsertPrimitiveElement(element, element->transform, result, true));
    // One more than the first reading: the blocked attempt added nothing and this one added a
    // single test.
    EXPECT_EQ(s.Physics().insertTests, physicsTests + 1);
    EXPECT_TRUE(result.connections.empty());
    // A candidate already connected is not tested again.
    s.Physics().contacts.clear();
    EXPECT_TRUE(s.scene->CanInsertPrimitiveElement(element, element->transform, result, true));
    ASSERT_EQ(result.connections.size(), 1u);
    PrimitiveConnection* connection = nullptr;
    // Connects the two directly without inserting the element, so the next search meets a
    // candidate that is already connected.
    element->ConnectTo(result.connections[0], StructureScene::ElementOf(standing), connection);
    const int before = joining->tests;
    EXPECT_TRUE(s.scene->CanInsertPrimitiveElement(element, element->transform, result, true));
    EXPECT_EQ(joining->tests, before);
    // Success with an empty list: a connection that already exists is not offered a second time.
    EXPECT_TRUE(result.connections.empty());
    // The connection was made outside the scene's own insertion, so the test undoes it on both
    // elements.
    element->connections.clear();
    StructureScene::ElementOf(standing)->connections.clear();
}

// During a placement, verdicts are remembered by transform, so a nearly equal transform gets the
// earlier answer without a new field search or physics test.
TEST(SceneSearch, ClickStickTransformsAreJudgedOnce)
{
    StructureScene s;
    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    RefPointer<Brick> standing = s.NewBrick(cube.Get(), Matrix3D());
    StructureScene::ElementOf(standing)->connectionFields.push_back(
        RefPointer<ConnectionField>(new ScriptedField(ConnectionFieldFamily::Fixed)));
    s.InsertAlone(standing);
    RefPointer<Scene> content = s.f.NewScene();
    RefPointer<Brick> held = s.f.NewBrick(cube.Get());
    PrimitiveElement* element = StructureScene::ElementOf(held);
    RefPointer<ScriptedField> field(new ScriptedField(ConnectionFieldFamily::Fixed));
    element->connectionFields.push_back(field);
    Scene::ConnectionResult placed;
    content->InsertPrimitiveElement(element, placed);
    // The placement is opened for the held content first, then the double builds its probe from
    // that content's physics scene. Both are closed again at the end of the test.
    s.scene->BeginPlacement(content.Get());
    ASSERT_TRUE(s.Physics().CreateProbe(content->physicsScene.Get()));

    const Matrix3D at = Matrix3D::Translation(Vector3(0.4f, 0, 0));
    Scene::ConnectionResult result;
    ASSERT_TRUE(s.scene->CanInsertClickStickContent(at, result));
    EXPECT_EQ(result.connections.size(), 1u);
    // Readings after the first full judgement; if they have not moved later, the answer came from
    // memory.
    const int searches = field->tests;
    const int32_t hits = s.Physics().hitTests;
    Matrix3D near = at;
    // A shift of 0.0009 in one translation entry still counts as the same place.
    near.m[13] += 0.0009f;
    Scene::ConnectionResult again;
    ASSERT_TRUE(s.scene->CanInsertClickStickContent(near, again));
    EXPECT_EQ(again.connections.size(), 1u);
    // The remembered transform comes back, not the one asked about, so the caller gets the place
    // that was really tested.
    EXPECT_TRUE(again.transformation == at);
    EXPECT_EQ(field->tests, searches);
    EXPECT_EQ(s.Physics().hitTests, hits);
    // A failed transform fails again at once.
    field->testAnswer = ConnectionResult::Blocked;
    // Far enough from the accepted 0.4 that the remembered success does not answer for it.
    const Matrix3D blocked = Matrix3D::Translation(Vector3(0.1f, 0, 0));
    EXPECT_FALSE(s.scene->CanInsertClickStickContent(blocked, result));
    const int blockedSearches = field->tests;
    Matrix3D nearBlocked = blocked;
    nearBlocked.m[12] -= 0.0009f;
    EXPECT_FALSE(s.scene->CanInsertClickStickContent(nearBlocked, result));
    EXPECT_EQ(field->tests, blockedSearches);
    s.scene->EndPlacement();
    // Both lists are emptied with the placement, so its verdicts cannot leak into the next one.
    EXPECT_TRUE(s.scene->acceptedPlacements.empty() && s.scene->rejectedPlacements.empty());
    s.Physics().DestroyProbe();
}

TEST(SceneSearch, TheBatchCallbackListsEachCollidingBrickOnce)
{
    StructureScene s;
    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    // Two parts in this brick, so contacts can reach it through different elements.
    RefPointer<Brick> a = s.f.NewBrick(cube.Get(), 2);
    RefPointer<Brick> b = s.f.NewBrick(cube.Get());
    PhysicsPrimitiveElement* a0 = a->parts[0]->primitiveElements[0]->physicsElement.Get();
    PhysicsPrimitiveElement* a1 = a->parts[1]->primitiveElements[0]->physicsElement.Get();
    PhysicsPrimitiveElement* b0 = b->parts[0]->primitiveElements[0]->physicsElement.Get();
    BatchInsertPhysicsCollisionCallback callback(s.scene.Get());
    EXPECT_TRUE(callback.OnContact(a0, 0, a0, 0)); // within one part
    EXPECT_TRUE(callback.collidingBricks.empty());
    EXPECT_TRUE(callback.OnContact(a0, 0, b0, 0));
    EXPECT_TRUE(callback.OnContact(a1, 0, b0, 0));
    EXPECT_TRUE(callback.OnContact(b0, 0, a1, 0));
    // The second contact hits another part of the same brick and the third swaps the two sides.
    // Neither lists the brick again, and neither adds the other brick, since one of the pair is
    // already listed.
    EXPECT_EQ(callback.collidingBricks, (BasicArray<RefPointer<Brick>>{a}));

    struct Percent : Scene::ProgressCallback
    {
        bool OnProgress(int32_t percent) override
        {
            seen.push_back(percent);
            return true;
        }
        std::vector<int32_t> seen;
    } percent;
    BatchInsertPhysicsProgressCallback progress(&percent);
    // The physics stage fills only the first 33 percent of the caller's scale: 1 of 3 is passed on
    // as 11 and 3 of 3 as 33.
    progress.OnProgress(1, 3);
    progress.OnProgress(3, 3);
    EXPECT_EQ(percent.seen, (std::vector<int32_t>{11, 33}));
}

// With the double's own overlap test: the plate's tubes on the knobs are excused, a block in the plate's way
// is not, though the fields still connect.
TEST(SceneSearch, AnOverlapElsewhereFailsAPlacementWhoseFieldsConnect)
{
    StudScene s;
    Scene::ConnectionResult result;
    // Accepted before the block exists, so the later refusal can only come from the block.
    ASSERT_TRUE(s.scene->CanInsertPrimitiveElement(s.Upper(), s.Upper()->transform, result, true));
    ASSERT_EQ(result.connections.size(), 1u);
    RefPointer<Primitive> block = BoxShape(7, Vector3(0, 0, 0), Vector3(0.4f, 0.4f, 0.4f));
    // With corners from 0 to 0.4, the block spans x 1.3 to 1.7, y 1.15 to 1.55 and z 0.5 to 0.9.
    // The plate is not in the scene yet, so the block itself goes in unhindered.
    RefPointer<Brick> blocker = s.NewBrick(block.Get(), Matrix3D::Translation(Vector3(1.3f, 1.15f, 0.5f)));
    ASSERT_TRUE(s.Insert(blocker));
    EXPECT_FALSE(s.scene->CanInsertPrimitiveElement(s.Upper(), s.Upper()->transform, result, true));
    EXPECT_TRUE(result.connections.empty());
    EXPECT_TRUE(result.transformation.IsIdentity());
    // In a batch the plate is the one listed as colliding.
    BasicArray<RefPointer<Brick>> rejected;
    s.scene->InsertBricks({s.upper}, rejected, nullptr, true);
    EXPECT_EQ(rejected, (BasicArray<RefPointer<Brick>>{s.upper}));
    // A rejected brick is only listed, not inserted, so its element still has no scene.
    EXPECT_EQ(s.Upper()->GetScene(), nullptr);
}

// A knob is excused only where it sits in a free field it would join, and only against the other
// element's shapes.
TEST(SceneSearch, TheMoveTogetherCallbackExcusesKnobsInTheirPlaces)
{
    StudScene s;
    PhysicsPrimitiveElement* lower = s.Lower()->physicsElement.Get();
    PhysicsPrimitiveElement* upper = s.Upper()->physicsElement.Get();
    const uint32_t knob = static_cast<uint32_t>(s.Lower()->knobVolumes[0].volumes[0].shapes[0]);
    const uint32_t upperKnob = static_cast<uint32_t>(s.Upper()->knobVolumes[0].volumes[0].shapes[0]);
    MoveTogetherPhysicsCollisionCallback callback;
    EXPECT_TRUE(callback.OnContact(lower, knob, upper, 0));
    // The same contact with its sides swapped: the knob must be recognised on either side.
    EXPECT_TRUE(callback.OnContact(upper, 0, lower, knob));
    EXPECT_FALSE(callback.OnContact(lower, 0, upper, 0));
    // Both shapes are knobs here, and a knob meeting another knob is not excused.
    EXPECT_FALSE(callback.OnContact(lower, knob, upper, upperKnob));
    // Half a cell off, the knob joins nothing there.
    RefPointer<Brick> shifted =
        s.NewBrick(s.plate.Get(), Matrix3D::Translation(Vector3(0.2f, SyntheticPrimitive::kBrickHeight, 0)));
    // The shifted plate is built but never inserted; the callback judges the contact by where the
    // elements stand.
    EXPECT_FALSE(
        callback.OnContact(lower, knob, StructureScene::ElementOf(shifted)->physicsElement.Get(), 0));
}

// Another scene's content placed with one transform: its elements searched where they would stand, and the
// whole tested against this scene's bodies.
TEST(SceneSearch, ContentOfAnotherSceneIsTestedWhereItWouldStand)
{
    StructureScene s;
    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    s.InsertAlone(s.NewBrick(cube.Get(), Matrix3D()));
    RefPointer<Scene> content = s.f.NewScene();
    Scene::ConnectionResult result;
    // An unlikely transform as a marker: content without elements is refused before the result is
    // touched, whereas a real collision resets it to identity.
    result.Reset(Matrix3D::Translation(Vector3(7, 7, 7)));
    EXPECT_FALSE(s.scene->CanInsertScene(content.Get(), Matrix3D(), result));
    EXPECT_TRUE(result.transformation == Matrix3D::Translation(Vector3(7, 7, 7)));
    RefPointer<Brick> held = s.f.NewBrick(cube.Get());
    // The stored transform and the one handed to the insertion below are kept equal, so the
    // element stands at y = 1 in its own scene.
    held->parts[0]->primitiveElements[0]->transform = Matrix3D::Translation(Vector3(0, 1, 0));
    Scene::ConnectionResult placed;
    placed.Reset(Matrix3D::Translation(Vector3(0, 1, 0)));
    content->InsertPrimitiveElement(StructureScene::ElementOf(held), placed);
    // One unit down it sits inside the standing cube; one unit up it is clear.
    EXPECT_FALSE(s.scene->CanInsertScene(content.Get(), Matrix3D::Translation(Vector3(0, -1, 0)), result));
    EXPECT_TRUE(result.transformation.IsIdentity());
    EXPECT_TRUE(s.scene->CanInsertScene(content.Get(), Matrix3D::Translation(Vector3(0, 1, 0)), result));
    // The result holds the transform given for the whole content, y = 1, and not the element's
    // final place at y = 2.
    EXPECT_TRUE(result.transformation == Matrix3D::Translation(Vector3(0, 1, 0)));
    // These cubes were given no scripted fields, and a placement that connects to nothing is still
    // allowed.
    EXPECT_TRUE(result.connections.empty());
}

} // namespace
} // namespace BRIK::SceneTest
