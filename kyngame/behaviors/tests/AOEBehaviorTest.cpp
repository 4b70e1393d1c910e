/*
 * Exercises the area behavior in both roles: deciding, where the exact bits written are compared,
 * and replaying, where a prepared stream is fed in and the read offset, result or messages are
 * checked. The fixture places a small fixed world, and its tests cast numbered behaviors there
 * through the SkillStreamWorld helpers, then look up the messages sent with HeardOf. The last test
 * needs no world and checks how the target limit is taken from parameters.
 */
#include "SkillStreamWorld.h"

#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Seen from object 1, object 3 is 1 away, 5 about 2.83, 4 exactly 4 and 2 exactly 5, which is why
// the tests expect the order 3, 5, 4 when three are taken.
const char* const kWorld = R"(
    1 pos 0 0 0 enemies 2,3,4,5,6 motion 2   # the caster
    2 pos 5 0 0 motion 6
    3 pos 1 0 0
    4 pos 0 0 4
    5 pos 2 0 2
    6 pos 20 0 0        # outside the box
    7 pos 100 0 100     # a caster alone
)";

class AOETest : public SkillStreamWorld
{
protected:
    AOETest() { Place(kWorld); }
};

TEST_F(AOETest, TheNearestTargetsAreWrittenEachBeforeItsChild)
{
    const Role decided = Decide(701, 1, 0);
    // The count comes first, then the ids from nearest to farthest. Nothing stands between the ids
    // because these children write no bits of their own.
    EXPECT_EQ(decided.bits, U32(3) + U64(3) + U64(5) + U64(4));
    EXPECT_EQ(decided.result, 3);
    EXPECT_EQ(HeardOf("PlayFXEffect").size(), 3u * 2u + 1u); // each child on caster and target, then "cast"
    ExpectBothRolesAgree(kWorld, 701, 1, 0, "three of four");

    const Role alone = Decide(702, 7, 0);
    // An empty search still writes its count of 0, and the caster plays "miss" instead of "cast".
    EXPECT_EQ(alone.bits, U32(0));
    EXPECT_EQ(alone.result, 0);
    EXPECT_EQ(HeardOf("PlayFXEffect"),
              (std::vector<std::string>{
                  "7 PlayFXEffect{ effectID=40; effectType=miss; name=; priority=1.07; secondary=0;  }"}));
    ExpectBothRolesAgree(kWorld, 702, 7, 0, "nothing");

    const Role noCentre = Decide(703, 1, 0);
    // Without a target to centre on not even a count is written, unlike the empty search above.
    EXPECT_EQ(noCentre.bits, "");
    EXPECT_EQ(noCentre.result, 0);
    // Nor does a replaying client read anything there: what follows in the stream stays for its owner.
    const std::unique_ptr<BitStream> next = StreamOfBits(U32(7));
    const Role replayed = ReplayStream(703, 1, 0, *next);
    EXPECT_EQ(replayed.readOffset, 0u);
    EXPECT_TRUE(replayed.sent.empty());
    ExpectBothRolesAgree(kWorld, 703, 1, 0, "around no target");
}

TEST_F(AOETest, OnlyTheStreamWritesTheTargetsAndCountsThem)
{
    // With the last argument set, the bits and the result match the plain cast of 701 above, but
    // no effect may be sent.
    const Role decided = Decide(701, 1, 0, true);
    EXPECT_EQ(decided.bits, U32(3) + U64(3) + U64(5) + U64(4));
    EXPECT_EQ(decided.result, 3);
    EXPECT_TRUE(HeardOf("PlayFXEffect").empty());
}

TEST_F(AOETest, TheTargetCanStandInForTheCasterOfTheChildren)
{
    Decide(704, 1, 2);
    const std::vector<std::string> motions = HeardOf("GetMotionState");
    ASSERT_EQ(motions.size(), 4u);
    for (const std::string& motion : motions)
    {
        // rfind limited to position 0 matches only at the start of the text, so this checks that
        // each message went to object 2 and not to the real caster 1.
        EXPECT_EQ(motion.rfind("2 ", 0), 0u) << motion;
    }
    ExpectBothRolesAgree(kWorld, 704, 1, 2, "target as caster");

    // Once the children have run, the caster is the caster again, in both roles.
    for (const bool deciding : {true, false})
    {
        // Each role starts from a fresh world, so the first cast cannot influence the second.
        Replace(kWorld);
        BehaviorArgs args;
        args.casterID = 1;
        args.originatorID = 1;
        args.targetID = 2;
        args.isCaster = deciding;
        args.writeStream = deciding;
        // The stream to replay announces two targets, and each id is followed by 32 bits for its
        // child.
        const std::unique_ptr<BitStream> stream =
            deciding ? std::make_unique<BitStream>()
                     : StreamOfBits(U32(2) + U64(3) + U32(1) + U64(5) + U32(1));
        const std::unique_ptr<KYNBehavior> aoe = KYNBehavior::CreateBehavior(704);
        ASSERT_NE(aoe, nullptr);
        aoe->cast(&args, stream.get());
        EXPECT_EQ(args.casterID, 1) << (deciding ? "deciding" : "replaying");
    }
}

TEST_F(AOETest, AReplayRefusesMoreTargetsThanItsMaximumAndStopsAtTheEnd)
{
    const struct
    {
        const char* label;
        std::string bits;
        bool refused;
        // Counted in bits: 32 when only the count was read, 160 for the count and two ids of 64
        // bits each.
        uint32_t readOffset;
    } cases[] = {
        {"101 with the default 100", U32(101), true, 32},
        {"0xFFFFFFFF in 40 bits", U32(0xFFFFFFFFu) + U8(0xFF), true, 32},
        {"two of three ids", U32(3) + U64(3) + U64(5), false, 160},
    };
    for (const auto& c : cases)
    {
        // The log capture is shared between cases, so a message left from one would count for the
        // next.
        LogCapture::Get().Clear();
        const std::unique_ptr<BitStream> stream = StreamOfBits(c.bits);
        const Role replayed = ReplayStream(702, 1, 0, *stream);
        EXPECT_EQ(replayed.readOffset, c.readOffset) << c.label;
        EXPECT_EQ(LogCapture::Get().Contains(
                      u"AOEBehavior unserialize, serialized size is greater than max targets Size:", 3),
                  c.refused)
            << c.label;
        if (c.refused)
        {
            EXPECT_EQ(replayed.result, 0) << c.label;
        }
    }
}

TEST_F(AOETest, AReplayWhoseStreamEndsEarlyCastsOnlyOnTheIdsItHolds)
{
    // Three announced, two there: the child runs on 3 and 5 and on nothing past the end, then "cast" plays.
    const std::unique_ptr<BitStream> stream = StreamOfBits(U32(3) + U64(3) + U64(5));
    const Role replayed = ReplayStream(701, 1, 0, *stream);
    EXPECT_EQ(replayed.result, 2);
    const std::vector<std::string> effects = HeardOf("PlayFXEffect");
    // Two children with two effects each, and the closing "cast", make five.
    ASSERT_EQ(effects.size(), 2u * 2u + 1u);
    for (const std::string& effect : effects)
    {
        EXPECT_NE(effect.rfind("0 ", 0), 0u) << effect; // never on the empty id
    }
    EXPECT_NE(effects.back().find("effectType=cast"), std::string::npos) << effects.back();
}

// A "max targets" of 0 is as good as none: both mean the default of 100.
TEST(AOEMaxTargetsTest, ZeroAndAMissingRowMeanAHundred)
{
    const struct
    {
        const char* label;
        KYNBehavior::Parameters parameters;
        uint32_t most;
    } cases[] = {
        {"0", {{u"max targets", 0.0f}}, 100},
        {"no row", {{u"radius", 5.0f}}, 100},
        {"3", {{u"max targets", 3.0f}}, 3},
        {"3.9 truncated", {{u"max targets", 3.9f}}, 3},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MaxTargetsParameter(c.parameters), c.most) << c.label;
    }
}

} // namespace
