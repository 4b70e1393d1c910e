#include "kynutil/KynRandom.h"

#include <gtest/gtest.h>

#include <random>

TEST(KynRandomTest, TheDefaultStateDrawsTheClassicSequenceAndALargerOneAnother)
{
    KynRandom& random = KynRandom::Get();
    random.SetStateSize(KynRandom::kDefaultStateWords);
    random.Seed(1234);
    std::mt19937 reference(1234);
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_EQ(random.Draw(), static_cast<uint32_t>(reference())) << i;
    }
    random.SetStateSize(200000);
    random.Seed(1234);
    std::mt19937 again(1234);
    // The first draws read only words both states share; later ones read what only the longer state holds.
    int same = 0;
    for (int i = 0; i < 1000; ++i)
    {
        same += random.Draw() == static_cast<uint32_t>(again()) ? 1 : 0;
    }
    EXPECT_EQ(same, 624 - 397);
    EXPECT_EQ(random.GetStateSize(), 200000u);
    random.SetStateSize(KynRandom::kDefaultStateWords);
}
