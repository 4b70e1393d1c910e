/*
 * Checks that clearing or destroying a scene takes its structure apart completely and leaves the
 * elements usable. ConnectedScene builds the hierarchy by hand, from hinged element through rigid
 * and primitive rigid element down to the element, adds a body for each brick and then connects
 * the two. The tests compare poses, links and knobs before and after Clear, count what an observer
 * is told, and use the physics object's live count to show that nothing is left over. That physics
 * object has to outlive the scene for the last check.
 */
#include "SceneTestSupport.h"

#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveConnectionInfo.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"
#include "bricklib/TestPhysicsRigidElement.h"
#include "bricklib/TestPhysicsScene.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

// A scene holding two bricks, each element alone in its primitive rigid, rigid and hinged element with a
// body in the physics scene, the upper plate's tubes engaged on the lower brick's knobs.
struct ConnectedScene
{
    ConnectedScene()
    {
        scene = f.NewScene();
        brickShape = SyntheticPrimitive::Brick(1, 2, 2).Build();
        plateShape = SyntheticPrimitive::Plate(2, 2, 2).Build();
        // Neither brick stands at the origin, so a pose that Clear fails to carry over to the
        // element cannot pass as the identity.
        lower = Place(brickShape.Get(), Matrix3D::Translation(Vector3(1, 0, 2)));
        upper =
            Place(plateShape.Get(), Matrix3D::Translation(Vector3(1, SyntheticPrimitive::kBrickHeight, 2)));

        PrimitiveConnectionInfo info;
        info.elementA = upper.Get();
        info.elementB = lower.Get();
        info.fieldA = upper->connectionFields[1].Get();
        info.fieldB = lower->connectionFields[0].Get();
        Matrix3D worldA, worldB;
        upper->GetWorldTransform(worldA);
        lower->GetWorldTransform(worldB);
        // The return value is not needed: what matters are the cell pairs, and the first test
        // confirms them through the number of engaged knobs.
        info.fieldA->TestConnection(worldA * info.fieldA->GetTransformation(), *info.fieldB,
                                    worldB * info.fieldB->GetTransformation(), &info.pairs);
        PrimitiveConnection* connection = nullptr;
        upper->ConnectTo(info, lower.Get(), connection);
        // Each engaged knob switches off one solid of the lower brick, so the count of excluded
        // solids is the count of engaged knobs.
        engagedKnobs = static_cast<uint32_t>(SceneFixture::Shape(*lower).ExcludedSolids().size());
    }

    // The element of the shape's first part at the world transform, in a structure of its own.
    RefPointer<PrimitiveElement> Place(Primitive* shape, const Matrix3D& world)
    {
        RefPointer<Brick> brick = f.NewBrick(shape);
        scene->bricks.push_back(brick);
        RefPointer<PrimitiveElement> element = brick->parts[0]->primitiveElements[0];
        scene->primitiveElements.push_back(element);
        RefPointer<HingedElement> hinged(new HingedElement());
        hinged->scene = scene.Get();
        RefPointer<RigidElement> rigid(new RigidElement());
        rigid->body = f.physics->CreateRigidElement();
        // The body comes with a creation reference and the assignment above added another. Without
        // this release the body would outlive the scene and the live object count would not reach
        // zero.
        rigid->body->Release();
        scene->physicsScene->AddRigidElement(rigid->body.Get(), world);
        RefPointer<PrimitiveRigidElement> primitiveRigid(new PrimitiveRigidElement(Matrix3D()));
        primitiveRigid->rigidElement = rigid.Get();
        // The pose now lives in the body alone. A transform left on the element would be applied a
        // second time when its world transform is worked out.
        element->transform = Matrix3D();
        // Links run both ways at each level: the parent's list holds the child, and the child
        // points to its parent. GetScene needs the upward links to reach hinged->scene.
        element->primitiveRigidElement = primitiveRigid.Get();
        primitiveRigid->primitiveElements.push_back(element);
        rigid->body->AddPrimitiveElement(element->physicsElement.Get(), Matrix3D());
        rigid->primitiveRigidElements.push_back(primitiveRigid);
        rigid->hingedElement = hinged.Get();
        hinged->rigidElements.push_back(rigid);
        scene->hingedElements.push_back(hinged);
        return element;
    }

    Testing::TestPhysicsScene& Physics()
    {
        // An unchecked cast that relies on the fixture creating its scenes on the test physics.
        return *static_cast<Testing::TestPhysicsScene*>(scene->physicsScene.Get());
    }

    // Declared first so that it is destroyed last, after the scene and the elements that use its
    // physics.
    SceneFixture f;
    RefPointer<Scene> scene;
    RefPointer<Primitive> brickShape, plateShape;
    RefPointer<PrimitiveElement> lower, upper;
    uint32_t engagedKnobs = 0;
};

TEST(SceneClear, ElementsKeepTheirWorldTransformsAndLoseTheStructure)
{
    ConnectedScene c;
    ASSERT_EQ(c.upper->connections.size(), 1u);
    // The 2 by 2 plate lies exactly over the 2 by 2 brick, so all four knobs are engaged.
    ASSERT_EQ(c.engagedKnobs, 4u);
    EXPECT_TRUE(c.upper->IsInSameRigidElement(*c.upper));
    EXPECT_FALSE(c.upper->IsInSameRigidElement(*c.lower));
    EXPECT_EQ(c.lower->GetScene(), c.scene.Get());
    EXPECT_EQ(c.Physics().bodies.size(), 2u);

    c.scene->Clear();
    for (const RefPointer<PrimitiveElement>& element : {c.lower, c.upper})
    {
        EXPECT_TRUE(element->connections.empty());
        EXPECT_EQ(element->primitiveRigidElement, nullptr);
        EXPECT_EQ(element->GetScene(), nullptr);
        EXPECT_TRUE(SceneFixture::Shape(*element).ExcludedSolids().empty());
    }
    // Before Clear this transform was the identity and the body held the pose. Clear has to write
    // the world pose into the element before the body goes.
    EXPECT_TRUE(c.upper->transform.AlmostEqual(
        Matrix3D::Translation(Vector3(1, SyntheticPrimitive::kBrickHeight, 2)), 1e-6f));
    EXPECT_TRUE(c.Physics().bodies.empty());
    EXPECT_TRUE(c.scene->hingedElements.empty() && c.scene->bricks.empty() &&
                c.scene->primitiveElements.empty());
    // The knobs are free again: the plate engages the same knobs once more.
    const auto* knobs = static_cast<const ConnectionFieldPlanar*>(c.lower->connectionFields[0].Get());
    // The primitive's own field is the reference, because engaging acts on the element's clone and
    // leaves the original untouched.
    EXPECT_EQ(knobs->GetFreePointCount(),
              static_cast<const ConnectionFieldPlanar*>(c.brickShape->bones[0].connectionFields[0].Get())
                  ->GetFreePointCount());
}

TEST(SceneClear, InsideAnOpenBatchTheReportWaitsForItsEnd)
{
    ConnectedScene c;
    struct Counter : SceneObserver
    {
        void OnSceneChanged() override { ++changes; }
        void OnRigidElementsChanged(const RigidElementList&, const RigidElementList&,
                                    const RigidElementList& removed) override
        {
            // Adds up over all reports, so the total holds even if removals are spread over
            // several calls.
            removedCount += static_cast<int>(removed.size());
        }
        int changes = 0;
        int removedCount = 0;
    };
    RefPointer<Counter> counter(new Counter());
    // Attached after the scene is built, so the counts start from zero with the batch below.
    counter->SetSubject(c.scene.Get());
    // While the batch is open, Clear does its work but the observer hears nothing; EndUpdate then
    // sends a single change report.
    c.scene->BeginUpdate();
    c.scene->Clear();
    EXPECT_EQ(counter->changes, 0);
    c.scene->EndUpdate();
    EXPECT_EQ(counter->changes, 1);
    // One rigid element for each of the two bricks.
    EXPECT_EQ(counter->removedCount, 2);
    // Detaches the observer while both it and the scene still exist.
    counter->SetSubject(nullptr);
}

TEST(SceneClear, EverythingIsFreedWithTheScene)
{
    Testing::TestBrickPhysics* physics = nullptr;
    RefPointer<Testing::TestBrickPhysics> keep;
    {
        ConnectedScene c;
        // Keeps the physics alive past the block, so its live objects can be counted after the
        // scene and fixture are gone.
        keep = c.f.physics;
        physics = keep.Get();
        // Drops the test's own references, leaving the elements to the scene. They must then be
        // freed by its destruction, without a call to Clear.
        c.lower = nullptr;
        c.upper = nullptr;
    }
    EXPECT_EQ(physics->LiveObjects(), 0);
}

// A wall of 60 bricks in running bond holds all its elements in one primitive rigid element; clearing the
// scene and letting the bricks go releases every element, field and body of it.
TEST(SceneClear, AWallHeldInOnePrimitiveRigidElementIsReleasedWhole)
{
    Testing::TestBrickPhysics* physics = nullptr;
    RefPointer<Testing::TestBrickPhysics> keep;
    {
        SceneFixture f;
        keep = f.physics;
        physics = keep.Get();
        RefPointer<Scene> scene = f.NewScene();
        static_cast<Testing::TestPhysicsScene*>(scene->physicsScene.Get())->detectOverlaps = false;
        const RefPointer<Primitive> shape = SyntheticPrimitive::Brick(1, 4, 2).Build();
        BasicArray<RefPointer<Brick>> bricks;
        for (int i = 0; i < 60; ++i)
        {
            const int row = i / 10;
            // A brick four studs long measures 3.2, and odd rows are shifted by half of that.
            // Brick 13, for example, is in row 1 at x = 3 * 3.2 + 1.6 = 11.2. The shift makes
            // bricks bridge the joints below, which ties the wall into one piece.
            const float x = 3.2f * static_cast<float>(i % 10) + ((row % 2) ? 1.6f : 0.0f);
            RefPointer<Brick> brick = f.NewBrick(shape.Get());
            // Set before InsertBricks, which works out the connections from these poses.
            brick->parts[0]->primitiveElements[0]->transform =
                Matrix3D::Translation(Vector3(x, SyntheticPrimitive::kBrickHeight * static_cast<float>(row), 0));
            bricks.push_back(brick);
        }
        BasicArray<RefPointer<Brick>> rejected;
        scene->InsertBricks(bricks, rejected, nullptr, true);
        ASSERT_TRUE(rejected.empty());
        PrimitiveRigidElement* held = bricks[0]->parts[0]->primitiveElements[0]->primitiveRigidElement;
        ASSERT_NE(held, nullptr);
        // Checking the first brick's primitive rigid element is enough: if it holds as many
        // elements as there are bricks, the wall was not split. The pointer is not used after
        // Clear.
        EXPECT_EQ(held->primitiveElements.size(), bricks.size());
        scene->Clear();
        // The bricks array still holds the bricks, so their elements can be inspected after the
        // scene has let them go.
        for (const RefPointer<Brick>& brick : bricks)
            EXPECT_EQ(brick->parts[0]->primitiveElements[0]->primitiveRigidElement, nullptr);
        bricks.clear();
    }
    EXPECT_EQ(physics->LiveObjects(), 0);
}

} // namespace
} // namespace BRIK::SceneTest
