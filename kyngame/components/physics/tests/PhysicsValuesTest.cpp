// The physics family's constants that other code depends on, read from their owners.
#include "kyngame/components/physics/KYNProjectilePhysComponent.h"
#include "kynutil/KynAngles.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

TEST(PhysicsValues, TheHitKindsEffectsAreIndexedByKind)
{
    using P = KYNProjectilePhysComponent;
    const std::pair<int32_t, std::u16string_view> cases[] = {
        {0, u""},
        {P::IMPACT_TERRAIN, u"onhitTerrain"},
        {P::IMPACT_WATER, u"onhitWater"},
        {P::IMPACT_OBJECT, u"onhitObject"},
    };
    ASSERT_EQ(std::size(P::kImpactEffects), std::size(cases));
    for (const auto& [kind, expected] : cases)
    {
        EXPECT_EQ(std::u16string_view(P::kImpactEffects[kind]), expected) << kind;
    }
    EXPECT_EQ(P::IMPACT_TERRAIN, 1);
    EXPECT_EQ(P::IMPACT_OBJECT, 3);
}

TEST(PhysicsValues, DegreesPerRadianIsOneEightyOverTheFloatPi)
{
    EXPECT_FLOAT_EQ(kDegreesPerRadian, 180.0f / 3.1415927f);
    EXPECT_FLOAT_EQ(kDegreesPerRadian, 57.29578f);
}
