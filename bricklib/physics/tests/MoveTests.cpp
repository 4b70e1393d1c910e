#include "PhysicsTestKit.h"

#include "bricklib/HavokMoveTogetherHinge.h"
#include "bricklib/HavokPhysicsBallConnection.h"
#include "bricklib/HavokPhysicsHingeConnection.h"
#include "bricklib/HavokPhysicsPlacedGeometry.h"
#include "bricklib/PhysicsGeometryIdentifier.h"

#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace BRIK;
using namespace BRIK::PhysicsTesting;

namespace
{

// Bars in the xy plane joined by hinges about z at their corner points: each bar ends 0.4 short of its
// joints, so that no two bars touch as the joints turn.
struct Linkage
{
    // A bar from one joint point to another (the two points in the scene).
    HavokPhysicsRigidElement* Bar(const Vector3& from, const Vector3& to)
    {
        const Vector3 middle = (from + to) * 0.5f;
        const float length = (to - from).Length();
        const bool alongX = std::fabs(to.x - from.x) > std::fabs(to.y - from.y);
        const Vector3 half =
            alongX ? Vector3(length * 0.5f - 0.4f, 0.2f, 0.4f) : Vector3(0.2f, length * 0.5f - 0.4f, 0.4f);
        return world.BoxBrick(half, middle);
    }
    // A hinge about z through the scene point, perpendiculars along x; B's axis may point the other way.
    PhysicsHingeConnection* Hinge(HavokPhysicsRigidElement* a, HavokPhysicsRigidElement* b, const Vector3& at,
                                  const Vector3& axisB = kZ)
    {
        const Vector3 pivotA = at - a->GetStoredTransform().GetTranslation();
        const Vector3 pivotB = at - b->GetStoredTransform().GetTranslation();
        world.scene->BeginUpdate();
        hinges.emplace_back(
            world.factory->CreateHingeConnection(a, &kZ, &kX, &pivotA, b, &axisB, &kX, &pivotB));
        world.scene->EndUpdate();
        return hinges.back().get();
    }
    bool AllJoined()
    {
        for (const Held<PhysicsHingeConnection>& hinge : hinges)
        {
            if (dynamic_cast<BaseBrickPhysicsConnectionHelper*>(hinge.get())->CheckJoined() != 0)
                return false;
        }
        return true;
    }
    std::vector<Matrix3D> Transforms() const
    {
        std::vector<Matrix3D> out;
        for (const Held<HavokPhysicsRigidElement>& element : world.elements)
            out.push_back(element->GetStoredTransform());
        return out;
    }

    BrickWorld world;
    std::vector<Held<PhysicsHingeConnection>> hinges;
};

void ExpectSameTransforms(const std::vector<Matrix3D>& a, const std::vector<Matrix3D>& b, float tolerance)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].AlmostEqual(b[i], tolerance)) << "element " << i;
}

// A parallelogram of four bars: the ground (0, fixed) from (0, 0) to (2, 0), the left bar (1) up to (0, 2),
// the top (2) across to (2, 2) and the right bar (3) back down.
struct FourBar : Linkage
{
    FourBar()
    {
        ground = Bar(Vector3(0, 0, 0), Vector3(2, 0, 0));
        left = Bar(Vector3(0, 0, 0), Vector3(0, 2, 0));
        top = Bar(Vector3(0, 2, 0), Vector3(2, 2, 0));
        right = Bar(Vector3(2, 2, 0), Vector3(2, 0, 0));
        turned = Hinge(ground, left, Vector3(0, 0, 0));
        Hinge(left, top, Vector3(0, 2, 0));
        Hinge(top, right, Vector3(2, 2, 0));
        Hinge(right, ground, Vector3(2, 0, 0));
    }
    HavokPhysicsRigidElement* ground;
    HavokPhysicsRigidElement* left;
    HavokPhysicsRigidElement* top;
    HavokPhysicsRigidElement* right;
    PhysicsHingeConnection* turned;
};

// The turn of a scene transform about z through a point: its rotation's x column.
float TurnAboutZ(const Matrix3D& m)
{
    return std::atan2(m.m[1], m.m[0]);
}

// A clock that jumps past any budget each time it is read.
class RushingClock : public ManualClock
{
public:
    int64_t ReadCounter() const override
    {
        const int64_t now = ManualClock::ReadCounter();
        const_cast<RushingClock*>(this)->AdvanceSeconds(6.0);
        return now;
    }
};

} // namespace

// Either side turned, with the two hinge axes pointing the same way or opposite ways (a joined hinge either).
TEST(DirectRotation, TurnsTheSideAndWhatItCarriesByTheExactRigidMotion)
{
    const struct
    {
        bool first;
        bool opposite;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto [first, opposite] : cases)
    {
        SCOPED_TRACE(std::string(first ? "side A" : "side B") + (opposite ? ", opposite axes" : ""));
        Linkage chain;
        HavokPhysicsRigidElement* base = chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0));
        HavokPhysicsRigidElement* arm = chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(1.2f, 0, 0));
        HavokPhysicsRigidElement* hand = chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(2.4f, 0, 0));
        // The turned side is the hinge's first element when first is set: the arm either way.
        const Vector3 axisB = opposite ? Vector3(0, 0, -1) : kZ;
        PhysicsHingeConnection* elbow = first ? chain.Hinge(arm, base, Vector3(0.6f, 0, 0), axisB)
                                              : chain.Hinge(base, arm, Vector3(0.6f, 0, 0), axisB);
        ASSERT_TRUE(chain.AllJoined());
        chain.Hinge(arm, hand, Vector3(1.8f, 0, 0));
        const float before = elbow->GetAngle();
        ASSERT_TRUE(elbow->RotateBy(first, 0.3f));
        // The arm turned about the elbow; the hand went with it as one piece.
        const Matrix3D motion =
            Matrix3D::RotationAboutPivot(kZ, first ? -0.3f : 0.3f, Vector3(), Vector3(0.6f, 0, 0));
        EXPECT_TRUE(arm->GetStoredTransform().AlmostEqual(motion * Matrix3D::Translation(Vector3(1.2f, 0, 0)),
                                                          1e-5f));
        EXPECT_TRUE(hand->GetStoredTransform().AlmostEqual(
            motion * Matrix3D::Translation(Vector3(2.4f, 0, 0)), 1e-5f));
        Matrix3D body;
        hand->GetSimulatedTransform(body);
        EXPECT_TRUE(body.AlmostEqual(hand->GetStoredTransform(), 1e-5f));
        EXPECT_TRUE(base->GetStoredTransform().AlmostEqual(Matrix3D::Identity(), 0.0f));
        // The direct turn goes the way the joint's angle counts, as the simulated one does.
        EXPECT_NEAR(elbow->GetAngle(), before + 0.3f, 1e-4f);
        EXPECT_TRUE(chain.AllJoined());
        EXPECT_EQ(chain.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kDirectRotation);
    }
}

TEST(DirectRotation, ATurnIntoABrickIsUndoneAndFails)
{
    Linkage chain;
    HavokPhysicsRigidElement* base = chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0));
    HavokPhysicsRigidElement* arm = chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(1.2f, 0, 0));
    chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(1.2f, 1.1f, 0));
    PhysicsHingeConnection* elbow = chain.Hinge(base, arm, Vector3(0.6f, 0, 0));
    const std::vector<Matrix3D> start = chain.Transforms();
    // Turned up, the arm's far corner sinks into the brick above it.
    EXPECT_FALSE(elbow->RotateBy(false, 0.3f));
    ExpectSameTransforms(chain.Transforms(), start, 1e-6f);
    // Turned down, nothing is in the way.
    EXPECT_TRUE(elbow->RotateBy(false, -0.3f));
    EXPECT_NEAR(TurnAboutZ(arm->GetStoredTransform()), -0.3f, 1e-5f);
}

TEST(DirectRotation, ABallTurnsTheMovingSideAboutTheGivenAxis)
{
    Linkage chain;
    HavokPhysicsRigidElement* base = chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0));
    // The arm's pivot lies well outside it, so that it swings clear of the base.
    HavokPhysicsRigidElement* arm = chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(1.8f, 0, 0));
    const Vector3 pivotA(0.6f, 0, 0);
    const Vector3 pivotB(-1.2f, 0, 0);
    chain.world.scene->BeginUpdate();
    Held<PhysicsBallConnection> ball(
        chain.world.factory->CreateBallConnection(base, &kY, &kX, &pivotA, arm, &kY, &kX, &pivotB));
    chain.world.scene->EndUpdate();
    EXPECT_FALSE(ball->RotateBy(false, 1.6f, kZ));
    ASSERT_TRUE(ball->RotateBy(false, -1.5f, kZ));
    EXPECT_NEAR(TurnAboutZ(arm->GetStoredTransform()), -1.5f, 1e-5f);
    EXPECT_EQ(dynamic_cast<BaseBrickPhysicsConnectionHelper*>(ball.get())->CheckJoined(), 0);
}

// The moving side turns by the angle about the axis whichever side of the ball it is, as the simulated turn
// moves it.
TEST(DirectRotation, ABallTurnsItsFirstSideByTheAngleToo)
{
    Linkage chain;
    HavokPhysicsRigidElement* base = chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0));
    HavokPhysicsRigidElement* arm = chain.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(1.8f, 0, 0));
    const Vector3 pivotArm(-1.2f, 0, 0);
    const Vector3 pivotBase(0.6f, 0, 0);
    chain.world.scene->BeginUpdate();
    Held<PhysicsBallConnection> ball(
        chain.world.factory->CreateBallConnection(arm, &kY, &kX, &pivotArm, base, &kY, &kX, &pivotBase));
    chain.world.scene->EndUpdate();
    ASSERT_TRUE(ball->RotateBy(true, -1.5f, kZ));
    EXPECT_NEAR(TurnAboutZ(arm->GetStoredTransform()), -1.5f, 1e-5f);
    EXPECT_TRUE(base->GetStoredTransform().AlmostEqual(Matrix3D::Identity(), 0.0f));
    EXPECT_EQ(dynamic_cast<BaseBrickPhysicsConnectionHelper*>(ball.get())->CheckJoined(), 0);
}

TEST(SimulatedRotation, AParallelogramTurnsWithEveryJointJoined)
{
    FourBar linkage;
    const Matrix3D groundBefore = linkage.ground->GetStoredTransform();
    ASSERT_TRUE(linkage.turned->RotateBy(false, 0.3f));
    EXPECT_EQ(linkage.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kSimulatedRotation);
    EXPECT_TRUE(linkage.AllJoined());
    EXPECT_NEAR(linkage.turned->GetAngle(), 0.3f, 0.02f);
    // Both side bars turned alike and the top went along without turning.
    EXPECT_NEAR(TurnAboutZ(linkage.left->GetStoredTransform()), 0.3f, 0.02f);
    EXPECT_NEAR(TurnAboutZ(linkage.right->GetStoredTransform()), 0.3f, 0.02f);
    EXPECT_NEAR(TurnAboutZ(linkage.top->GetStoredTransform()), 0.0f, 0.02f);
    EXPECT_TRUE(linkage.ground->GetStoredTransform().AlmostEqual(groundBefore, 0.0f));
    // The joints it took out are back once the move's set-up ends.
    linkage.world.scene->BeginModify();
    linkage.world.scene->EndModify();
    for (const Held<PhysicsHingeConnection>& hinge : linkage.hinges)
        EXPECT_TRUE(dynamic_cast<BaseBrickPhysicsConnectionHelper*>(hinge.get())->HasConstraint());
    EXPECT_EQ(linkage.world.World()->getConstraints().size(), 4u);
}

TEST(SimulatedRotation, ARigidTriangleRefusesToTurnAndComesBack)
{
    Linkage triangle;
    HavokPhysicsRigidElement* ground = triangle.Bar(Vector3(0, 0, 0), Vector3(2, 0, 0));
    HavokPhysicsRigidElement* left = triangle.Bar(Vector3(0, 0, 0), Vector3(0, 2, 0));
    HavokPhysicsRigidElement* cross = triangle.world.BoxBrick(Vector3(0.2f, 0.2f, 0.4f), Vector3(1, 1, 0));
    PhysicsHingeConnection* turned = triangle.Hinge(ground, left, Vector3(0, 0, 0));
    triangle.Hinge(left, cross, Vector3(0, 2, 0));
    triangle.Hinge(cross, ground, Vector3(2, 0, 0));
    const std::vector<Matrix3D> start = triangle.Transforms();
    EXPECT_FALSE(turned->RotateBy(false, 0.3f));
    ExpectSameTransforms(triangle.Transforms(), start, 1e-5f);
    Matrix3D body;
    left->GetSimulatedTransform(body);
    EXPECT_TRUE(body.AlmostEqual(start[1], 1e-5f));
}

TEST(SimulatedRotation, APassedBudgetRejectsTheTurn)
{
    FourBar linkage;
    RushingClock clock;
    linkage.world.scene->SetClock(&clock);
    const std::vector<Matrix3D> start = linkage.Transforms();
    EXPECT_FALSE(linkage.turned->RotateBy(false, 0.3f));
    ExpectSameTransforms(linkage.Transforms(), start, 1e-5f);
    linkage.world.scene->SetClock(nullptr);
}

namespace
{
// Keeps a body awake at every step, so that a move never settles.
struct Restless : BaseBrickPhysicsSimulationCallback
{
    void OnMoveStep() override
    {
        ++steps;
        body->activate();
    }
    void OnMoveEnd(bool& success) override
    {
        ended = true;
        endedWith = success;
    }
    hkpRigidBody* body = nullptr;
    int32_t steps = 0;
    bool ended = false;
    bool endedWith = true;
};
} // namespace

// A move that neither settles nor fails, under a clock that stands still, ends after its last step as a
// rejected one: the model goes back to where it started.
TEST(SimulatedRotation, AMoveThatRunsOutOfItsStepsIsRejected)
{
    FourBar linkage;
    HavokPhysicsScene& scene = *linkage.world.scene;
    ManualClock clock;
    scene.SetClock(&clock);
    const std::vector<Matrix3D> start = linkage.Transforms();
    scene.PrepareSimulatedRotation(dynamic_cast<BaseBrickPhysicsConnectionHelper*>(linkage.turned), false);
    Restless restless;
    restless.body = linkage.left->GetBody();
    EXPECT_FALSE(scene.RunMove(10000, nullptr, &restless, nullptr));
    EXPECT_EQ(restless.steps, HavokPhysicsScene::kMaxMoveSteps);
    EXPECT_EQ(scene.GetStepCount(), HavokPhysicsScene::kMaxMoveSteps);
    EXPECT_TRUE(restless.ended);
    EXPECT_FALSE(restless.endedWith);
    ExpectSameTransforms(linkage.Transforms(), start, 1e-5f);
    scene.SetClock(nullptr);
}

TEST(SimulatedRotation, APreparedRotationRunsAsAMoveOfItsOwn)
{
    FourBar linkage;
    ASSERT_TRUE(linkage.turned->RotateBySimulation(false, 0.3f));
    EXPECT_EQ(linkage.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kMoveTogether);
    EXPECT_NEAR(linkage.turned->GetAngle(), 0.3f, 0.02f);
    EXPECT_TRUE(linkage.AllJoined());
    EXPECT_FALSE(linkage.world.scene->IsMoveRunning());
}

namespace
{
// A free brick (A, 1 x 1 x 1 at the origin) dragged toward a fixed one (B at x = 3): A's right-hand pivot
// meets a point half a unit before B's left face, so the bricks end apart.
struct Drag
{
    Drag()
    {
        a = world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0));
        b = world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(3, 0, 0));
        solid.element = a->GetPrimitiveElements()[0];
    }
    bool Start(bool interactive, PhysicsCollisionCallback* collision = nullptr)
    {
        return world.scene->StartMoveTogether(a, kZ, nullptr, Vector3(0.5f, 0, 0), b, kZ, nullptr,
                                              Vector3(-1.0f, 0, 0), collision, &solid, 1, interactive);
    }
    HavokPhysicsPlacedGeometry& Solid() const
    {
        return static_cast<HavokPhysicsPrimitiveElement*>(a->GetPrimitiveElements()[0])->GetGeometry(0);
    }

    BrickWorld world;
    HavokPhysicsRigidElement* a;
    HavokPhysicsRigidElement* b;
    PhysicsGeometryIdentifier solid;
};
} // namespace

TEST(MoveTogether, StepMoveReportsIdleMovingAndTheEnd)
{
    Drag drag;
    EXPECT_EQ(drag.world.scene->StepMove(), 3);
    ASSERT_TRUE(drag.Start(true));
    EXPECT_TRUE(drag.world.scene->IsMoveRunning());
    // The dragged solid collides with nothing while it moves.
    EXPECT_FALSE(drag.Solid().collisionEnabled);
    EXPECT_EQ(drag.world.scene->StepMove(), 0);
    // The stored transform follows the body, so the model can be drawn moving.
    EXPECT_GT(drag.a->GetStoredTransform().GetTranslation().x, 0.0f);
    int32_t result = 0;
    for (int step = 0; step < 1000 && result == 0; ++step)
        result = drag.world.scene->StepMove();
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(drag.world.scene->IsMoveRunning());
    EXPECT_EQ(drag.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kIdle);
    EXPECT_TRUE(drag.Solid().collisionEnabled);
    // A's pivot came onto B's point.
    const Vector3 pivot = drag.a->GetStoredTransform().TransformPoint(Vector3(0.5f, 0, 0));
    EXPECT_LT((pivot - Vector3(2.0f, 0, 0)).Length(), 0.03f);
    EXPECT_EQ(drag.world.scene->StepMove(), 3);
    // The hinge and its helper bodies are gone from the world.
    EXPECT_TRUE(drag.world.World()->getConstraints().empty());
    EXPECT_EQ(drag.world.World()->getNumEntities(), 2);
}

TEST(MoveTogether, StoppingOrChangingTheSceneRestoresTheModel)
{
    for (const bool byStop : {true, false})
    {
        SCOPED_TRACE(byStop);
        Drag drag;
        const Matrix3D start = drag.a->GetStoredTransform();
        ASSERT_TRUE(drag.Start(true));
        for (int step = 0; step < 5; ++step)
            ASSERT_EQ(drag.world.scene->StepMove(), 0);
        ASSERT_FALSE(drag.a->GetStoredTransform().AlmostEqual(start, 1e-4f));
        if (byStop)
            drag.world.scene->StopMove();
        else
            drag.world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 5, 0));
        EXPECT_FALSE(drag.world.scene->IsMoveRunning());
        EXPECT_EQ(drag.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kIdle);
        EXPECT_TRUE(drag.a->GetStoredTransform().AlmostEqual(start, 1e-5f));
        EXPECT_TRUE(drag.Solid().collisionEnabled);
        EXPECT_EQ(drag.world.scene->StepMove(), 3);
    }
}

TEST(MoveTogether, AMoveEndingInTheTerrainIsRejectedAndItsSolidsCollideAgain)
{
    Drag drag;
    // The terrain fills the place A is dragged to; the pair callback excuses every pair of bricks.
    hkpPhysicsSystem* ground = MakeSystem(hkVector4(0.3f, 0.3f, 0.3f), hkVector4(1.5f, 0, 0));
    drag.world.scene->SetTerrainSystem(ground);
    ground->removeReference();
    RecordingCallback excuseAll([](const RecordingCallback::Pair&) { return true; });
    const Matrix3D start = drag.a->GetStoredTransform();
    EXPECT_FALSE(drag.Start(false, &excuseAll));
    EXPECT_TRUE(drag.a->GetStoredTransform().AlmostEqual(start, 1e-5f));
    EXPECT_EQ(drag.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kIdle);
    // The rejected move switched A's solid back on: a brick placed over A still meets it.
    EXPECT_TRUE(drag.Solid().collisionEnabled);
    PhysicsPrimitiveElement* probe = drag.world.BoxPrimitive(Vector3(0.4f, 0.4f, 0.4f));
    const Matrix3D over = Matrix3D::Translation(Vector3(0, 0, 0));
    const Matrix3D* placement = &over;
    EXPECT_FALSE(drag.world.scene->TestInsertPrimitiveElements(1, &probe, &placement, nullptr, nullptr));

    // Without the terrain the same drag is accepted.
    drag.world.scene->SetTerrainSystem(nullptr);
    EXPECT_TRUE(drag.Start(false, &excuseAll));
}

TEST(MoveTogether, TheFinalCheckCountsContactsByThePairCallback)
{
    BrickWorld world;
    HavokPhysicsRigidElement* a = world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0));
    HavokPhysicsRigidElement* b = world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 0, 0));
    RecordingCallback excuseAll([](const RecordingCallback::Pair&) { return true; });
    RecordingCallback excuseNone;
    // Two fixed bricks hold no contacts; once one moves, their touching faces do.
    EXPECT_FALSE(world.scene->MoveTogetherContactsCount(nullptr));
    world.scene->MakeDynamic(a);
    EXPECT_TRUE(world.scene->MoveTogetherContactsCount(nullptr));
    EXPECT_TRUE(world.scene->MoveTogetherContactsCount(&excuseNone));
    EXPECT_FALSE(world.scene->MoveTogetherContactsCount(&excuseAll));
    ASSERT_FALSE(excuseAll.pairs.empty());
    EXPECT_EQ(excuseAll.pairs[0].a, a->GetPrimitiveElements()[0]);
    EXPECT_EQ(excuseAll.pairs[0].b, b->GetPrimitiveElements()[0]);
    // A brick touching the terrain counts whatever the callback says.
    hkpPhysicsSystem* ground = MakeSystem(hkVector4(5, 0.5f, 5), hkVector4(0, -1, 0));
    world.scene->SetTerrainSystem(ground);
    ground->removeReference();
    EXPECT_TRUE(world.scene->MoveTogetherContactsCount(&excuseAll));
    world.scene->MakeFixed(a);
}
