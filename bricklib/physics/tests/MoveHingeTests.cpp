#include "PhysicsTestKit.h"

#include "bricklib/HavokMoveTogetherHinge.h"
#include "bricklib/HavokPhysicsBallConnection.h"
#include "bricklib/HavokPhysicsConstraintBallSpringHelper.h"
#include "bricklib/HavokPhysicsConstraintHingeSpringHelper.h"
#include "bricklib/HavokPhysicsHingeConnection.h"

#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpPositionConstraintMotor.h"
#include "platform/physics/hkpPrismaticConstraintData.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace BRIK;
using namespace BRIK::PhysicsTesting;

namespace
{

// Two fixed bricks: A at the origin and B wherever a case puts it, joined by a hinge and by a ball about
// their centres; the springs of both joints, built with motors; and a move-together hinge between the
// centres whose pull distance a case scripts by placing B.
struct HingeBench
{
    HingeBench()
    {
        a = world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0));
        b = world.BoxBrick(Vector3(0.5f, 0.5f, 0.5f), Vector3(3, 0, 0));
        world.scene->BeginUpdate();
        const Vector3 pivotB(-3, 0, 0);
        hinge.reset(world.factory->CreateHingeConnection(a, &kZ, &kX, &kOrigin, b, &kZ, &kX, &pivotB));
        ball.reset(world.factory->CreateBallConnection(a, &kZ, &kX, &kOrigin, b, &kZ, &kX, &pivotB));
        springs.push_back(
            std::make_unique<HavokPhysicsConstraintHingeSpringHelper>(*Helper(hinge.get()), true));
        springs.push_back(
            std::make_unique<HavokPhysicsConstraintBallSpringHelper>(*Helper(ball.get()), true));
        world.scene->EndUpdate();
    }
    ~HingeBench()
    {
        pull.reset();
        for (auto& spring : springs)
            spring->Detach();
    }
    static BaseBrickPhysicsConnectionHelper* Helper(PhysicsConnection* connection)
    {
        return dynamic_cast<BaseBrickPhysicsConnectionHelper*>(connection);
    }
    void PlaceB(float x) { b->SetBodyTransform(Matrix3D::Translation(Vector3(x, 0, 0))); }
    // A hinge pulling A's centre onto B's, built inside a bracket as the scene builds its hinges.
    void MakePull(float speed = 0.25f)
    {
        world.scene->BeginUpdate();
        pull.reset(new HavokMoveTogetherHinge(speed, a, kZ, kX, kOrigin, b, kZ, kX, kOrigin, nullptr, nullptr,
                                              0, world.scene->GetFenderSphere(), &springs));
        pull->AddRef();
        world.scene->EndUpdate();
    }
    float MaxForce(size_t spring) const { return springs[spring]->GetMotor()->getMaxForce(); }

    struct HingeReleaser
    {
        void operator()(HavokMoveTogetherHinge* hinge) const { hinge->Release(); }
    };

    BrickWorld world;
    HavokPhysicsRigidElement* a;
    HavokPhysicsRigidElement* b;
    Held<PhysicsHingeConnection> hinge;
    Held<PhysicsBallConnection> ball;
    HavokMoveTogetherHinge::Springs springs;
    std::unique_ptr<HavokMoveTogetherHinge, HingeReleaser> pull;
};
} // namespace

TEST(MoveTogetherHinge, PullsFromTheBuildAndSwitchesToTheHingeWhereThePointsMeet)
{
    HingeBench bench;
    bench.MakePull();
    EXPECT_EQ(bench.pull->GetKind(), 6);
    EXPECT_TRUE(bench.pull->HasConstraint());
    EXPECT_FALSE(bench.pull->HasSprings());
    EXPECT_EQ(bench.pull->GetConstraintOwner(),
              static_cast<BaseBrickPhysicsConnectionHelper*>(bench.pull.get()));
    EXPECT_FLOAT_EQ(bench.pull->GetPreviousDistance(), 3.0f);
    EXPECT_FLOAT_EQ(bench.pull->GetVelocityTarget(), 0.25f);
    ASSERT_NE(bench.pull->GetHelperBody(true), nullptr);
    EXPECT_NEAR(bench.pull->GetHelperBody(false)->getPosition().x, 3.0f, 1e-6f);
    EXPECT_EQ(bench.pull->CheckJoined(), 1);
    // Progress between 0.7 and 0.9 times the speed changes nothing.
    bench.springs[0]->Weaken();
    bench.PlaceB(2.8f);
    bench.pull->OnMoveStep();
    EXPECT_FLOAT_EQ(bench.pull->GetVelocityTarget(), 0.25f);
    EXPECT_FLOAT_EQ(bench.MaxForce(0), 0.25f);
    // Faster strengthens the springs; the speed stays at most the one given.
    bench.PlaceB(2.5f);
    bench.pull->OnMoveStep();
    EXPECT_FLOAT_EQ(bench.MaxForce(0), 0.375f);
    EXPECT_FLOAT_EQ(bench.pull->GetVelocityTarget(), 0.25f);
    EXPECT_EQ(bench.pull->GetProgressHistory().size(), 2u);
    // Within 0.01 the springs adapt and the hinge locks the points together.
    bench.PlaceB(0.005f);
    bench.pull->OnMoveStep();
    EXPECT_TRUE(bench.pull->IsHingePhase());
    EXPECT_FLOAT_EQ(bench.pull->GetFirstStrength(), 0.001f);
    EXPECT_FLOAT_EQ(bench.pull->GetSecondStrength(), 0.0001f);
    EXPECT_EQ(bench.pull->GetHelperBody(true), nullptr);
    bench.PlaceB(0.0f);
    EXPECT_EQ(bench.pull->CheckJoined(), 0);
    // The hinge never pulls again; removal takes both hinges out.
    bench.pull->RemoveConstraint();
    EXPECT_FALSE(bench.pull->HasConstraint());
}

TEST(MoveTogetherHinge, SlowStepsLowerTheSpeedToItsFloorAndWeakenTheSprings)
{
    HingeBench bench;
    bench.MakePull();
    const float speeds[] = {0.0625f, 0.015625f, 0.005f, 0.005f};
    const float hingeForces[] = {0.25f, 0.125f, 0.0625f, 0.05f};
    const float ballForces[] = {1.0f / 6.0f, 1.0f / 12.0f, 1.0f / 24.0f, 1.0f / 30.0f};
    for (size_t step = 0; step < 4; ++step)
    {
        SCOPED_TRACE(step);
        bench.pull->OnMoveStep();
        EXPECT_FLOAT_EQ(bench.pull->GetVelocityTarget(), speeds[step]);
        EXPECT_FLOAT_EQ(bench.MaxForce(0), hingeForces[step]);
        EXPECT_FLOAT_EQ(bench.MaxForce(1), ballForces[step]);
        EXPECT_FLOAT_EQ(bench.springs[0]->GetMotor()->getMinForce(), -hingeForces[step]);
    }
    // The history keeps the last five steps.
    for (int step = 0; step < 3; ++step)
        bench.pull->OnMoveStep();
    EXPECT_EQ(bench.pull->GetProgressHistory().size(), 5u);
}

TEST(MoveTogetherHinge, CoincidingPointsGoStraightToTheHingeWhichStiffensToFull)
{
    HingeBench bench;
    bench.PlaceB(0.0f);
    bench.MakePull();
    const auto* slider =
        dynamic_cast<const hkpPrismaticConstraintData*>(bench.pull->GetFirstConstraint()->getData());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getMinLinearLimit(), 0.0f);
    EXPECT_EQ(slider->getMaxLinearLimit(), 0.0f);
    bench.pull->OnMoveStep();
    ASSERT_TRUE(bench.pull->IsHingePhase());
    // 0.001 x 1.5^n reaches 1 at the 18th step, 0.0001 x 1.4^n at the 28th.
    for (int step = 1; step <= 28; ++step)
    {
        bench.pull->OnMoveStep();
        if (step == 17)
            EXPECT_LT(bench.pull->GetFirstStrength(), 1.0f);
        if (step == 18)
            EXPECT_EQ(bench.pull->GetFirstStrength(), 1.0f);
        if (step == 27)
            EXPECT_LT(bench.pull->GetSecondStrength(), 1.0f);
    }
    EXPECT_EQ(bench.pull->GetFirstStrength(), 1.0f);
    EXPECT_EQ(bench.pull->GetSecondStrength(), 1.0f);
    // Without listed solids the end check has nothing to test, overlapping bricks or not.
    bench.pull->OnMoveStart();
    bool success = true;
    bench.pull->OnMoveEnd(success);
    EXPECT_TRUE(success);
}

TEST(Springs, StrengthStaysWithinEachSpringsBoundsAndAdaptsToDeviation)
{
    HingeBench bench;
    const struct
    {
        size_t spring;
        float strongest;
        float weakest;
        float aligned;
        float deviated;
    } cases[] = {{0, 0.5f, 0.05f, 0.5f, 0.1f}, {1, 1.0f / 3.0f, 1.0f / 30.0f, 0.5f, 0.125f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.spring);
        HavokPhysicsConstraintSpringHelper& spring = *bench.springs[c.spring];
        ASSERT_TRUE(spring.HasConstraint());
        EXPECT_FLOAT_EQ(bench.MaxForce(c.spring), c.strongest);
        for (int i = 0; i < 10; ++i)
            spring.Strengthen();
        EXPECT_FLOAT_EQ(bench.MaxForce(c.spring), c.strongest);
        for (int i = 0; i < 10; ++i)
            spring.Weaken();
        EXPECT_FLOAT_EQ(bench.MaxForce(c.spring), c.weakest);
        spring.ResetStrength();
        EXPECT_FLOAT_EQ(bench.MaxForce(c.spring), c.strongest);
        EXPECT_FLOAT_EQ(spring.GetMotor()->m_tau, 0.5f);
        spring.AdaptToDeviation();
        EXPECT_FLOAT_EQ(bench.MaxForce(c.spring), c.aligned);
        EXPECT_FLOAT_EQ(spring.GetMotor()->m_tau, 1.0f);
    }
    // Half a degree is still aligned for the hinge spring; two degrees are not, nor for the ball spring.
    const auto turnB = [&](float degrees)
    {
        bench.b->SetBodyTransform(
            Matrix3D::RotationAboutPivot(kZ, degrees * kPi / 180.0f, Vector3(), Vector3(0, 0, 0)) *
            Matrix3D::Translation(Vector3(3, 0, 0)));
    };
    turnB(0.5f);
    bench.springs[0]->AdaptToDeviation();
    EXPECT_FLOAT_EQ(bench.MaxForce(0), 0.5f);
    turnB(10.0f);
    for (const auto& c : cases)
    {
        bench.springs[c.spring]->AdaptToDeviation();
        EXPECT_FLOAT_EQ(bench.MaxForce(c.spring), c.deviated);
        EXPECT_FLOAT_EQ(bench.springs[c.spring]->GetMotor()->m_tau, 1.0f / 3.0f);
    }
}

TEST(Springs, HoldThePresentPoseAndTheTurnedJointGetsNoMotor)
{
    HingeBench bench;
    // The hinge spring sits 20 units out along the axis and holds the angle the joint has now.
    auto& hingeSpring = static_cast<HavokPhysicsConstraintHingeSpringHelper&>(*bench.springs[0]);
    EXPECT_EQ(hingeSpring.GetKind(), 1);
    EXPECT_EQ(hingeSpring.GetPivot(true), Vector3(0, 0, 20));
    EXPECT_EQ(hingeSpring.GetPivot(false), Vector3(-3, 0, 20));
    EXPECT_FLOAT_EQ(hingeSpring.GetRestAngle(), 0.0f);
    // The ball spring's B frame is A's as the sides stand.
    auto& ballSpring = static_cast<HavokPhysicsConstraintBallSpringHelper&>(*bench.springs[1]);
    EXPECT_EQ(ballSpring.GetKind(), 5);
    EXPECT_NEAR(ballSpring.GetAlignment(), 1.0f, 1e-6f);

    // A perpendicular opposed to A's counts as -pi; a spring without motor has nothing to steer.
    const Vector3 minusX(-1, 0, 0);
    const Vector3 pivotB(-3, 0, 0);
    bench.world.scene->BeginUpdate();
    Held<PhysicsHingeConnection> opposed(bench.world.factory->CreateHingeConnection(
        bench.a, &kZ, &kX, &kOrigin, bench.b, &kZ, &minusX, &pivotB));
    HavokPhysicsConstraintHingeSpringHelper loose(*HingeBench::Helper(opposed.get()), false);
    bench.world.scene->EndUpdate();
    EXPECT_FLOAT_EQ(loose.GetRestAngle(), kPi);
    EXPECT_TRUE(loose.HasConstraint());
    EXPECT_EQ(loose.GetMotor(), nullptr);
    loose.Strengthen();
    loose.AdaptToDeviation();
    loose.Detach();
    EXPECT_FALSE(loose.HasConstraint());
}

TEST(Springs, ABallsOwnSpringsAreBuiltWithItAndLeaveWithTheirIds)
{
    HingeBench bench;
    const size_t before = bench.world.World()->getConstraints().size();
    const Vector3 description[8] = {kX, kY, kOrigin, kX, kY, kOrigin, kZ, kZ};
    bench.world.scene->BeginUpdate();
    const int32_t first = bench.ball->AddSpring(description);
    const int32_t second = bench.ball->AddSpring(description);
    bench.world.scene->EndUpdate();
    EXPECT_EQ(second, first + 1);
    // The joint was rebuilt: its ball and socket and one ragdoll per spring.
    EXPECT_EQ(bench.world.World()->getConstraints().size(), before + 2);
    bench.ball->RemoveSpring(first);
    EXPECT_EQ(bench.world.World()->getConstraints().size(), before + 1);
    bench.ball->RemoveSpring(first);
    EXPECT_EQ(bench.world.World()->getConstraints().size(), before + 1);
}
