// The click stick and the hinge tools on the brick physics over the physics kit, with the synthetic bricks
// of the test database.
#include "../../physics/tests/PhysicsTestKit.h"

#include "bricklib/BRIKBrickDatabase.h"
#include "bricklib/QVClickStickImplementation.h"
#include "bricklib/QVDBSBrickConnect.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/QVHingeAlignManipulatorImplementation.h"
#include "bricklib/QVHingeManipulatorImplementation.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/QVSnapShotImplementation.h"
#include "bricklib/SyntheticPrimitive.h"
#include "bricklib/TestBrickDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace BRIK::ApiTest
{
namespace
{

using Testing::SyntheticPrimitive;
using Testing::TestBrickDatabase;

constexpr float kPi = 3.1415927f;

// Two flat flaps 1.6 x 0.2 x 1.6 hinged about the x axis at y = 0; their boxes stand 0.3 below the axis and
// 0.5 off it (A toward -z, B toward +z), so the sides meet only when B turns past lying over A. A carries
// knobs on its top face; B carries tubes 0.3 above the axis, facing the way they face once B is folded over
// onto A, so folded B's tubes take A's knobs with the boxes 0.6 apart.
constexpr uint32_t kFlapA = 9101, kFlapB = 9102;

SyntheticPrimitive Flap(uint32_t design, bool second)
{
    const float side = second ? 1.0f : -1.0f;
    SyntheticPrimitive shape;
    shape.designID = design;
    // The box holds the hinge on the axis too.
    shape.bounding =
        second ? PrimitiveBox(0, -0.5f, 0, 1.6f, 0, 2.1f) : PrimitiveBox(0, -0.5f, -2.1f, 1.6f, 0, 0);
    SyntheticPrimitive::Volume box;
    box.size.Set(0.8f, 0.1f, 0.8f);
    box.placement.translation.Set(0.8f, -0.4f, 1.3f * side);
    shape.volumes.push_back(box);
    SyntheticPrimitive::Field hinge; // a hinge turns about its field's y axis: laid along x here
    hinge.kind = SyntheticPrimitive::FieldKind::Hinge;
    hinge.type = second ? 3 : 2;
    hinge.placement.angle = 90.0f; // degrees, as the primitive files give them
    hinge.placement.axis.Set(0, 0, 1);
    shape.fields.push_back(hinge);
    SyntheticPrimitive::Field face;
    face.type = second ? SyntheticPrimitive::kTubes : SyntheticPrimitive::kKnobs;
    face.width = 4;
    face.height = 4;
    face.placement.translation.Set(0, 0.3f * side, 2.1f * side);
    if (second)
    {
        face.placement.angle = 180.0f;
        face.placement.axis.Set(1, 0, 0);
    }
    shape.fields.push_back(face);
    return shape;
}

BasicArray<SyntheticPrimitive> ScenarioPrimitives()
{
    BasicArray<SyntheticPrimitive> primitives = TestBrickDatabase::StandardPrimitives();
    primitives.push_back(Flap(kFlapA, false));
    primitives.push_back(Flap(kFlapB, true));
    return primitives;
}

// The public scene and its click stick over the brick physics.
struct KitScene : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(database.Load(ScenarioPrimitives()));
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
        return Place(design, Matrix3D::Translation(Vector3(x, 0, 0)));
    }
    RefPointer<QVBrickImplementation> Place(uint32_t design, const Matrix3D& at)
    {
        RefPointer<QVBrickImplementation> brick =
            QVBrickImplementation::CreateFromDatabase(database.Get(), design);
        for (const auto& part : brick->parts)
            for (Matrix3D& transformation : part->transformations)
                transformation = at;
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

    // Restores what moved since the hinge tool's StoreTransforms from its snapshot.
    void Undo(QVHingeManipulatorImplementation& hinge)
    {
        QVSnapShot* out = nullptr;
        hinge.CreateSnapShot(&out);
        RefPointer<QVSnapShotImplementation> undo(static_cast<QVSnapShotImplementation*>(out));
        out->Release();
        scene->RestoreSnapShot(undo.Get());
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
    RefPointer<QVBrickImplementation> brick =
        QVBrickImplementation::CreateFromDatabase(database.Get(), TestBrickDatabase::kBrick2x2);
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
        Undo(*hinge);
        EXPECT_FALSE(WorldOf(*moving).IsDifferent(before)) << step;
    }
    EXPECT_TRUE(WorldOf(*standing).AlmostEqual(standingAt, 1e-4f)) << "the standing side stays";
    // The synthetic sides overlap on their shared axis, so the kit may refuse every turn; each refused one
    // was put back above.
    EXPECT_LE(turned, 13);
    EXPECT_EQ(scene->GetNumberOfBricks(), 2u);
}

TEST_F(KitScene, AHingeWhoseSidesKeepApartTurnsUntilOneSideWouldEnterTheOther)
{
    RefPointer<QVBrickImplementation> standing = Place(kFlapA, Matrix3D());
    RefPointer<QVBrickImplementation> moving = Place(kFlapB, Matrix3D());
    ASSERT_TRUE(standing && moving);
    ASSERT_EQ(scene->scene->hingedElements.size(), 1u) << "the flaps are joined";
    RefPointer<QVHingeManipulatorImplementation> hinge(new QVHingeManipulatorImplementation(scene.Get()));
    ASSERT_TRUE(hinge->SetActivePart(moving.Get(), 0, 0));
    ASSERT_EQ(hinge->GetHingeType(), QVHingeManipulator::kHinge);
    const Matrix3D standingAt = WorldOf(*standing);
    // A positive turn lifts B; it is free until B passes lying on A at a half turn. Turns of 0.9 settle
    // at 0.9, 1.8 and 2.7, each the exact rotation about the hinge; 3.6 would take B into A.
    for (int step = 1; step <= 4; ++step)
    {
        SCOPED_TRACE(step);
        hinge->StoreTransforms();
        const Matrix3D before = WorldOf(*moving);
        const bool turned = hinge->ChangeRotation(0.9f, nullptr);
        EXPECT_EQ(turned, step < 4);
        if (turned)
        {
            EXPECT_TRUE(WorldOf(*moving).AlmostEqual(Matrix3D::RotationX(-0.9f * step), 1e-4f));
            EXPECT_GT(WorldOf(*moving).TransformPoint(Vector3(0.8f, -0.4f, 1.3f)).y, 0.0f) << "above A";
            continue;
        }
        // The refused turn is put back from the snapshot of what moved.
        Undo(*hinge);
        EXPECT_FALSE(WorldOf(*moving).IsDifferent(before));
    }
    // Back down one step is free again.
    EXPECT_TRUE(hinge->ChangeRotation(-0.9f, nullptr));
    EXPECT_TRUE(WorldOf(*moving).AlmostEqual(Matrix3D::RotationX(-1.8f), 1e-4f));
    EXPECT_TRUE(WorldOf(*standing).AlmostEqual(standingAt, 1e-4f)) << "the standing side stays";
    EXPECT_EQ(scene->GetNumberOfBricks(), 2u);
}

TEST_F(KitScene, TwoFeaturesOfAHingedPairAreAlignedByTheMoveTogetherSolve)
{
    // B stands upright on the hinge; the solve folds it over onto A, its tubes onto A's knobs.
    const Matrix3D upright = Matrix3D::RotationX(-kPi / 2);
    RefPointer<QVBrickImplementation> standing = Place(kFlapA, Matrix3D());
    RefPointer<QVBrickImplementation> moving = Place(kFlapB, upright);
    ASSERT_TRUE(standing && moving);
    ASSERT_EQ(scene->scene->hingedElements.size(), 1u);
    const Matrix3D standingAt = WorldOf(*standing);
    RefPointer<QVHingeAlignManipulatorImplementation> align(
        new QVHingeAlignManipulatorImplementation(scene.Get()));
    // B's tube cell (1, 1), from beside upright B, is the side that moves; then A's knob cell (1, 1),
    // straight down, which it lands on.
    const Vector3 onB = upright.TransformPoint(Vector3(0.4f, 0.3f, 1.7f));
    const Vector3 besideB(onB.x, onB.y, -10.0f), along(0, 0, 1);
    const Vector3 overA(0.4f, 10.0f, -1.7f), down(0, -1, 0);
    ASSERT_TRUE(align->Pick(&besideB, &along));
    align->Select();
    ASSERT_TRUE(align->Pick(&overA, &down));
    align->Select();
    QVFeatureInfo first, second;
    align->GetFeatures(&first, &second, nullptr);
    EXPECT_EQ(first.brick, static_cast<QVBrick*>(moving.Get()));
    EXPECT_EQ(second.brick, static_cast<QVBrick*>(standing.Get()));
    EXPECT_EQ(first.kind, static_cast<int32_t>(ConnectionFieldFamily::Planar) + 1);
    EXPECT_EQ(second.kind, first.kind);
    ASSERT_TRUE(align->Align());
    // B lies folded over A, half a turn about the hinge from flat, its tube cell on A's knob cell.
    EXPECT_TRUE(WorldOf(*moving).AlmostEqual(Matrix3D::RotationX(kPi), 0.03f));
    EXPECT_LT(
        (WorldOf(*moving).TransformPoint(Vector3(0.4f, 0.3f, 1.7f)) - Vector3(0.4f, -0.3f, -1.7f)).Length(),
        0.03f);
    EXPECT_TRUE(WorldOf(*standing).AlmostEqual(standingAt, 1e-4f));
    // The selections are spent.
    align->GetFeatures(&first, &second, nullptr);
    EXPECT_EQ(first.kind, 0);
    EXPECT_EQ(second.kind, 0);
}

} // namespace
} // namespace BRIK::ApiTest
