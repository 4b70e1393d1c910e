/*
 * Checks the behaviours that play an effect (template 8) and the two spawn behaviours (templates
 * 27 and 57) by the messages they send, the stream they leave and the lines they log. The trees
 * come from the underlying fixture, not from here. A test casts and then uncasts through the same
 * args, clearing the heard messages in between to tell the two steps apart.
 */
#include "kyngame/testing/SkillWorldFixture.h"

#include "gamemessages/BitStream.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/PlayEffectBehavior.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class EffectBehaviorTest : public SkillWorldTest
{
protected:
    EffectBehaviorTest()
    {
        Place(R"(
            1
            2
        )");
        args.casterID = 1;
        // Cleared after the world is placed, because the tests compare the log's exact content and
        // setup must not add to it.
        LogCapture::Get().Clear();
    }

    BehaviorArgs args;
    BitStream stream;
};

// The line expected for one PlayFXEffect message. The priority is passed as text because it is
// compared as printed, for example "1.07" for the cast effect and "1.08" for the hit effect.
std::string Play(KYNOBJID object, const char* type, const char* priority)
{
    return std::to_string(object) + " PlayFXEffect{ effectID=40; effectType=" + type +
           "; name=sparkle; priority=" + priority + "; secondary=0;  }";
}

TEST_F(EffectBehaviorTest, AnEffectPlaysOnCasterAndTargetAndStopsOncePerObject)
{
    // With object 1 as both caster and target, two effects play on it but a single stop follows,
    // since stopping goes by name and object. The last two rows return 0 and have nothing to stop.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        bool serializeOnly;
        int32_t result;
        std::vector<std::string> cast, uncast;
    } cases[] = {
        {"caster and target",
         801,
         2,
         false,
         1,
         {Play(1, "cast", "1.07"), Play(2, "onhit", "1.08")},
         {"1 StopFXEffect{ name=sparkle;  }", "2 StopFXEffect{ name=sparkle;  }"}},
        {"on the caster itself",
         801,
         1,
         false,
         1,
         {Play(1, "cast", "1.07"), Play(1, "onhit", "1.08")},
         {"1 StopFXEffect{ name=sparkle;  }"}},
        {"no effect", 802, 2, false, 0, {}, {}},
        {"reading the stream plays nothing", 801, 2, true, 0, {}, {}},
    };
    for (const auto& c : cases)
    {
        heard.clear();
        args.targetID = c.target;
        args.serializeOnly = c.serializeOnly;
        const std::unique_ptr<KYNBehavior> effect = MakeBehavior(c.behaviorID, 8);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->cast(&args, &stream), c.result) << c.label;
        EXPECT_EQ(Sent(), c.cast) << c.label;
        // Leaves only the stop messages for the checks below.
        heard.clear();
        effect->uncast(&args);
        EXPECT_EQ(Sent(), c.uncast) << c.label;
        EXPECT_TRUE(Unmarked().empty()) << c.label;
    }
    // Having no effect to play, as in 802, is not worth a log line.
    EXPECT_TRUE(LogCapture::Get().lines.empty());
}

// The cast of 803 succeeds, but a stop needs the handle as its name. Without one the uncast sends
// nothing and logs a single line with the effect and the behaviour.
TEST_F(EffectBehaviorTest, AnEffectWithoutAHandleCannotBeStopped)
{
    args.targetID = 2;
    const std::unique_ptr<KYNBehavior> effect = MakeBehavior(803, 8);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->cast(&args, &stream), 1);
    heard.clear();
    effect->uncast(&args);
    EXPECT_TRUE(heard.empty());
    ASSERT_EQ(LogCapture::Get().lines.size(), 1u);
    EXPECT_EQ(LogCapture::Get().lines[0], (std::pair<int32_t, std::u16string>{
                                              2, u"effectID 40 for behaviorID 803 has no effect handle!"}));
}

// Both spawn behaviours answer 1 with and without serializeOnly, so a tree containing them carries
// on, while they send no message and write no bits.
TEST_F(EffectBehaviorTest, SpawnsOnlyLetTheSkillGoOn)
{
    args.targetID = 2;
    for (const bool serializeOnly : {false, true})
    {
        args.serializeOnly = serializeOnly;
        for (const auto& [behaviorID, templateID] : {std::pair{2701, 27}, std::pair{5701, 57}})
        {
            const std::unique_ptr<KYNBehavior> spawn = MakeBehavior(behaviorID, templateID);
            ASSERT_NE(spawn, nullptr);
            EXPECT_EQ(spawn->cast(&args, &stream), 1);
            spawn->uncast(&args);
        }
    }
    EXPECT_TRUE(heard.empty());
    // The one stream served all four casts and is still empty.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
}

TEST_F(EffectBehaviorTest, BehavioursTraceTheirCastsOnlyWhileTheTraceIsOn)
{
    args.targetID = 2;
    args.skillID = 4;
    const std::unique_ptr<KYNBehavior> spawn = MakeBehavior(2701, 27);
    ASSERT_NE(spawn, nullptr);
    spawn->cast(&args, &stream);
    EXPECT_TRUE(HeardOf("GetName").empty()); // no names asked for a trace that is off
    EXPECT_TRUE(LogCapture::Get().lines.empty());

    SetSkillDebugging(true);
    spawn->cast(&args, &stream);
    // Switched off before the checks, since a failing ASSERT leaves the test at once and would
    // skip a later reset.
    SetSkillDebugging(false);
    EXPECT_EQ(HeardOf("GetName").size(), 2u);
    ASSERT_EQ(LogCapture::Get().lines.size(), 1u);
    // The styp field shows the skillID of 4 set above, and the number after the arrow is the
    // behaviour's id.
    EXPECT_EQ(
        LogCapture::Get().lines[0],
        (std::pair<int32_t, std::u16string>{2, u"Client: cas:1 tgt:2 org:0 styp:4 sid:0 shdl:0 loc:0 iscas:0 "
                                               u"sro:0 dsr:0 SpawnBehavior--> 2701"}));
}

} // namespace
