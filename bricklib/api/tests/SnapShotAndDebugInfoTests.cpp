/*
 * Tests who keeps what alive in snapshots and debug views. A snapshot records the scene's element
 * transforms and holds a reference to each element, so the tests count references while snapshots,
 * bricks and elements go away in a chosen order. The debug view wraps a physics source, passes its
 * geometry through and gives up its reference when it is released.
 */
#include "ApiTestSupport.h"

#include "bricklib/QVSceneDebugInfoImplementation.h"
#include "bricklib/QVSnapShotImplementation.h"

namespace BRIK::ApiTest
{
namespace
{

using SnapShots = ApiFixture;

TEST_F(SnapShots, ReleasingASnapShotLeavesTheElements)
{
    RefPointer<QVBrickImplementation> brick = Placed(TestBrickDatabase::kBrick1x1, 4.0f);
    Scene::ElementTransforms transforms;
    scene->GetElementTransforms(transforms);
    RefPointer<QVSnapShotImplementation> snapshot(new QVSnapShotImplementation());
    snapshot->Record(transforms);
    ASSERT_EQ(snapshot->entries.size(), 1u);
    // Keeps the element reachable once the snapshot is gone. This reference is part of the count
    // taken below, so exactly one, the snapshot's, must disappear.
    RefPointer<PrimitiveElement> element = snapshot->entries[0].first;
    EXPECT_EQ(element.Get(), ScenePart(*brick)->primitiveElements[0].Get());
    const int32_t held = element->GetReferenceCount();
    snapshot = nullptr;
    EXPECT_EQ(element->GetReferenceCount(), held - 1);
    // Releasing a snapshot gives up a reference and does nothing to the scene: the element is
    // still in it.
    EXPECT_EQ(element->GetScene(), scene.Get());
    EXPECT_EQ(scene->primitiveElements.size(), 1u);
}

// Build mode keeps snapshots on its undo list after the bricks they name are removed and released.
TEST_F(SnapShots, AnElementNamedByASnapShotOutlivesItsBricksRelease)
{
    RefPointer<QVBrickImplementation> gone = Placed(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> kept = Placed(TestBrickDatabase::kBrick1x1, 10.0f);
    Scene::ElementTransforms transforms;
    scene->GetElementTransforms(transforms);
    RefPointer<QVSnapShotImplementation> snapshot(new QVSnapShotImplementation());
    snapshot->Record(transforms);
    // Plain pointers on purpose: a counted one would add a reference and spoil the count of 1
    // expected below.
    PrimitiveElement* goneElement = ScenePart(*gone)->primitiveElements[0].Get();
    PrimitiveElement* keptElement = ScenePart(*kept)->primitiveElements[0].Get();

    scene->RemoveBrick(gone->sceneBrick.Get());
    // Both steps are needed. The removal ends the scene's hold and this release ends that of the
    // brick, leaving the snapshot as the only holder.
    gone = nullptr;
    ASSERT_EQ(snapshot->entries.size(), 2u);
    for (const QVSnapShotImplementation::Entry& entry : snapshot->entries)
        if (entry.first.Get() == goneElement)
        {
            EXPECT_EQ(entry.first->GetReferenceCount(), 1);
            EXPECT_EQ(entry.first->GetScene(), nullptr);
            Matrix3D world;
            // The element still answers with its last pose although it has neither scene nor
            // brick; it was placed at the origin.
            entry.first->GetWorldTransform(world);
            EXPECT_EQ(world, Matrix3D::Translation(Vector3(0.0f, 0.0f, 0.0f)));
        }
    Scene::ElementTransforms restorable;
    // Filters the entries by scene: of the 2 recorded, only the element of kept is still in it and
    // can be restored.
    snapshot->GetTransformsIn(scene.Get(), restorable);
    ASSERT_EQ(restorable.size(), 1u);
    EXPECT_EQ(restorable[0].first, keptElement);
    EXPECT_TRUE(scene->RestoreTransforms(restorable));
}

TEST(SceneDebugInfos, AViewOverEmptyGeometryAnswersZeroCountsAndReleasesItsSource)
{
    auto* source = new ScenePhysicsSceneDebugInfo();
    source->AddRef(); // this test's own, to watch the view's release
    RefPointer<QVSceneDebugInfoImplementation> view(new QVSceneDebugInfoImplementation(source));
    // The source starts with one reference and the test adds a second. The view takes over the
    // first without adding its own, so the count stays at 2 and falls to 1 when the view goes.
    EXPECT_EQ(source->referenceCount, 2);
    EXPECT_EQ(view->GetNumberOfPoints(), 0);
    EXPECT_EQ(view->GetNumberOfLines(), 0);
    EXPECT_EQ(view->GetNumberOfTriangles(), 0);
    view = nullptr;
    EXPECT_EQ(source->referenceCount, 1);
    // Gives up the test's own reference, the last one left.
    source->Release();
}

TEST_F(SnapShots, ADebugViewForwardsTheScenesGeometry)
{
    Placed(TestBrickDatabase::kBrick2x2, 0.0f);
    ScenePhysicsSceneDebugInfo* source = scene->CreatePhysicsDebugInfo();
    ASSERT_TRUE(source);
    // Makes sure that there is geometry to forward; with an empty source the comparisons below
    // would hold trivially.
    ASSERT_GT(source->GetNumberOfLines(), 0);
    // The view takes over the source's reference, so the test does not release it and may use the
    // pointer only while the view lives.
    RefPointer<QVSceneDebugInfoImplementation> view(new QVSceneDebugInfoImplementation(source));
    EXPECT_EQ(view->GetNumberOfLines(), source->GetNumberOfLines());
    EXPECT_EQ(view->GetLines(), source->GetLines());
    EXPECT_EQ(view->GetPoints(), source->GetPoints());
    EXPECT_EQ(view->GetNumberOfTriangles(), source->GetNumberOfTriangles());
}

} // namespace
} // namespace BRIK::ApiTest
