#include "platform/particles/ParticleRandom.h"
#include "platform/particles/ParticleVector4.h"

#include <gtest/gtest.h>

TEST(ParticleRandom, FollowsTheLinearCongruentialSequenceOfEachStateAlone)
{
    ParticleRandom random(0, 0);
    EXPECT_EQ(random.NextInt(), 1013904223u);
    EXPECT_EQ(random.NextInt(), 1013904223u * 1664525u + 1013904223u);
    // The float sequence has its own state: it starts over from its own seed.
    EXPECT_FLOAT_EQ(random.NextFloat(1.0f), static_cast<float>(1013904223.0 / 4294967296.0));
    random.Seed(0, 0);
    EXPECT_EQ(random.NextInt(), 1013904223u);
}

TEST(ParticleRandom, FloatsStayBelowTheirMaximumEvenWhereRoundingWouldReachIt)
{
    // A state just under 2^32 rounds to max in float; the generator keeps it below.
    uint32_t seed = (0xffffffffu - 1013904223u) * 4276115653u; // 4276115653 is 1664525's inverse modulo 2^32
    ParticleRandom random(1, seed);
    float value = random.NextFloat(1.0f);
    EXPECT_LT(value, 1.0f);
    EXPECT_GT(value, 0.999f);
    for (int i = 0; i < 1000; ++i)
    {
        float r = random.NextFloat(6.282f);
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 6.282f);
    }
}

TEST(ParticleMatrix4, TurnsByRowsAndAddsTheOffsetRow)
{
    ParticleMatrix4 m;
    m.row[0] = {0, 1, 0, 0};
    m.row[1] = {-1, 0, 0, 0};
    m.row[3] = {5, 6, 7, 1};
    EXPECT_EQ(m.Turn({1, 0, 0, 0}), (ParticleVector4{0, 1, 0, 0}));
    EXPECT_EQ(m.TransformPoint({0, 1, 0, 0}), (ParticleVector4{4, 6, 7, 0}));
    EXPECT_EQ((ParticleVector4{3, 0, 4, 9}).Normalised3(), (ParticleVector4{0.6f, 0, 0.8f, 0}));
    EXPECT_EQ(ParticleVector4{}.Normalised3(), ParticleVector4{});
}
