// The combat family's constants that other code depends on, read from their owners: the pet taming's grey
// volume takes the build boundary's colours on a timing of its own, and the texts that components share with
// the level and with other families.
#include "GrayBubbleCases.h"

#include "kyngame/components/combat/KYNPlayerPetTamingComponent.h"
#include "kyngame/components/shared/ComponentTexts.h"
#include "kynlevel/LevelObjectGroups.h"

#include <gtest/gtest.h>

#include <string_view>

TEST(CombatValues, ThePetTamingBubbleRisesBlendsAndFadesAtItsMoments)
{
    const GrayBubbleTimeline::Settings& s = KYNPlayerPetTamingComponent::kBubbleTimeline;
    EXPECT_FLOAT_EQ(s.delay, 0.5f);
    EXPECT_FLOAT_EQ(s.rise, 0.25f);
    EXPECT_FLOAT_EQ(s.blend, 5.0f);
    EXPECT_FLOAT_EQ(s.fadeOut, 1.0f);
    EXPECT_EQ(s.first, GrayBubbleTimeline::kBuildBoundary.first);
    EXPECT_EQ(s.end, GrayBubbleTimeline::kBuildBoundary.end);
    ExpectGrayBubbleMoments(s, {0.5f, 0.625f, 3.25f, 5.75f, 0.5f});
}

TEST(CombatValues, TheTextsSharedWithOtherFamiliesAreSpeltAsTheirReadersExpect)
{
    EXPECT_EQ(kRespawnPointsGroup, u"RespawnPoints");
    EXPECT_EQ(std::u16string_view(kPowerupLootType), u"Powerup");
    EXPECT_EQ(std::u16string_view(kConductRadiusName), u"conductRadius");
}
