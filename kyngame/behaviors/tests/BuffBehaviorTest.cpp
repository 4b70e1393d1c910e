/*
 * Casts and then uncasts lasting buffs (speed, maximum stats, gravity, loot radius, shield, jet
 * pack) and compares the messages each step sends. Some buffs are undone by sending the opposite
 * change, others by setting a fixed normal value, and the expected lists show which is which. The
 * same behaviour object must do both steps, because the speed buff remembers its target and what
 * it gave.
 */
#include "kyngame/testing/SkillWorldFixture.h"

#include "gamemessages/BitStream.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/SpeedBehavior.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class BuffBehaviorTest : public SkillWorldTest
{
protected:
    BuffBehaviorTest()
    {
        Place(R"(
            1                               # the caster
            2 health 80/100 armor 3/10 imagination 5/20
            3 immune Speed
        )");
        args.casterID = 1;
    }

    // The sends of the cast and of the uncast that follows it.
    struct Run
    {
        // Stays -1 when the behaviour could not be made, which matches no expected result.
        int32_t result = -1;
        std::vector<std::string> cast, uncast;
    };
    Run CastAndUncast(int32_t behaviorID, KYNOBJID target, int32_t templateID)
    {
        Run run;
        // The arguments are shared by the whole test, so the target is set anew for each run.
        args.targetID = target;
        const std::unique_ptr<KYNBehavior> behavior = MakeBehavior(behaviorID, templateID);
        if (behavior == nullptr)
        {
            return run;
        }
        EXPECT_TRUE(behavior->IsNeeded(&args)) << behaviorID;
        // Emptied before each step, so the sends of the cast and those of the uncast do not mix.
        heard.clear();
        run.result = behavior->cast(&args, &stream);
        run.cast = Sent();
        EXPECT_TRUE(Unmarked().empty()) << behaviorID;
        heard.clear();
        behavior->uncast(&args);
        run.uncast = Sent();
        EXPECT_TRUE(Unmarked().empty()) << behaviorID;
        return run;
    }

    BehaviorArgs args;
    BitStream stream;
};

// Builds the message text to compare with. A cast names its caster, while an uncast leaves it 0,
// the default here.
std::string AttackSpeed(KYNOBJID object, int32_t modifier, KYNOBJID caster = 0)
{
    return std::to_string(object) + " SetSkillAttackSpeed{ Caster=" + std::to_string(caster) +
           "; Modifier=" + std::to_string(modifier) + ";  }";
}

std::string RunSpeed(KYNOBJID object, int32_t modifier, KYNOBJID caster = 0)
{
    return std::to_string(object) + " SetSkillRunSpeed{ Caster=" + std::to_string(caster) +
           "; Modifier=" + std::to_string(modifier) + ";  }";
}

TEST_F(BuffBehaviorTest, SpeedRoundsHalvesUpTakesBackWhatItGaveAndAlwaysRestoresTheNormalRunSpeed)
{
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        int32_t result;
        std::vector<std::string> cast, uncast;
    } cases[] = {
        {"2.5 is 3", 2301, 2, 1, {AttackSpeed(2, 3, 1)}, {AttackSpeed(2, -3), RunSpeed(2, 500)}},
        {"-2.5 is -2", 2302, 2, 1, {AttackSpeed(2, -2, 1)}, {AttackSpeed(2, 2), RunSpeed(2, 500)}},
        {"the caster's run speed", 2303, 2, 1, {RunSpeed(1, 700, 1)}, {RunSpeed(1, 500)}},
        {"immune: refused, nothing given is taken back", 2301, 3, 0, {}, {RunSpeed(3, 500)}},
        {"nothing to change", 2304, 2, 0, {}, {RunSpeed(2, 500)}},
        {"the lowest speed is taken back by the highest",
         2305,
         2,
         1,
         {AttackSpeed(2, INT32_MIN, 1)},
         {AttackSpeed(2, INT32_MAX), RunSpeed(2, 500)}},
        {"no target", 2301, 0, 0, {}, {}},
    };
    for (const auto& c : cases)
    {
        const Run run = CastAndUncast(c.behaviorID, c.target, 23);
        EXPECT_EQ(run.result, c.result) << c.label;
        EXPECT_EQ(run.cast, c.cast) << c.label;
        EXPECT_EQ(run.uncast, c.uncast) << c.label;
    }
    // A new behaviour has no target and no speeds, so it holds nothing to take back before its
    // first cast.
    SpeedBehavior fresh(2301, 0, u"");
    EXPECT_EQ(fresh.objectID, 0u);
    EXPECT_EQ(fresh.attackSpeed, 0);
    EXPECT_EQ(fresh.runSpeed, 0);
}

TEST_F(BuffBehaviorTest, AStatBuffChangesTheRecordsMaximaAndTakesThemBack)
{
    const std::string entity = "2 SetEntityStruct{ EntityInfo=sEntity (];  }";
    args.targetID = 2;
    const std::unique_ptr<KYNBehavior> buff = MakeBehavior(3001, 30);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->cast(&args, &stream), 1);
    // The run speed is a speed, 500 normal: the change of -20.5 runs the target at 480.
    EXPECT_EQ(Sent(), (std::vector<std::string>{AttackSpeed(2, 1), RunSpeed(2, 480), entity}));
    // A reference to the live record, so the checks after the uncast see the restored maxima
    // without fetching it again.
    const sEntity& record = probes[2]->entity;
    EXPECT_FLOAT_EQ(record.maxHealth, 110.0f);
    EXPECT_FLOAT_EQ(record.maxArmor, 12.0f);
    EXPECT_FLOAT_EQ(record.maxImagination, 17.0f);
    EXPECT_EQ(record.health, 80); // only the maxima change

    heard.clear();
    buff->uncast(&args);
    EXPECT_EQ(Sent(), (std::vector<std::string>{AttackSpeed(2, -1), RunSpeed(2, 500), entity}));
    EXPECT_FLOAT_EQ(record.maxHealth, 100.0f);
    EXPECT_FLOAT_EQ(record.maxArmor, 10.0f);
    EXPECT_FLOAT_EQ(record.maxImagination, 20.0f);
    EXPECT_TRUE(Unmarked().empty());

    heard.clear();
    args.serializeOnly = true;
    // A cast that only handles the stream returns 0 and sends nothing.
    EXPECT_EQ(buff->cast(&args, &stream), 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(BuffBehaviorTest, CasterBuffsSwitchOnAtCastAndOffAtUncast)
{
    // The ways back differ. Gravity returns to the fixed scale 1, the shield is switched off, and
    // the loot radius is a change that is undone by its negative, 4.5 and then -4.5. The jet pack
    // returns 0 although it sends its message, and its uncast has the effect ID -1 whatever effect
    // the cast named.
    const struct
    {
        int32_t behaviorID, templateID, result;
        std::vector<std::string> cast, uncast;
    } cases[] = {
        {2001, 20, 1, {"1 SetGravityScale{ scale=0.5;  }"}, {"1 SetGravityScale{ scale=1;  }"}},
        {2002, 20, 1, {"1 SetGravityScale{ scale=0;  }"}, {"1 SetGravityScale{ scale=1;  }"}},
        {2501,
         25,
         1,
         {"1 SetLootBuff{ fBuffPaddingRadius=4.5;  }"},
         {"1 SetLootBuff{ fBuffPaddingRadius=-4.5;  }"}},
        {2101, 21, 1, {"1 SetShielded{ bShielded=true;  }"}, {"1 SetShielded{ bShielded=false;  }"}},
        {3101,
         31,
         0,
         {"1 SetJetPackMode{ bDoHover=true; bUse=true; effectID=-1;  }"},
         {"1 SetJetPackMode{ bDoHover=false; bUse=false; effectID=-1;  }"}},
        {3102,
         31,
         0,
         {"1 SetJetPackMode{ bDoHover=false; bUse=true; effectID=36;  }"},
         {"1 SetJetPackMode{ bDoHover=false; bUse=false; effectID=-1;  }"}},
    };
    for (const auto& c : cases)
    {
        // Object 2 is given as the target, yet all expected messages go to object 1, which shows
        // that these buffs act on the caster.
        const Run run = CastAndUncast(c.behaviorID, 2, c.templateID);
        EXPECT_EQ(run.result, c.result) << c.behaviorID;
        EXPECT_EQ(run.cast, c.cast) << c.behaviorID;
        EXPECT_EQ(run.uncast, c.uncast) << c.behaviorID;
    }
}

} // namespace
