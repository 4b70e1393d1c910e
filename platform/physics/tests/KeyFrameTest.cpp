/*
 * Drives a key-framed body with ApplyHardKeyFrame and checks the velocities it sets and the pose
 * the next world steps reach. The call sets velocities only, so stepDeltaTime has to follow before
 * the door moves. Its third argument is the inverse of the time allowed, which is why the tests
 * pass 1 / seconds. The fixture's world keeps the bodies alive until TearDown.
 */
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpKeyFrameUtility.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kStep = 1.0f / 60.0f;

// A world under gravity with a key-framed door (a thin box) at the origin.
struct KeyFrameTest : ::testing::Test
{
    void SetUp() override
    {
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(1000.0f);
        info.m_gravity.set(0, -10, 0);
        world = new hkpWorld(info);
        door = Add(new hkpBoxShape(hkVector4(1.0f, 2.0f, 0.1f)), hkVector4(0, 0, 0),
                   hkpMotion::MOTION_KEYFRAMED);
    }
    void TearDown() override { world->removeReference(); }

    hkpRigidBody* Add(hkpShape* shape, const hkVector4& at, hkpMotion::MotionType type)
    {
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = shape;
        cinfo.m_position = at;
        cinfo.m_motionType = type;
        cinfo.m_collisionFilterInfo = 1;
        hkpRigidBody* body = new hkpRigidBody(cinfo);
        // The body holds its own reference to the shape, and after addEntity the world holds the
        // body. Both creation references are dropped here, so the returned pointer is borrowed and
        // lasts only while the world keeps the body.
        shape->removeReference();
        world->addEntity(body);
        body->removeReference();
        return body;
    }

    hkpWorld* world = nullptr;
    hkpRigidBody* door = nullptr;
};

// A quarter turn about the vertical axis.
const hkQuaternion kQuarterTurn(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));

TEST_F(KeyFrameTest, AKeyFramedDoorArrivesAtItsTargetAfterTheGivenTime)
{
    // Half a second away, re-aimed every step at the same target, as a component does each frame.
    const hkVector4 target(2.0f, 1.0f, 0.0f);
    for (int frame = 30; frame > 0; --frame)
    {
        // Remaining distance over remaining time stays constant: 2 units in 30 steps (0.5 s) gives
        // 4 units/s, and after one step 1.9333 units in 29 steps gives 4 again. The loop stops at
        // frame 1, as frame 0 would divide by zero.
        hkpKeyFrameUtility::ApplyHardKeyFrame(target, kQuarterTurn, 1.0f / (kStep * frame), door);
        world->stepDeltaTime(kStep);
    }
    EXPECT_NEAR(door->getPosition().x, 2.0f, 1e-3f);
    EXPECT_NEAR(door->getPosition().y, 1.0f, 1e-3f);
    const hkQuaternion arrived = door->getRotation();
    // Gravity does not move a key-framed body; the rotation is the target's (either sign).
    EXPECT_NEAR(std::fabs(arrived.x * kQuarterTurn.x + arrived.y * kQuarterTurn.y +
                          arrived.z * kQuarterTurn.z + arrived.w * kQuarterTurn.w),
                1.0f, 1e-4f);
}

TEST_F(KeyFrameTest, OneStepOfTheGivenLengthReachesTheTargetAlongTheShorterArc)
{
    // Three quarters of a turn the long way is a quarter turn back the short way.
    const hkQuaternion threeQuarters(0.0f, std::sqrt(0.5f), 0.0f, -std::sqrt(0.5f));
    hkpKeyFrameUtility::ApplyHardKeyFrame(hkVector4(0.6f, 0.0f, 0.0f), threeQuarters, 1.0f / kStep, door);
    // 0.6 units in 1/60 s is 36 units/s. The turn is pi/2 in the same time, about 94.2 rad/s,
    // where the long way round would give about 282.7.
    EXPECT_NEAR(door->getLinearVelocity().x, 36.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(door->getAngularVelocity().y), 3.14159265f / 2.0f / kStep, 1e-2f);
    world->stepDeltaTime(kStep);
    EXPECT_NEAR(door->getPosition().x, 0.6f, 1e-4f);
}

TEST_F(KeyFrameTest, AMovingDoorPushesALooseBoxAlong)
{
    // The door's leading face starts at x = 1 and the sphere's near side at 1.5, so they meet
    // after a few steps of 0.2. With gravity off the sphere stays level with the door and would
    // rest at x = 2 if nothing pushed it.
    hkpRigidBody* box = Add(new hkpSphereShape(0.5f), hkVector4(2.0f, 0.0f, 0.0f), hkpMotion::MOTION_DYNAMIC);
    box->setGravityFactor(0.0f);
    for (int frame = 0; frame < 30; ++frame)
    {
        hkpKeyFrameUtility::ApplyHardKeyFrame(hkVector4(0.2f * (frame + 1), 0.0f, 0.0f),
                                              hkQuaternion::getIdentity(), 1.0f / kStep, door);
        world->stepDeltaTime(kStep);
    }
    EXPECT_GT(box->getPosition().x, 4.0f);
}

TEST_F(KeyFrameTest, NoBodyOrNoPositiveTimeChangesNothing)
{
    hkpKeyFrameUtility::ApplyHardKeyFrame(hkVector4(1, 0, 0), kQuarterTurn, 60.0f, nullptr);
    for (const float invalid :
         {0.0f, -60.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        // Infinity passes a plain "greater than zero" test, and NaN makes ordered comparisons
        // false, so a lone "<= 0" check would let it through. The door starts at rest, so zero
        // velocities show that nothing was written.
        hkpKeyFrameUtility::ApplyHardKeyFrame(hkVector4(1, 0, 0), kQuarterTurn, invalid, door);
        EXPECT_EQ(door->getLinearVelocity().x, 0.0f) << invalid;
        EXPECT_EQ(door->getAngularVelocity().y, 0.0f) << invalid;
    }
}
} // namespace
