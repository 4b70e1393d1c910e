/*
 * Checks the integration of a character proxy on its own, without the state machine above it: how
 * far one step moves it, where solid bodies stop it and which contacts are reported. Step passes
 * the proxy and the reporter's two collectors to Integrate, and Walk repeats that with a fixed
 * forward speed. Reports arrive in objects.sent in the order they were made, so the tests compare
 * both their number and their sequence. CastMove, the path for placing a character, is covered by
 * the last test.
 */
#include "kynphysics/PeCharacterProxyIntegration.h"
#include "CharacterProxyTestWorld.h"

#include <gtest/gtest.h>

namespace
{
const hkVector4 kGravity(0.0f, -50.0f, 0.0f);
const hkStepInfo kStep(1.0f / 60.0f, 60.0f);

struct ProxyIntegrationTest : CharacterProxyFixture
{
    // Gravity is off by default so that walking tests stay at height 0 without a floor.
    void Step(const hkVector4& gravity = hkVector4(), bool full = true)
    {
        PeCharacterProxyIntegration::Integrate(*proxy, kStep, gravity, reporter->GetCastCollector(),
                                               reporter->GetStartCollector(), full);
    }
    // Walks along +z at the speed for the steps, starting from z at height 0.
    void Walk(float fromZ, float speed, int steps)
    {
        proxy->setPosition(hkVector4(0, 0, fromZ));
        for (int i = 0; i < steps; ++i)
        {
            // Set again before each step, because the integration may change the velocity, as the
            // fall test shows. The character thus keeps pushing at full speed after meeting
            // something.
            proxy->setLinearVelocity(hkVector4(0, 0, speed));
            Step();
        }
    }
};

TEST_F(ProxyIntegrationTest, FreeFallFollowsTheBallisticPathNotTheSolversStraightLine)
{
    proxy->setPosition(hkVector4(0, 10, 0));
    Step(kGravity);
    // Half of 50 * (1/60)^2 is 0.00694 down. Moving at the step's final velocity would give twice
    // that, and moving at its starting velocity nothing.
    EXPECT_NEAR(proxy->getPosition().y - 10.0f, -0.5f * 50.0f / 3600.0f, 1e-6f);
    EXPECT_NEAR(proxy->getLinearVelocity().y, -50.0f / 60.0f, 1e-5f);

    // Without full integration the solver's own straight line is taken.
    proxy->setPosition(hkVector4(0, 10, 0));
    // The first step left a falling speed of 0.833 behind; without this reset the straight line
    // below would already lead downward.
    proxy->setLinearVelocity(hkVector4());
    Step(kGravity, false);
    EXPECT_NEAR(proxy->getPosition().y, 10.0f, 1e-6f);
}

TEST_F(ProxyIntegrationTest, AWallStopsTheCharacterAtTheKeepDistance)
{
    // The wall's face at z = 3.5; the capsule's front at z + 0.5.
    Body(0, 0, hkVector4(0, 0.5f, 4.0f));
    Walk(0.0f, 10.0f, 60);
    // Contact would be at 3.5 - 0.5 = 3. The accepted band runs from 2.91 to 2.99, so the
    // character must come close but keep a gap, though 60 steps at speed 10 would cover 10 units.
    EXPECT_NEAR(proxy->getPosition().z, 3.0f - 0.05f, 0.04f);
    EXPECT_LT(proxy->getPosition().z, 3.0f);
}

TEST_F(ProxyIntegrationTest, AMarkedObjectIsReportedOnceAndPassedThrough)
{
    Touchable(77, kMarked, hkVector4(0, 0.5f, 3.0f));
    Walk(0.0f, 10.0f, 60);
    EXPECT_GT(proxy->getPosition().z, 8.0f);
    ASSERT_EQ(objects.sent.size(), 2u);
    EXPECT_EQ(objects.sent[0], Phantom(77, "CollisionPhantom", kCharacter));
    EXPECT_EQ(objects.sent[1], Phantom(77, "OffCollisionPhantom", kCharacter));
}

TEST_F(ProxyIntegrationTest, GhostsAndTheOwnersOwnBodyAreNeitherCollidedNorReported)
{
    Touchable(78, 8, hkVector4(0, 0.5f, 2.0f));
    Touchable(kCharacter, 0, hkVector4(0, 0.5f, 5.0f));
    Walk(0.0f, 10.0f, 60);
    EXPECT_GT(proxy->getPosition().z, 8.0f);
    EXPECT_TRUE(objects.sent.empty());
    // The list stays empty as well, so both bodies are sorted out before the question whether
    // their object exists is even put.
    EXPECT_TRUE(objects.existsAsked.empty());
}

TEST_F(ProxyIntegrationTest, AnObjectTouchedOnlyInTheFirstIterationEndsAfterTheSecond)
{
    // Within the start tolerance behind the capsule (gap 0.1); a wall ahead stops the first iteration's move.
    Touchable(79, kMarked, hkVector4(0, 0.5f, -1.1f));
    Body(0, 0, hkVector4(0, 0.5f, 1.2f));
    proxy->setPosition(hkVector4(0, 0, 0));
    // At 30 the step wants to cover 0.5, but the wall's face at 0.7 is only 0.2 ahead of the
    // capsule's front. That forces a second iteration, and both messages come out of a single
    // Step.
    proxy->setLinearVelocity(hkVector4(0, 0, 30.0f));
    Step();
    ASSERT_EQ(objects.sent.size(), 2u);
    EXPECT_EQ(objects.sent[0], Phantom(79, "CollisionPhantom", kCharacter));
    EXPECT_EQ(objects.sent[1], Phantom(79, "OffCollisionPhantom", kCharacter));
}

TEST_F(ProxyIntegrationTest, APlacementCastsOnlyOverTheLastFiveUnits)
{
    Touchable(80, kMarked, hkVector4(0, 0.5f, 5.0f));
    Touchable(81, kMarked, hkVector4(0, 0.5f, 17.0f));
    proxy->setPosition(hkVector4(0, 0, 0));
    // The move from 0 to 20 is cast from 15 onward, so object 80 at 5 is jumped over silently
    // while 81 at 17 is met. The position is set to the target regardless.
    PeCharacterProxyIntegration::CastMove(*proxy, hkVector4(0, 0, 20.0f), reporter->GetCastCollector(),
                                          reporter->GetStartCollector());
    EXPECT_FLOAT_EQ(proxy->getPosition().z, 20.0f);
    ASSERT_EQ(objects.sent.size(), 1u);
    EXPECT_EQ(objects.sent[0], Phantom(81, "CollisionPhantom", kCharacter));

    // A short placement casts back to where the character stood.
    Touchable(82, kMarked, hkVector4(0, 0.5f, 21.5f));
    objects.sent.clear();
    PeCharacterProxyIntegration::CastMove(*proxy, hkVector4(0, 0, 23.0f), reporter->GetCastCollector(),
                                          reporter->GetStartCollector());
    ASSERT_EQ(objects.sent.size(), 2u);
    EXPECT_EQ(objects.sent[0], Phantom(82, "CollisionPhantom", kCharacter));
    // This move is only 3 long, so the cast starts at 20 and not five units back at 18. It no
    // longer meets 81, whose contact ends after the new one with 82 has been reported.
    EXPECT_EQ(objects.sent[1], Phantom(81, "OffCollisionPhantom", kCharacter));
}
} // namespace
