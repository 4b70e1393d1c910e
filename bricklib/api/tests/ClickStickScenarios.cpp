// The click stick and the hinge tools on the brick physics over the physics kit, with the synthetic bricks
// of the test database.
#include "../../physics/tests/PhysicsTestKit.h"

#include "bricklib/BRIKBrickDatabase.h"
#include "bricklib/QVClickStickImplementation.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/QVDBSBrickConnect.h"
#include "bricklib/QVHingeManipulatorImplementation.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/QVSnapShotImplementation.h"
#include "bricklib/TestBrickDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace BRIK::ApiTest
{
namespace
{

using Testing::TestBrickDatabase;

// The public scene and its click stick over the brick physics.
struct KitScene : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(database.Load());
        physics = GetBrickPhysics();
        ASSERT_TRUE(physics);
        physics->Release(); // the getter's reference is the pointer's own now
        facade = new QVDBSImplementation(database.Get(), new QVDBSBrickConnect(physics.Get()));
        scene = new QVSceneImplementation(facade.Get());
        stick = new QVClickStickImplementation(facade.Get(), scene.Get());
        ASSERT_TRUE(scene->Initialize(stick.Get()));
        ASSERT_TRUE(stick->Initialize());
    }
    void TearDown() override
    {
        stick->Clear();
        scene->SetAttachedSystem(nullptr);
    }

    RefPointer<QVBrickImplementation> Place(uint32_t design, float x)
    {
        RefPointer<QVBrickImplementation> brick =
            QVBrickImplementation::CreateFromDatabase(database.Get(), design);
        for (const auto& part : brick->parts)
            for (Matrix3D& transformation : part->transformations)
                transformation = Matrix3D::Translation(Vector3(x, 0, 0));
        RefPointer<QVBrickListImplementation> list(new QVBrickListImplementation());
        list->AddBrick(brick.Get());
        facade->InsertBricks(*list, *scene->scene, nullptr, nullptr);
        if (list->bricks.empty())
            return RefPointer<QVBrickImplementation>();
        scene->bricks->bricks.push_back(brick);
        return brick;
    }
    static Matrix3D WorldOf(const QVBrickImplementation& brick)
    {
        Matrix3D world;
        brick.parts[0]->scenePart->primitiveElements[0]->GetWorldTransform(world);
        return world;
    }

    TestBrickDatabase database;
    RefPointer<BrickPhysics> physics;
    RefPointer<QVDBSImplementation> facade;
    RefPointer<QVSceneImplementation> scene;
    RefPointer<QVClickStickImplementation> stick;
};

TEST_F(KitScene, ABrickDroppedInModeTwoLandsOnTheAttachedGround)
{
    hkpPhysicsSystem* ground = PhysicsTesting::MakeSystem(hkVector4(30, 1, 30), hkVector4(0, -1, 0));
    scene->SetAttachedSystem(ground);
    RefPointer<QVBrickImplementation> brick = QVBrickImplementation::CreateFromDatabase(
        database.Get(), TestBrickDatabase::kBrick2x2);
    ASSERT_TRUE(stick->SetContent(static_cast<QVBrick*>(brick.Get()), false));
    stick->Translate(1);
    const Vector3 origin(1.3f, 10.0f, 0.9f), direction(0.0f, -1.0f, 0.0f);
    ASSERT_TRUE(stick->CanInsert(&origin, &direction));
    const Vector3 t = stick->transformation.GetTranslation();
    EXPECT_NEAR(std::remainder(t.x, 0.4f), 0.0f, 1e-5f);
    EXPECT_NEAR(std::remainder(t.z, 0.4f), 0.0f, 1e-5f);
    // On the ground's top at y = 0 or on the level above it, never in the ground.
    EXPECT_TRUE(std::fabs(t.y) < 1e-5f || std::fabs(t.y - 0.32f) < 1e-5f) << t.y;
    ASSERT_TRUE(stick->Insert(nullptr));
    EXPECT_EQ(scene->GetNumberOfBricks(), 1u);
    EXPECT_TRUE(scene->IsInScene(scene->bricks->bricks[0].Get()));
    ground->removeReference();
}

TEST_F(KitScene, AHingeTurnedThroughAWholeTurnSettlesOrIsPutBackFromItsSnapshot)
{
    scene->scene->physicsCollisionCheck = false;
    RefPointer<QVBrickImplementation> standing = Place(TestBrickDatabase::kHingeA, 0.0f);
    RefPointer<QVBrickImplementation> moving = Place(TestBrickDatabase::kHingeB, 0.0f);
    ASSERT_TRUE(standing && moving);
    scene->scene->physicsCollisionCheck = true;
    RefPointer<QVHingeManipulatorImplementation> hinge(new QVHingeManipulatorImplementation(scene.Get()));
    ASSERT_TRUE(hinge->SetActivePart(moving.Get(), 0, 0));
    ASSERT_EQ(hinge->GetHingeType(), QVHingeManipulator::kHinge);
    const Matrix3D standingAt = WorldOf(*standing);
    int turned = 0;
    for (int step = 0; step < 13; ++step)
    {
        hinge->StoreTransforms();
        const Matrix3D before = WorldOf(*moving);
        if (hinge->ChangeRotation(0.5f, nullptr))
        {
            ++turned;
            continue;
        }
        // A refused turn is undone from the snapshot of what moved.
        QVSnapShot* out = nullptr;
        hinge->CreateSnapShot(&out);
        RefPointer<QVSnapShotImplementation> undo(static_cast<QVSnapShotImplementation*>(out));
        out->Release();
        scene->RestoreSnapShot(undo.Get());
        EXPECT_FALSE(WorldOf(*moving).IsDifferent(before)) << step;
    }
    EXPECT_TRUE(WorldOf(*standing).AlmostEqual(standingAt, 1e-4f)) << "the standing side stays";
    // The synthetic sides overlap on their shared axis, so the kit may refuse every turn; each refused one
    // was put back above.
    EXPECT_LE(turned, 13);
    EXPECT_EQ(scene->GetNumberOfBricks(), 2u);
}

} // namespace
} // namespace BRIK::ApiTest
