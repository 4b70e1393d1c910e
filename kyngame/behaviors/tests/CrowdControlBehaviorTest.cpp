/*
 * Casts stuns and knockbacks on a few placed objects and checks who is affected, with which
 * values, and when a block or an immunity stops them. Stuns are compared as printed messages for
 * the cast and the uncast. Knockbacks are captured as message objects, because their vectors need
 * a tolerance. One args object and one stream serve all casts of a test, so each case sets its own
 * target first and clears the messages heard before.
 */
#include "kyngame/testing/SkillWorldFixture.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/Knockback.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KnockbackBehavior.h"
#include "kyngame/StunBehavior.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class CrowdControlTest : public SkillWorldTest
{
protected:
    CrowdControlTest()
    {
        // The targets stand at (3, 0, 4), which is 5 away from the caster, so the direction to
        // them is exactly (0.6, 0, 0.8). Object 2 faces that same way, and its facing reversed
        // gives the push expected of the relative case.
        Place(R"(
            1 pos 0 0 0 forward 0 0 1   # the caster
            2 pos 3 0 4 forward 0.6 0 0.8
            3 pos 3 0 4 blocks 6        # blocks knockbacks and stuns
            4 pos 3 0 4 blocks 1 immune Knockback
        )");
        args.casterID = 1;
        // No object has the id 9. It differs from caster and targets, so a message that carried
        // one of those as its originator would fail.
        args.originatorID = 9;
    }

    BehaviorArgs args;
    BitStream stream;
};

const std::string kPush = "SetStunned{ Originator=9; StateChangeType=PUSH; ";
const std::string kPop = "SetStunned{ Originator=9; StateChangeType=POP; ";
const std::string kAll =
    "bCantAttack=true; bCantEquip=true; bCantInteract=true; bCantMove=true; bCantTurn=true; ";

// The pop repeats the flags of the push, including one that was turned off, and differs only in
// bIgnoreImmunity, which is false on the push and true on the pop. When the caster is the one
// stunned, the target's block is not consulted.
TEST_F(CrowdControlTest, StunPushesItsFlagsAndPopsTheSameUnlessTheTargetBlocks)
{
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        int32_t result;
        std::vector<std::string> cast, uncast;
    } cases[] = {
        {"defaults",
         1501,
         2,
         1,
         {"2 " + kPush + kAll + "bIgnoreImmunity=false;  }",
          "2 PlayFXEffect{ effectID=40; effectType=onhit; name=sparkle; priority=1.08; secondary=1;  }"},
         {"2 " + kPop + kAll + "bIgnoreImmunity=true;  }"}},
        {"stun_caster: no block test",
         1502,
         3,
         1,
         {"1 " + kPush + kAll + "bIgnoreImmunity=false;  }"},
         {"1 " + kPop + kAll + "bIgnoreImmunity=true;  }"}},
        {"flags off",
         1503,
         2,
         1,
         {"2 " + kPush +
          "bCantAttack=true; bCantEquip=true; bCantInteract=true; bCantMove=false; bCantTurn=true; "
          "bIgnoreImmunity=false;  }"},
         {"2 " + kPop +
          "bCantAttack=true; bCantEquip=true; bCantInteract=true; bCantMove=false; bCantTurn=true; "
          "bIgnoreImmunity=true;  }"}},
        {"a blocking target", 1501, 3, 0, {"3 UpdateBlocking{ iInAttackType=4;  }"}, {}},
    };
    for (const auto& c : cases)
    {
        heard.clear();
        args.targetID = c.target;
        const std::unique_ptr<KYNBehavior> stun = MakeBehavior(c.behaviorID, 15);
        ASSERT_NE(stun, nullptr);
        EXPECT_EQ(stun->cast(&args, &stream), c.result) << c.label;
        EXPECT_EQ(Sent(), c.cast) << c.label;
        // A blocked stun pushed nothing, so there is nothing for an uncast to pop.
        if (c.result == 0)
        {
            continue;
        }
        heard.clear();
        stun->uncast(&args);
        EXPECT_EQ(Sent(), c.uncast) << c.label;
    }
    EXPECT_TRUE(Unmarked().empty());
    // A stun writes no bits at all, in any of the cases.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
}

TEST_F(CrowdControlTest, AStunThatOnlyReadsItsStreamSucceedsWithoutSending)
{
    args.targetID = 2;
    args.serializeOnly = true;
    // Built directly instead of through MakeBehavior, so that its field can be read after the
    // cast.
    StunBehavior stun(1501, 0, u"");
    EXPECT_EQ(stun.cast(&args, &stream), 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(stun.cantMove); // the fields stay as they were
}

TEST_F(CrowdControlTest, KnockbackPushesAlongTheFlattenedDirectionTiltedByItsAngle)
{
    // At 45 degrees the flat direction (0.6, 0, 0.8) gets a height of 1 and a length of about
    // 1.414; scaled to strength 10, that is about (4.24, 7.07, 5.66). A strength of 500 is cut to
    // 300. Victim is the object that receives the message and source the one named as its caster,
    // and they change places when the caster is pushed. For a result of 0 these columns are not
    // read.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID caster, target;
        int32_t result;
        KYNOBJID victim, source;
        NiPoint3 push;
    } cases[] = {
        {"45 degrees", 1701, 1, 2, 1, 2, 1, NiPoint3(0.6f, 1.0f, 0.8f) * (10.0f / 1.4142135f)},
        {"500 is 300", 1702, 1, 2, 1, 2, 1, NiPoint3(0.6f, 0.0f, 0.8f) * 300.0f},
        {"90 degrees is straight up", 1703, 1, 2, 1, 2, 1, NiPoint3(0.0f, 10.0f, 0.0f)},
        {"ignore_self 0.5 is set", 1704, 2, 2, 0, 0, 0, {}},
        {"relative 0.5 is not", 1705, 1, 2, 1, 2, 1, NiPoint3(0.6f, 0.0f, 0.8f) * 10.0f},
        {"relative: backwards from the facing", 1706, 1, 2, 1, 2, 1, NiPoint3(-0.6f, 0.0f, -0.8f) * 10.0f},
        {"caster: the caster is pushed", 1707, 1, 2, 1, 1, 2, NiPoint3(-0.6f, 0.0f, -0.8f) * 10.0f},
        {"caster: a target that blocks is not asked", 1707, 1, 3, 1, 1, 3,
         NiPoint3(-0.6f, 0.0f, -0.8f) * 10.0f},
        {"immune, not asked to block", 1702, 1, 4, 0, 0, 0, {}},
        {"no strength: still sent, without length", 1708, 1, 2, 1, 2, 1, {}},
    };
    struct
    {
        KYNOBJID victim = 0, source = 0, originator = 0;
        NiPoint3 vector;
    } pushed;
    onHeard = [&pushed](const GameMessageBase& message, KYNOBJID target)
    {
        // The id has to be checked before the downcast, since every kind of message heard comes
        // through here.
        if (message.messageID == Knockback::kID)
        {
            const auto& push = static_cast<const Knockback&>(message);
            pushed = {target, push.Caster, push.Originator, push.vector};
        }
    };
    for (const auto& c : cases)
    {
        heard.clear();
        args.casterID = c.caster;
        args.targetID = c.target;
        const std::unique_ptr<KYNBehavior> knockback = MakeBehavior(c.behaviorID, 17);
        ASSERT_NE(knockback, nullptr);
        EXPECT_EQ(knockback->cast(&args, &stream), c.result) << c.label;
        const std::vector<std::string> pushes = HeardOf("Knockback");
        if (c.result == 0)
        {
            EXPECT_TRUE(pushes.empty()) << c.label;
            EXPECT_TRUE(HeardOf("GetBlocking").empty()) << c.label;
            continue;
        }
        // With exactly one push heard, the captured values must belong to this case and not to an
        // earlier one.
        ASSERT_EQ(pushes.size(), 1u) << c.label;
        // Only a pushed target is asked whether it blocks.
        EXPECT_EQ(HeardOf("GetBlocking").empty(), c.victim == c.caster) << c.label;
        EXPECT_EQ(pushed.victim, c.victim) << c.label;
        EXPECT_EQ(pushed.source, c.source) << c.label;
        // The direction goes through a normalisation and a tilt in floating point, so an exact
        // comparison would be too strict.
        EXPECT_NEAR(pushed.vector.x, c.push.x, 1e-3f) << c.label;
        EXPECT_NEAR(pushed.vector.y, c.push.y, 1e-3f) << c.label;
        EXPECT_NEAR(pushed.vector.z, c.push.z, 1e-3f) << c.label;
        EXPECT_EQ(pushed.originator, 9u) << c.label;
    }
    EXPECT_TRUE(Unmarked().empty());

    // Kept out of the table because a result of 0 there also expects that nobody was asked about
    // blocking. Object 3 is asked, blocks, and hears of the block in place of a push.
    heard.clear();
    args.casterID = 1;
    args.targetID = 3;
    EXPECT_EQ(MakeBehavior(1702, 17)->cast(&args, &stream), 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"3 UpdateBlocking{ iInAttackType=2;  }"});
}

} // namespace
