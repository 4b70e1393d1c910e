// The character family's constants that other code depends on, read from their owners: the five per-zone
// statistics in their order and the key a statistic is stored under.
#include "kyngame/components/character/KYNCharacterComponent.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

TEST(CharacterValues, TheFivePerZoneStatisticsAndTheirKeys)
{
    const std::u16string_view expected[] = {u"QuickBuildsCompleted", u"EnemiesSmashed", u"CoinsCollected",
                                            u"BricksCollected", u"AchievementsCompleted"};
    ASSERT_EQ(std::size(KYNCharacterComponent::kStatNames), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(std::u16string_view(KYNCharacterComponent::kStatNames[i]), expected[i]) << i;
    }
    EXPECT_EQ(KYNCharacterComponent::ZoneStatKey(1100, KYNCharacterComponent::kStatNames[2]),
              u"PlayerZoneData[1100].CoinsCollected");
    EXPECT_EQ(KYNCharacterComponent::ZoneStatKey(0, KYNCharacterComponent::kStatNames[0]),
              u"PlayerZoneData[0].QuickBuildsCompleted");
}
