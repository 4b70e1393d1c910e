// The physics family's constants that other code depends on, read from their owners.
#include "kyngame/components/physics/KYNControllablePhysComponent.h"
#include "kyngame/components/physics/KYNProjectilePhysComponent.h"
#include "kynutil/KynAngles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string_view>

// The hit kinds are used directly as indexes into kImpactEffects, so the order of the array and
// the values of the enumerators have to change together. Kind 0 has an empty name.
TEST(PhysicsValues, TheHitKindsEffectsAreIndexedByKind)
{
    using P = KYNProjectilePhysComponent;
    const std::pair<int32_t, std::u16string_view> cases[] = {
        {0, u""},
        {P::IMPACT_TERRAIN, u"onhitTerrain"},
        {P::IMPACT_WATER, u"onhitWater"},
        {P::IMPACT_OBJECT, u"onhitObject"},
    };
    // An assertion that ends the test, because the loop below would read past the end of a shorter
    // array.
    ASSERT_EQ(std::size(P::kImpactEffects), std::size(cases));
    for (const auto& [kind, expected] : cases)
    {
        // The view makes this a comparison of the text and not of two pointers.
        EXPECT_EQ(std::u16string_view(P::kImpactEffects[kind]), expected) << kind;
    }
    EXPECT_EQ(P::IMPACT_TERRAIN, 1);
    EXPECT_EQ(P::IMPACT_OBJECT, 3);
}

// The readers that computed their own conversions from the float pi get the same floats.
static_assert(kRadiansPerDegree == 3.1415927f / 180.0f);
// Exact equality is possible here because halving a float of this size loses no bits.
static_assert(kQuarterTurn == 3.1415927f * 0.5f);

TEST(PhysicsValues, TheAngleConversionsOnTheFloatPi)
{
    const float pi = 3.1415927f;
    const std::pair<float, float> cases[] = {
        {kDegreesPerRadian, 180.0f / pi}, {kDegreesPerRadian, 57.29578f},
        {kRadiansPerDegree, pi / 180.0f}, {kQuarterTurn, 2.0f * std::atan(1.0f)},
        {kQuarterTurn, pi * 0.5f},
    };
    // The same conversion reached by different calculations can differ in the last bits, so the
    // comparison allows a few units of rounding.
    for (const auto& [value, expected] : cases)
    {
        EXPECT_FLOAT_EQ(value, expected);
    }
}

TEST(PhysicsValues, ACharacterAndARespawnStandTheSameHeightAboveTheGround)
{
    EXPECT_FLOAT_EQ(KYNControllablePhysComponent::kAboveGround, 1.6f + 0.5f);
}
