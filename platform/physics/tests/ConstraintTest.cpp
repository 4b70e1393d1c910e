#include "platform/physics/hkpBallAndSocketConstraintData.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpHingeConstraintData.h"
#include "platform/physics/hkpLimitedHingeConstraintData.h"
#include "platform/physics/hkpMalleableConstraintData.h"
#include "platform/physics/hkpPositionConstraintMotor.h"
#include "platform/physics/hkpPrismaticConstraintData.h"
#include "platform/physics/hkpRagdollConstraintData.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVelocityConstraintMotor.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ConstraintFixture : ::testing::Test
{
    void SetUp() override
    {
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(1000.0f);
        info.m_gravity.set(0, -10, 0);
        world = new hkpWorld(info);
        box = new hkpBoxShape(hkVector4(0.25f, 0.25f, 0.25f));
    }
    void TearDown() override
    {
        box->removeReference();
        world->removeReference();
    }

    hkpRigidBody* Add(const hkVector4& at, bool fixed)
    {
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = box;
        cinfo.m_position = at;
        cinfo.m_mass = 1.0f;
        cinfo.m_motionType = fixed ? hkpMotion::MOTION_FIXED : hkpMotion::MOTION_BOX_INERTIA;
        hkpRigidBody* body = new hkpRigidBody(cinfo);
        world->addEntity(body);
        body->removeReference();
        return body;
    }

    // The world keeps the instance; the caller's references go here.
    hkpConstraintInstance* Join(hkpRigidBody* a, hkpRigidBody* b, hkpConstraintData* data)
    {
        auto* instance = new hkpConstraintInstance(a, b, data);
        data->removeReference();
        hkpConstraintInstance* added = world->addConstraint(instance);
        instance->removeReference();
        return added;
    }

    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            world->stepDeltaTime(1.0f / 60.0f);
    }

    hkpWorld* world = nullptr;
    hkpBoxShape* box = nullptr;
};

// The turn of a body about world z from where it was built (its rotated x axis).
float TurnAboutZ(const hkpRigidBody& body)
{
    const hkVector4 x = body.getTransform().rotation.col[0];
    return std::atan2(x.y, x.x);
}
} // namespace

TEST_F(ConstraintFixture, BallAndSocketKeepsThePivotsTogetherWhileTheBodySwings)
{
    // Once between two bodies given in world space, once against the world's fixed frame.
    for (const bool toWorld : {false, true})
    {
        hkpRigidBody* anchor = Add(hkVector4(0, 5, 0), true);
        hkpRigidBody* bob = Add(hkVector4(1, 5, 0), false);
        auto* data = new hkpBallAndSocketConstraintData();
        const hkVector4 pivot(0, 5, 0);
        data->setInWorldSpace(bob->getTransform(), toWorld ? hkTransform() : anchor->getTransform(), pivot);
        ASSERT_NE(Join(bob, toWorld ? nullptr : anchor, data), nullptr);
        Step(45);
        const hkVector4 held = bob->getTransform().transformPoint(hkVector4(-1, 0, 0));
        EXPECT_NEAR((held - pivot).length3(), 0.0f, 0.02f) << toWorld;
        // It swings down around the pivot instead of falling.
        EXPECT_LT(bob->getPosition().y, 4.5f);
        EXPECT_NEAR((bob->getPosition() - pivot).length3(), 1.0f, 0.02f);
        world->removeEntity(bob);
        world->removeEntity(anchor);
    }
}

TEST_F(ConstraintFixture, HingeTurnsTheBodyOnlyAboutItsAxis)
{
    hkpRigidBody* anchor = Add(hkVector4(0, 5, 0), true);
    hkpRigidBody* door = Add(hkVector4(1, 5, 0), false);
    auto* data = new hkpHingeConstraintData();
    data->setInWorldSpace(door->getTransform(), anchor->getTransform(), hkVector4(0, 5, 0),
                          hkVector4(0, 0, 2));
    EXPECT_NEAR(data->getAxisA().length3(), 1.0f, 1e-6f);
    ASSERT_NE(Join(door, anchor, data), nullptr);
    // A push across the plane of the hinge must not tip the axis.
    door->applyLinearImpulse(hkVector4(0, 0, 2));
    Step(60);
    EXPECT_NEAR(door->getPosition().z, 0.0f, 0.02f);
    EXPECT_NEAR(door->getTransform().rotation.col[2].z, 1.0f, 1e-3f);
    EXPECT_LT(TurnAboutZ(*door), -0.3f);
}

TEST_F(ConstraintFixture, LimitedHingeStopsAtItsLimitAndItsMotorFollowsANewTarget)
{
    hkpRigidBody* door = Add(hkVector4(1, 5, 0), false);
    auto* data = new hkpLimitedHingeConstraintData();
    data->setInWorldSpace(door->getTransform(), hkTransform(), hkVector4(0, 5, 0), hkVector4(0, 0, 1));
    data->setMinAngularLimit(-0.4f);
    data->setMaxAngularLimit(0.4f);
    data->addReference();
    ASSERT_NE(Join(door, nullptr, data), nullptr);
    Step(120);
    // Gravity pulls it down to one limit and no further.
    const float rest = TurnAboutZ(*door);
    EXPECT_NEAR(std::fabs(rest), 0.4f, 0.03f);

    // Changed while built: wider limits, no gravity, and the motor drives the angle to its target and then
    // to another one.
    world->setGravity(hkVector4(0, 0, 0));
    data->setMinAngularLimit(-1.5f);
    data->setMaxAngularLimit(1.5f);
    data->setMotorActive(true);
    for (const float target : {1.0f, -0.5f})
    {
        data->setMotorTargetAngle(target);
        Step(120);
        // The hinge's angle is A's turn against B (here the world's fixed frame).
        EXPECT_NEAR(TurnAboutZ(*door), target, 0.02f) << target;
    }
    data->removeReference();
}

TEST_F(ConstraintFixture, TheWorldOwnsConstraintsUntilABodyLeaves)
{
    hkpRigidBody* anchor = Add(hkVector4(0, 5, 0), true);
    hkpRigidBody* bob = Add(hkVector4(1, 5, 0), false);
    auto* data = new hkpBallAndSocketConstraintData();
    auto* instance = new hkpConstraintInstance(bob, anchor, data, hkpConstraintInstance::PRIORITY_TOI);
    instance->setUserData(0x1234);
    EXPECT_EQ(instance->getPriority(), hkpConstraintInstance::PRIORITY_TOI);
    EXPECT_EQ(data->getReferenceCount(), 2);

    ASSERT_EQ(world->addConstraint(instance), instance);
    EXPECT_EQ(instance->getOwner(), world);
    EXPECT_EQ(instance->getReferenceCount(), 2);
    ASSERT_EQ(world->getConstraints().size(), 1u);
    EXPECT_EQ(world->getConstraints()[0]->getUserData(), 0x1234u);
    // Added twice, it is there once.
    EXPECT_EQ(world->addConstraint(instance), nullptr);
    EXPECT_EQ(world->getConstraints().size(), 1u);

    // Either body leaving takes the constraint out and lets its reference go.
    world->removeEntity(anchor);
    EXPECT_TRUE(world->getConstraints().empty());
    EXPECT_EQ(instance->getOwner(), nullptr);
    EXPECT_EQ(instance->getReferenceCount(), 1);
    EXPECT_EQ(instance->getBulletConstraint(), nullptr);
    // A body outside the world cannot be joined: nothing is built.
    EXPECT_EQ(world->addConstraint(instance), nullptr);
    EXPECT_TRUE(world->getConstraints().empty());
    Step(2);
    instance->removeReference();
    data->removeReference();
}

TEST_F(ConstraintFixture, AWorldGoingLetsItsConstraintsGo)
{
    hkpRigidBody* bob = Add(hkVector4(1, 5, 0), false);
    bob->addReference();
    auto* data = new hkpBallAndSocketConstraintData();
    data->setInWorldSpace(bob->getTransform(), hkTransform(), hkVector4(0, 5, 0));
    auto* instance = new hkpConstraintInstance(bob, nullptr, data);
    data->removeReference();
    ASSERT_EQ(world->addConstraint(instance), instance);
    Step(1);
    world->removeReference();
    world = new hkpWorld(hkpWorldCinfo());
    EXPECT_EQ(instance->getReferenceCount(), 1);
    EXPECT_EQ(instance->getOwner(), nullptr);
    // The instance still holds the body it joined.
    EXPECT_EQ(bob->getReferenceCount(), 2);
    instance->removeReference();
    EXPECT_EQ(bob->getReferenceCount(), 1);
    bob->removeReference();
}

TEST_F(ConstraintFixture, RagdollMotorsTurnTheFramesBackIntoLineAndHoldThePivot)
{
    world->setGravity(hkVector4(0, 0, 0));
    hkpRigidBody* anchor = Add(hkVector4(0, 5, 0), true);
    hkpRigidBody* limb = Add(hkVector4(1, 5, 0), false);
    auto* data = new hkpRagdollConstraintData();
    data->setInBodySpace(hkVector4(0.5f, 0, 0), hkVector4(-0.5f, 0, 0), hkVector4(0, 1, 0),
                         hkVector4(0, 1, 0), hkVector4(1, 0, 0), hkVector4(1, 0, 0));
    // Without tau the limits correct nothing: only the motor brings the limb back.
    data->setTwistLimitTauFactor(0.0f);
    data->setConeLimitTauFactor(0.0f);
    data->setPlaneLimitTauFactor(0.0f);
    data->setConeLimitStabilization(false);
    auto* motor = new hkpPositionConstraintMotor();
    motor->m_tau = 0.5f;
    motor->setMinForce(-20.0f);
    motor->setMaxForce(20.0f);
    data->setTwistMotor(motor);
    data->setConeMotor(motor);
    data->setPlaneMotor(motor);
    EXPECT_EQ(motor->getReferenceCount(), 4);
    motor->removeReference();
    data->setMotorsActive(true);
    data->addReference();
    ASSERT_NE(Join(anchor, limb, data), nullptr);
    // Knocked round both other axes, it comes back in line and stays on the pivot.
    limb->setAngularVelocity(hkVector4(1.0f, 0.6f, 0.8f));
    Step(240);
    EXPECT_NEAR(limb->getPosition().x, 1.0f, 0.02f);
    EXPECT_NEAR(limb->getPosition().y, 5.0f, 0.02f);
    EXPECT_NEAR(limb->getTransform().rotation.col[0].x, 1.0f, 1e-3f);
    EXPECT_NEAR(limb->getTransform().rotation.col[1].y, 1.0f, 1e-3f);

    // Without the motors it turns freely.
    data->setMotorsActive(false);
    limb->activate();
    limb->setAngularVelocity(hkVector4(0.5f, 0, 0));
    Step(60);
    EXPECT_LT(limb->getTransform().rotation.col[1].y, 0.95f);
    data->removeReference();
}

TEST_F(ConstraintFixture, PrismaticVelocityMotorClosesAtItsSpeedUpToTheLimit)
{
    world->setGravity(hkVector4(0, 0, 0));
    hkpRigidBody* rail = Add(hkVector4(0, 5, 0), true);
    hkpRigidBody* slider = Add(hkVector4(3, 5, 1), false);
    auto* data = new hkpPrismaticConstraintData();
    // From the rail toward the slider; the slider (B) moving back toward the rail raises the position.
    const hkVector4 axis = hkVector4(3, 0, 1).getNormalized3();
    data->setInWorldSpace(rail->getTransform(), slider->getTransform(), rail->getPosition(), axis);
    data->setMinLinearLimit(0.0f);
    data->setMaxLinearLimit(2.0f);
    auto* motor = new hkpVelocityConstraintMotor(0.5f, 1000.0f);
    data->setMotor(motor);
    motor->removeReference();
    data->setMotorActive(true);
    data->addReference();
    ASSERT_NE(Join(rail, slider, data), nullptr);
    Step(60);
    // One second at 0.5 along the axis, and no turn on the way.
    const float gone = 3.1622777f - (slider->getPosition() - rail->getPosition()).length3();
    EXPECT_NEAR(gone, 0.5f, 0.05f);
    EXPECT_NEAR(slider->getTransform().rotation.col[0].x, 1.0f, 1e-3f);
    // Bullet puts a slow body to sleep; the kit's motor would keep it going.
    for (int second = 0; second < 10; ++second)
    {
        slider->activate();
        Step(60);
    }
    // The limit stops it two units on.
    EXPECT_NEAR((slider->getPosition() - rail->getPosition()).length3(), 3.1622777f - 2.0f, 0.05f);
    data->removeReference();
}

TEST_F(ConstraintFixture, MalleableStrengthWeakensTheWrappedConstraint)
{
    // Two pendulums knocked alike: the weak one lets its bob drift off the pivot, the full one does not.
    hkpRigidBody* anchor = Add(hkVector4(0, 5, 0), true);
    const auto drift = [&](float strength)
    {
        hkpRigidBody* bob = Add(hkVector4(1, 5, 0), false);
        auto* ball = new hkpBallAndSocketConstraintData();
        ball->setInBodySpace(hkVector4(0, 0, 0), hkVector4(-1, 0, 0));
        auto* data = new hkpMalleableConstraintData(ball);
        ball->removeReference();
        data->setStrength(strength);
        auto* instance = Join(bob, anchor, data);
        bob->setLinearVelocity(hkVector4(0, 0, 5));
        Step(30);
        const float off = (bob->getPosition() - anchor->getPosition()).length3() - 1.0f;
        world->removeConstraint(instance);
        world->removeEntity(bob);
        return off;
    };
    EXPECT_LT(drift(1.0f), 0.02f);
    EXPECT_GT(drift(0.001f), 0.2f);
    auto* ball = new hkpBallAndSocketConstraintData();
    auto* data = new hkpMalleableConstraintData(ball);
    data->setStrength(1.5f);
    EXPECT_EQ(data->getStrength(), 1.0f);
    EXPECT_EQ(data->getWrappedConstraintData(), ball);
    data->removeReference();
    ball->removeReference();
}

TEST_F(ConstraintFixture, LimitedHingePositionMotorHoldsItsTargetWithItsForce)
{
    world->setGravity(hkVector4(0, 0, 0));
    hkpRigidBody* door = Add(hkVector4(1, 5, 0), false);
    auto* data = new hkpLimitedHingeConstraintData();
    data->setInWorldSpace(door->getTransform(), hkTransform(), hkVector4(0, 5, 0), hkVector4(0, 0, 1));
    data->setMinAngularLimit(-1e14f);
    data->setMaxAngularLimit(1e14f);
    auto* motor = new hkpPositionConstraintMotor();
    motor->m_tau = 0.5f;
    motor->setMinForce(-50.0f);
    motor->setMaxForce(50.0f);
    data->setMotor(motor);
    data->setMotorActive(true);
    data->setMotorTargetAngle(0.7f);
    data->addReference();
    ASSERT_NE(Join(door, nullptr, data), nullptr);
    Step(240);
    EXPECT_NEAR(TurnAboutZ(*door), 0.7f, 0.02f);
    // A motor too weak for a push lets it go; strengthened while built, it brings the door back.
    motor->setMinForce(-0.001f);
    motor->setMaxForce(0.001f);
    door->activate();
    door->applyPointImpulse(hkVector4(0, 3, 0), door->getPosition() + hkVector4(0.5f, 0, 0));
    Step(30);
    EXPECT_GT(std::fabs(TurnAboutZ(*door) - 0.7f), 0.2f);
    motor->setMinForce(-50.0f);
    motor->setMaxForce(50.0f);
    Step(480);
    EXPECT_NEAR(TurnAboutZ(*door), 0.7f, 0.02f);
    motor->removeReference();
    data->removeReference();
}
