/*
 * Checks the bit block that a basic attack writes, the hit it applies and the effects it plays.
 * The block is a 16-bit body length followed by a blocked bit, a harm bit, a result code and the
 * bits of any child action; it stops early when the attack is blocked or has no valid target.
 * Decide writes the block and changes the target, and a replay reads it back in a freshly placed
 * world. The length lets the replay find the end of the block even when it reads less than was
 * written.
 */
#include "SkillStreamWorld.h"

#include "gamemessages/OnHit.h"
#include "kyngame/BasicAttackBehavior.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Each object stands for one outcome of the attack, and the tests pick the outcome by target
// number. Placing the world again restores health and armour, which a replay needs because the
// deciding cast has already spent them.
const char* const kWorld = R"(
    1 pos 0 0 0 forward 0 0 1 motion 7   # the caster
    2 pos 0 0 3                          # not destroyable
    3 destroyable dead health 0/10
    4 destroyable health 10/10 blocks 1
    5 destroyable health 10/10 immune BasicAttack
    6 destroyable health 10/10 armor 10/10
    7 destroyable health 10/10
    8 destroyable health 0/10            # takes nothing, and is not immune
    9 destroyable health 10/10 stance
    10 destroyable health 10/10 armor 10/10 stance
)";

class BasicAttackTest : public SkillStreamWorld
{
protected:
    BasicAttackTest() { Place(kWorld); }
};

// The block of behaviour 101 (5 damage, "on_fail_immune" a movement switch whose caster is in state 7) by
// target: its length, then the body; the block ends on a whole byte.
TEST_F(BasicAttackTest, TheBlockCarriesItsBodyLengthAndTheOutcome)
{
    const std::string child = U32(7); // the movement switch's state
    const struct
    {
        const char* label;
        KYNOBJID target;
        std::string body;
        int32_t lifeLeft;
    } cases[] = {
        {"no target: an empty block", 0, "", 0},
        {"not destroyable", 2, "", 0},
        {"dead", 3, "", 0},
        {"blocked", 4, "1", 10},
        {"immune", 5, "00" + child, 10},
        {"armour only without on_fail_armor: code 3", 6, "01" + U8(3) + child, 10},
        {"success without on_success", 7, "01" + U8(1), 5},
        {"a hit that did nothing still writes its code", 8, "00" + U8(3) + child, 0},
    };
    for (const auto& c : cases)
    {
        const Role decided = Decide(101, 1, c.target);
        EXPECT_EQ(decided.result, 1) << c.label;
        // The length counts the body without its padding: success on target 7 is a body of 10
        // bits, so 16 + 10 = 26 bits are padded to 32.
        std::string expected = U16(c.body.size()) + c.body;
        expected.append((8 - expected.size() % 8) % 8, '0');
        EXPECT_EQ(decided.bits, expected) << c.label;
        // Targets 0 and 2 have no health to compare.
        if (c.target > 2)
        {
            // Target 6 keeps all its health because its armour takes the 5 damage.
            EXPECT_EQ(probes[c.target]->entity.health, c.lifeLeft) << c.label;
        }
        if (c.target == 8)
        {
            // Pinned: the replayer reads no code after a harm bit of 0 and casts the child over it; the
            // block's length realigns what follows.
            const std::unique_ptr<BitStream> bytes = std::move(written);
            Replace(kWorld);
            const Role replayed = Replay(101, 1, 8, *bytes);
            // After the harm bit and the child the reader stands at 16 + 2 + 32 = 50; the length
            // moves it on to 16 + 42 = 58.
            EXPECT_EQ(replayed.readOffset, 16u + 42u) << c.label;
            EXPECT_TRUE(HeardOf("OnHit").empty()) << c.label;
            // The two roles differ here by design, so the general comparison below is left out.
            continue;
        }
        ExpectBothRolesAgree(kWorld, 101, 1, c.target, c.label);
    }
}

TEST_F(BasicAttackTest, TheHitCarriesTheDamageTheAttackerTheDirectionAndWhoseHitItIs)
{
    struct Hit
    {
        StatusChangeInfo statusChangeInfo;
        KYNOBJID attacker;
        float directionRelative_AngleY, directionRelative_AngleXZ, directionRelative_Force;
        bool bClientHit;
    };
    std::vector<Hit> hits;
    // Stays in place through both deciding casts and the replay, so the hits gather in that order:
    // 102, then 103 decided, then 103 replayed.
    onHeard = [&hits](const GameMessageBase& message, KYNOBJID)
    {
        if (message.messageID == OnHit::kID)
        {
            const auto& hit = static_cast<const OnHit&>(message);
            hits.push_back({hit.statusChangeInfo, hit.attacker, hit.directionRelative_AngleY,
                            hit.directionRelative_AngleXZ, hit.directionRelative_Force, hit.bClientHit});
        }
    };
    Decide(102, 1, 7); // no damage parameters: 1
    Decide(103, 1, 9);
    // The replay must start from the same untouched target as the decision did.
    Replace(kWorld);
    const Role replayed = Replay(103, 1, 9, *written);
    EXPECT_EQ(replayed.result, 1);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].statusChangeInfo.damage, 1);
    EXPECT_EQ(hits[0].attacker, 1u);
    EXPECT_FLOAT_EQ(hits[0].directionRelative_Force, 7.0f);
    // The angles are in radians: a quarter turn here and a half turn below.
    EXPECT_FLOAT_EQ(hits[1].directionRelative_AngleY, 3.1415927f / 2.0f);
    EXPECT_FLOAT_EQ(hits[1].directionRelative_AngleXZ, 3.1415927f);
    EXPECT_FLOAT_EQ(hits[1].directionRelative_Force, 2.0f);
    EXPECT_TRUE(hits[1].bClientHit); // the caster hitting an object that is no character
    // The same attack read from a stream is not this client's own hit.
    EXPECT_FALSE(hits[2].bClientHit);
}

TEST_F(BasicAttackTest, EffectsFollowTheBlockAndTheResults)
{
    Decide(101, 1, 4);
    // A blocked attack sends the target its blocking update and nothing else.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"4 UpdateBlocking{ iInAttackType=1;  }"}));
    Decide(101, 1, 7);
    EXPECT_EQ(
        HeardOf("PlayFXEffect"),
        (std::vector<std::string>{
            "7 PlayFXEffect{ effectID=40; effectType=onhit; name=sparkle; priority=1.08; secondary=1;  }"}));
    Decide(101, 1, 9); // in attack stance: "onhit-attack", which effect 40 has no row for
    EXPECT_TRUE(HeardOf("PlayFXEffect").empty());
}

// Effect 41 has a row for each: the hit effect tells life from armour and a target in attack stance.
TEST_F(BasicAttackTest, TheHitEffectIsChosenByWhatTookTheDamageAndTheTargetsStance)
{
    // The suffixes add up in a fixed order: "-attack" for the stance, then "-armor" when armour
    // took the damage. Object 10 has both.
    const struct
    {
        KYNOBJID target;
        const char* type;
    } cases[] = {
        {7, "onhit"},
        {9, "onhit-attack"},
        {6, "onhit-armor"},
        {10, "onhit-attack-armor"},
    };
    for (const auto& c : cases)
    {
        Decide(104, 1, c.target);
        EXPECT_EQ(HeardOf("PlayFXEffect"),
                  (std::vector<std::string>{std::to_string(c.target) +
                                            " PlayFXEffect{ effectID=41; effectType=" + c.type +
                                            "; name=sparkle; priority=1.08; secondary=1;  }"}))
            << c.type;
    }
}

// The deciding client's word stands: a replay that reads "harms" for a target it thinks immune still hits.
TEST_F(BasicAttackTest, AReplayedHarmBitHitsATargetThisClientThinksImmune)
{
    const std::string body = "0" + std::string("1") + U8(1); // not blocked, harms, success
    const std::unique_ptr<BitStream> stream = StreamOfBits(U16(body.size()) + body);
    // Object 5 is immune to this attack, and deciding here would write a harm bit of 0; the 1 in
    // the stream overrides that.
    const Role replayed = ReplayStream(101, 1, 5, *stream);
    EXPECT_EQ(replayed.result, 1);
    EXPECT_EQ(HeardOf("OnHit").size(), 1u);
    EXPECT_EQ(replayed.readOffset, 16u + body.size());
}

TEST_F(BasicAttackTest, OnlyReadingTheStreamAsksForTheResultsWithoutApplyingThem)
{
    const Role decided = Decide(101, 1, 7, true);
    // The bits are those of a real cast on the same target: a length of 10, the body and 6 zeros
    // to fill the byte.
    EXPECT_EQ(decided.bits, U16(10) + "01" + U8(1) + "000000");
    EXPECT_EQ(probes[7]->entity.health, 10);
    EXPECT_EQ(HeardOf("CheckDamageResults").size(), 1u);
    EXPECT_TRUE(HeardOf("OnHit").empty());
}

TEST_F(BasicAttackTest, AReplayRealignsToTheBlockEndAndRefusesWhatItCannotTrust)
{
    // The read offset tells how far each replay got. A length of 12 ends at 16 + 12 = 28, although
    // the hit itself needs only 10 bits. With 500 the body is read up to bit 26, but the jump to
    // the block's end fails and the reader stays there. Four bits cannot hold a length, so nothing
    // is consumed.
    const struct
    {
        const char* label;
        std::string bits;
        uint32_t readOffset;
        bool readError;
    } cases[] = {
        // The body claims 12 bits but only 10 belong to the hit: the reader skips the rest.
        {"a longer block than its body", U16(12) + "01" + U8(1) + "11" + U8(0xAA), 28, false},
        {"a length past the end", U16(500) + "01" + U8(1), 26, true},
        {"a length past the end of an empty body", U16(65535), 16, true},
        {"a cut length", "0000", 0, true},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<BitStream> stream = StreamOfBits(c.bits);
        const Role replayed = ReplayStream(101, 1, 7, *stream);
        // A damaged stream does not change the result of the cast; only the stream's error state
        // shows it.
        EXPECT_EQ(replayed.result, 1) << c.label;
        EXPECT_EQ(replayed.readOffset, c.readOffset) << c.label;
        EXPECT_EQ(replayed.readError, c.readError) << c.label;
    }

    LogCapture::Get().Clear();
    // 9 is no result code the attack knows: it is logged, and the cast still returns 1.
    const std::unique_ptr<BitStream> bad = StreamOfBits(U16(10) + "01" + U8(9));
    EXPECT_EQ(ReplayStream(101, 1, 7, *bad).result, 1);
    EXPECT_TRUE(
        LogCapture::Get().Contains(u"BasicAttackBehavior::CastActionFromResults BAD ACTION FLAG 9", 3));
}

} // namespace
