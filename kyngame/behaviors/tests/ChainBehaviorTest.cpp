#include "DeferredSkillWorld.h"

#include "kyngame/ChainStatusEffect.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char* const kWorld = R"(
    1 pos 0 0 0   # the caster
)";

// Steps are effects, so that each cast shows which one ran by its effect name.
SkillTreeData::Behavior Step(const char16_t* name)
{
    return {8, 40, name, {}};
}

class ChainTest : public DeferredSkillWorld
{
protected:
    ChainTest()
    {
        UseTrees({
            {3801,
             {38,
              0,
              u"",
              {{u"behavior 1", 811}, {u"behavior 2", 812}, {u"behavior 3", 813}, {u"chain_delay", 1.0f}}}},
            {3802, {38, 0, u"", {{u"behavior 1", 811}, {u"behavior 10", 813}, {u"behavior2", 812}}}},
            {3803, {38, 0, u"", {{u"behavior 1", 811}, {u"behavior 2", 812}, {u"chain_delay", 0.0f}}}},
            {3804, {38, 0, u"", {{u"behavior 1", 811}}}},
            {3805, {38, 0, u"", {{u"other", 811}}}},
            {3806, {38, 0, u"", {{u"behavior 1", 9901}, {u"behavior 2", 812}}}},
            {4701, {47, 0, u"", {{u"chain_action", 3803}, {u"new_delay", 0.0f}}}},
            {4702, {47, 0, u"", {{u"chain_action", 3801}, {u"new_delay", 5.0f}}}},
            {811, Step(u"one")},
            {812, Step(u"two")},
            {813, Step(u"three")},
        });
        Place(kWorld);
    }

    // Casts the chain and answers the step's effect name.
    std::string CastStep(int32_t chainID, int64_t instance = 1)
    {
        heard.clear();
        BehaviorArgs args;
        args.casterID = 1;
        args.originatorID = 1;
        args.isCaster = true;
        args.writeStream = true;
        args.skillInstanceID = instance;
        BitStream stream;
        const auto chain = MakeBehavior(chainID, 38);
        chain->cast(&args, &stream);
        chain->uncast(&args);
        lastBits = BitsOf(stream);
        const std::vector<std::string> effects = HeardOf("PlayFXEffect");
        if (effects.empty())
        {
            return "";
        }
        const size_t at = effects.back().find("name=");
        return effects.back().substr(at + 5, effects.back().find(';', at) - at - 5);
    }

    std::vector<ChainStatusEffect*> Records() const
    {
        std::vector<ChainStatusEffect*> found;
        for (KYNStatusEffect* effect : EffectsOf(1, 38))
        {
            found.push_back(dynamic_cast<ChainStatusEffect*>(effect));
        }
        return found;
    }

    std::string lastBits;
};

TEST_F(ChainTest, StepsRunInTheirNumbersOrderWithinTheWindow)
{
    EXPECT_EQ(CastStep(3801), "one");
    EXPECT_EQ(lastBits, U32(1));
    AdvanceStatusEffects(100);
    EXPECT_EQ(CastStep(3801), "two");
    AdvanceStatusEffects(100);
    EXPECT_EQ(CastStep(3801), "three");
    AdvanceStatusEffects(100);
    EXPECT_EQ(CastStep(3801), "one"); // the last step ran most recently
    // A second cast in the same frame moves on: an unstamped record is the newest.
    EXPECT_EQ(CastStep(3801), "two");
    // Once the window has passed and the records are gone, the first again.
    AdvanceStatusEffects(1); // the last record is stamped
    AdvanceStatusEffects(1000);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(CastStep(3801), "one");

    // Numeric order: 1, 2, 10, not the names' order; "behavior2" reads as step 2.
    Replace(kWorld);
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i)
    {
        order.push_back(CastStep(3802));
        AdvanceStatusEffects(10);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "three"}));

    // One step always casts it and records it; no step casts and records nothing.
    EXPECT_EQ(CastStep(3804), "one");
    EXPECT_EQ(CastStep(3804), "one");
    const size_t before = Records().size();
    EXPECT_EQ(CastStep(3805), "");
    EXPECT_EQ(lastBits, "");
    EXPECT_EQ(Records().size(), before);
}

TEST_F(ChainTest, TheReplayTakesTheStepReadAndRefusesAnUnknownOne)
{
    const std::unique_ptr<BitStream> three = StreamOfBits(U32(3));
    ReplayStream(3801, 1, 0, *three);
    for (const std::string& effect : HeardOf("PlayFXEffect"))
    {
        EXPECT_NE(effect.find("name=three"), std::string::npos) << effect;
    }

    Replace(kWorld);
    LogCapture::Get().Clear();
    const std::unique_ptr<BitStream> seven = StreamOfBits(U32(7) + U32(1));
    const Role replayed = ReplayStream(3801, 1, 0, *seven);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Chain behavior invalid serialization index: 7", 3));
    size_t warnings = 0;
    for (const auto& line : LogCapture::Get().lines)
    {
        warnings += line.second.find(u"invalid serialization index") != std::u16string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_NE(HeardOf("PlayFXEffect").front().find("name=one"), std::string::npos); // the local choice
    EXPECT_EQ(replayed.readOffset, 32u);
    ExpectBothRolesAgree(kWorld, 3801, 1, 0, "a chain");
}

TEST_F(ChainTest, NeverExpiringRecordsStayUntilAnAlterationEndsThem)
{
    for (int64_t cast = 1; cast <= 4; ++cast)
    {
        CastStep(3803, cast);
        AdvanceStatusEffects(10);
    }
    // Every cast keeps its record, and the newest still decides: the chain walks on 1, 2, 1, 2.
    ASSERT_EQ(Records().size(), 4u);
    for (const ChainStatusEffect* record : Records())
    {
        EXPECT_EQ(record->intervalMS, KYNStatusEffect::kNoInterval);
    }
    EXPECT_EQ(CastStep(3803, 5), "one");
    AdvanceStatusEffects(10);
    EXPECT_EQ(CastStep(3803, 6), "two");
    AdvanceStatusEffects(10);

    // An alteration aimed at the first cast still finds its record, and ends only that one.
    BehaviorArgs args;
    args.casterID = 1;
    args.skillInstanceID = 1;
    BitStream stream;
    MakeBehavior(4701, 47)->cast(&args, &stream);
    AdvanceStatusEffects(10);
    AdvanceStatusEffects(10);
    std::vector<int64_t> casts;
    for (const ChainStatusEffect* record : Records())
    {
        casts.push_back(record->skillInstanceID);
    }
    std::sort(casts.begin(), casts.end());
    EXPECT_EQ(casts, (std::vector<int64_t>{2, 3, 4, 5, 6}));
}

TEST_F(ChainTest, AStepWhoseChildFailsIsStillRecordedSoTheNextCastMovesOn)
{
    // Step 1 names a behaviour that has no row: nothing is cast, the chain answers 0, and yet the step
    // counts as run.
    BehaviorArgs args;
    args.casterID = 1;
    args.originatorID = 1;
    args.isCaster = true;
    args.writeStream = true;
    args.skillInstanceID = 1;
    BitStream stream;
    const auto chain = MakeBehavior(3806, 38);
    EXPECT_EQ(chain->cast(&args, &stream), 0);
    chain->uncast(&args);
    EXPECT_EQ(BitsOf(stream), U32(1));
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records().front()->chainBehaviorID, 3806);
    AdvanceStatusEffects(10);
    EXPECT_EQ(CastStep(3806), "two");
}

TEST_F(ChainTest, AlterChainDelayChangesOnlyItsChainAndCast)
{
    CastStep(3803, 7);
    CastStep(3801, 7);
    CastStep(3801, 8);
    AdvanceStatusEffects(10);
    BehaviorArgs args;
    args.casterID = 1;
    args.skillInstanceID = 7;
    BitStream stream;
    MakeBehavior(4702, 47)->cast(&args, &stream);
    std::vector<uint32_t> intervals;
    for (const ChainStatusEffect* record : Records())
    {
        intervals.push_back(record->intervalMS);
    }
    EXPECT_EQ(intervals, (std::vector<uint32_t>{KYNStatusEffect::kNoInterval, 5000u, 1000u}));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);

    // A new delay of 0 ends the never-expiring record of that chain and cast at the next pass.
    MakeBehavior(4701, 47)->cast(&args, &stream);
    AdvanceStatusEffects(10);
    AdvanceStatusEffects(10);
    EXPECT_EQ(Records().size(), 2u);
}

} // namespace
