#include "CharacterTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Walks on a stand-in world at fixed steps of 1/60 s.
struct CharacterScenarioTest : CharacterWorldFixture
{
    // A ramp rising toward +z at the angle whose surface meets the floor at z = 3.
    hkpRigidBody* Ramp(float angle)
    {
        const float zc = 12.0f;
        // The top face lies 0.5 / cos(angle) above the centre, measured vertically, and its plane
        // must have height (12 - 3) * tan(angle) at z = 12 to reach 0 at z = 3. At 30 degrees this
        // gives -0.577 + 5.196 = 4.619.
        const float yc = -0.5f / std::cos(angle) + (zc - 3.0f) * std::tan(angle);
        return Box(hkVector4(0, yc, zc), hkVector4(5, 0.5f, 10), -angle);
    }
    // The highest the feet came while walking forward for the steps.
    float Climb(int steps)
    {
        // Starts far below any height reached here, so the first step replaces it. The peak is
        // kept because the character may come down again before the steps run out.
        float highest = -1000.0f;
        for (int i = 0; i < steps; ++i)
        {
            Step(1.0f);
            highest = std::max(highest, Position().y);
        }
        return highest;
    }
};

TEST_F(CharacterScenarioTest, WalkingIntoAWallStopsWithoutTunnelling)
{
    Floor();
    Box(hkVector4(0, 2, 5), hkVector4(5, 2, 0.5f));
    Make();
    for (int i = 0; i < 180; ++i)
        Step(1.0f);
    // The wall's face at 4.5, the capsule's radius 1.
    EXPECT_LT(Position().z, 3.5f);
    // The lower bound shows that the character really arrived at the wall instead of stopping
    // early.
    EXPECT_GT(Position().z, 3.3f);
    EXPECT_NEAR(Position().y, 0.0f, 0.1f);
    EXPECT_EQ(character->getMovementState(), 1);
}

TEST_F(CharacterScenarioTest, ASlopeBelowTheMaximumIsClimbed)
{
    Floor();
    Ramp(0.5235988f);
    Make();
    EXPECT_GT(Climb(150), 4.0f);
}

TEST_F(CharacterScenarioTest, ASlopeSteeperThanTheMaximumIsNotClimbed)
{
    Floor();
    Ramp(1.2217305f);
    Make();
    EXPECT_LT(Climb(150), 1.0f);
}

TEST_F(CharacterScenarioTest, WalkingOffALedgeFalls)
{
    Box(hkVector4(0, -0.5f, 0), hkVector4(5, 0.5f, 3));
    Make();
    // Stays -1 if state 3 is never seen, which the check after the loop turns into a failure; the
    // loop otherwise ends at the first falling step.
    int fellAt = -1;
    for (int i = 0; i < 240 && fellAt < 0; ++i)
    {
        Step(1.0f);
        if (character->getMovementState() == 3)
            fellAt = i;
    }
    ASSERT_GE(fellAt, 0);
    for (int i = 0; i < 30; ++i)
        Step(1.0f);
    EXPECT_LT(Position().y, -2.0f);
    EXPECT_GT(Position().z, 3.0f);
}

TEST_F(CharacterScenarioTest, AMovingPlatformCarriesTheCharacter)
{
    hkpRigidBody* platform =
        Box(hkVector4(0, -0.5f, 0), hkVector4(10, 0.5f, 10), 0.0f, hkpMotion::MOTION_KEYFRAMED);
    Make();
    const hkVector4 velocity(3, 0, 0);
    hkVector4 at = platform->getPosition();
    for (int i = 0; i < 120; ++i)
    {
        world->getWorld()->stepDeltaTime(1.0f / 60.0f);
        at = at + velocity * (1.0f / 60.0f);
        // The platform is placed by hand after the world step, so its path is exactly 0.05 a step,
        // 6 units in all. The velocity is set too, since a changed position alone doesn't tell the
        // character that the surface is moving.
        platform->setPosition(at);
        platform->setLinearVelocity(velocity);
        character->setTimestep(1.0f / 60.0f);
        character->stepCharacter(owner.get(), 0, 0, 0, 0, false, false, 1.0f, false, false, false);
    }
    EXPECT_NEAR(Position().x, at.x, 1.0f);
    EXPECT_GT(Position().x, 4.0f);
    EXPECT_NEAR(Position().y, 0.0f, 0.2f);
}

TEST_F(CharacterScenarioTest, ALightBoxIsPushed)
{
    Floor();
    hkpRigidBody* box =
        Box(hkVector4(0, 0.5f, 3), hkVector4(0.5f, 0.5f, 0.5f), 0.0f, hkpMotion::MOTION_BOX_INERTIA, 1.0f);
    Make();
    for (int i = 0; i < 120; ++i)
        Step(1.0f);
    EXPECT_GT(box->getPosition().z, 5.0f);
    // The character has to remain behind the box, which rules out that it walked through.
    EXPECT_LT(Position().z, box->getPosition().z);
}

TEST_F(CharacterScenarioTest, ALadderBodyIsClimbed)
{
    Floor();
    hkpRigidBody* ladder = Box(hkVector4(0, 5, 3), hkVector4(2, 5, 0.5f));
    ladder->addProperty(PeLadderListener::kClimbableProperty, 1);
    Make();
    bool climbed = false;
    for (int i = 0; i < 120; ++i)
    {
        Step(1.0f);
        // Remembers a climb seen in any step, as the character may have left state 8 by the end.
        climbed = climbed || character->getMovementState() == 8;
    }
    EXPECT_TRUE(climbed);
    EXPECT_GT(Position().y, 3.0f);
    EXPECT_LT(Position().z, 2.5f);
}
} // namespace
