/*
 * Checks the helpers that behaviors share: filtering targets, sending a later part of a cast,
 * filing a paused behavior and playing effects on an object and its equipment. These tests run in
 * a fake world and read the results from the messages it heard, its recorded syncs and the
 * caster's list of waiting entries. The remaining tests need no world: they step a status effect
 * through a runner with chosen times, and check how an immunity turns its duration into an
 * interval.
 */
#include "kyngame/testing/SkillWorldFixture.h"
#include "kyngame/testing/StatusEffectRunner.h"

#include "gamemessages/BitStream.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/ImmunityEffect.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/MovementHitInfo.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

class SkillBehaviorUtilsTest : public SkillWorldTest
{
protected:
    BehaviorArgs args;
    BitStream stream;
};

TEST_F(SkillBehaviorUtilsTest, TheTargetFilterKeepsWhatItsFlagsAndFactionsAllow)
{
    // The enemies of object 1 are listed by object ID, while the filter's include_faction and
    // ignore_faction refer to faction numbers, such as the 4 that objects 2, 3 and 6 share.
    Place(R"(
        1 faction 1 enemies 2,3,6   # the reference
        2 faction 4                 # a living enemy
        3 faction 4 dead            # a dead enemy
        4 faction 5                 # a friend
        5 faction 9 switch responds dead
        6 faction 4 untargetable    # an enemy that cannot be targeted
    )");
    // 7 is not in the world: every query keeps its default (faction 0).
    const std::set<KYNOBJID> all = {1, 2, 3, 4, 5, 6, 7};
    // A flag counts only when it is exactly 1, and with no flag set the targets stay as they were,
    // whatever ignore_faction says. Object 5 is dead but passes each real filter because its
    // switch responds. Object 7 is no enemy, so it counts as a friend until ignore_faction 0
    // matches its default faction.
    const struct
    {
        const char* label;
        KYNBehavior::Parameters parameters;
        std::set<KYNOBJID> kept;
    } cases[] = {
        {"no flag", {{u"ignore_faction", 4.0f}}, all},
        {"target_enemy 2 is not set", {{u"target_enemy", 2.0f}}, all},
        {"self, and a switch that responds", {{u"target_self", 1.0f}}, {1, 5}},
        {"enemies", {{u"target_enemy", 1.0f}}, {2, 5}},
        {"dead despite include_faction", {{u"target_enemy", 1.0f}, {u"include_faction", 4.0f}}, {2, 5}},
        {"friends", {{u"target_friend", 1.0f}}, {4, 5, 7}},
        {"ignore_faction 0 meets the unanswered",
         {{u"target_friend", 1.0f}, {u"ignore_faction", 0.0f}},
         {4, 5}},
        {"include_faction takes an enemy",
         {{u"target_friend", 1.0f}, {u"include_faction", 4.0f}},
         {2, 4, 5, 7}},
        {"everyone but self", {{u"target_friend", 1.0f}, {u"target_enemy", 1.0f}}, {2, 4, 5, 7}},
    };
    for (const auto& c : cases)
    {
        // filterTargets removes entries from the set it is given, so each row needs its own copy.
        std::set<KYNOBJID> targets = all;
        filterTargets(targets, c.parameters, 1);
        EXPECT_EQ(targets, c.kept) << c.label;
    }
    // Shows that the filter did ask the objects something; otherwise the next check would pass on
    // an empty list.
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(Unmarked().empty());
}

TEST_F(SkillBehaviorUtilsTest, OnlyTheOriginatorOfASynchronisedCastSendsTheLaterStream)
{
    Place("1");
    args.casterID = 1;
    args.skillHandle = 12;
    const uint32_t handle = 7;
    const struct
    {
        bool isCaster, localOnly;
        size_t sends;
    } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}};
    // A cast that is local only sends nothing even for its originator, so both conditions have to
    // hold.
    for (const auto& c : cases)
    {
        syncs.clear();
        heard.clear();
        args.isCaster = c.isCaster;
        args.localOnly = c.localOnly;
        BitStream later;
        later.Write(uint8_t{0xAB});
        later.Write1(); // 9 bits: two bytes once aligned
        BehaviorSyncSkill(&args, &later, &handle);
        ASSERT_EQ(syncs.size(), c.sends) << c.isCaster << c.localOnly;
        if (c.sends != 0)
        {
            // Unmarked, so the caster's routing hands it to the server.
            EXPECT_EQ(Unmarked(), std::vector<std::string>{"SyncSkill"});
            EXPECT_EQ(syncs[0].skillHandle, 12u);
            EXPECT_EQ(syncs[0].behaviorHandle, 7u);
            EXPECT_EQ(syncs[0].stream.size(), 2u);
            // The helper pads the caller's own stream: its 9 bits are 16 afterwards, which matches
            // the two bytes sent.
            EXPECT_EQ(later.GetNumberOfBitsUsed(), 16u);
        }
    }
}

TEST_F(SkillBehaviorUtilsTest, APausedBehaviourWaitsTwentySecondsUnlessTold)
{
    Place("1");
    args.casterID = 1;
    args.targetID = 8;
    const int32_t action = 33;
    const uint32_t handle = 4;
    // A wait time of 0 stands for the default of 20000 ms, while the 1500 of the next call is kept
    // as given.
    EXPECT_TRUE(PauseSkill(&action, &args, &handle, 0, 56));
    EXPECT_TRUE(PauseSkill(&action, &args, &handle, 1500, 18));
    args.casterID = 99; // not in the world
    // Without a caster in the world there is nowhere to file the pause, so the call returns false.
    // The list read below must still have only two entries.
    EXPECT_FALSE(PauseSkill(&action, &args, &handle, 1500, 18));
    std::vector<std::string> waiting;
    for (const FakeSkillComponent::Outstanding& entry : skills[1]->outstanding)
    {
        waiting.push_back(std::to_string(entry.action) + " " + std::to_string(entry.behaviorHandle) + " " +
                          std::to_string(entry.waitTimeMS) + " " + std::to_string(entry.templateID) +
                          " target " + std::to_string(entry.args.targetID));
    }
    EXPECT_EQ(waiting, (std::vector<std::string>{"33 4 20000 56 target 8", "33 4 1500 18 target 8"}));
    EXPECT_TRUE(Unmarked().empty());
}

TEST_F(SkillBehaviorUtilsTest, EffectsPlayOnTheObjectAndOnItsSpecialSlots)
{
    Place(R"(
        1 equip special_l=20,special_r=21
        20
        21
    )");
    const auto play = [](KYNOBJID object, const char* type, int32_t effectID)
    {
        // The name, the secondary object 5 and the priority are fixed in the text because every
        // call below passes the same ones.
        return std::to_string(object) + " PlayFXEffect{ effectID=" + std::to_string(effectID) +
               "; effectType=" + type + "; name=puff; priority=0.5; secondary=5;  }";
    };
    // On an equipped item the slot name is put before the type, so "cast" on item 20 plays as
    // "special_l_cast". Effect 31 plays only on the right-hand item and only for "cast", so a
    // place can be skipped while another one plays.
    const struct
    {
        int32_t effectID;
        const char16_t* type;
        std::vector<std::string> plays;
    } cases[] = {
        {30, u"cast", {play(1, "cast", 30), play(20, "special_l_cast", 30), play(21, "special_r_cast", 30)}},
        {31, u"cast", {play(21, "special_r_cast", 31)}},
        {32, u"cast", {}},
        {31, u"onhit", {}},
    };
    for (const auto& c : cases)
    {
        heard.clear();
        HandleShowEffectWithEquipment(1, 5, c.effectID, u"puff", c.type, 0.5f);
        EXPECT_EQ(HeardOf("PlayFXEffect"), c.plays) << c.effectID;
    }
    // Effect 31 has just played on item 21, so its absence now comes from the emptied slots alone.
    probes[1]->probe.equipment.clear(); // an empty slot gets nothing
    heard.clear();
    HandleShowEffectWithEquipment(1, 5, 31, u"puff", u"cast", 0.5f);
    EXPECT_TRUE(HeardOf("PlayFXEffect").empty());
}

// A behaviour status effect that counts its runs and finishes when told.
class CountingEffect : public KYNStatusEffect
{
public:
    CountingEffect(int32_t repeats, uint32_t interval) : KYNStatusEffect(1, repeats, interval, 56, true) {}
    bool run() override
    {
        // Returning true ends the effect at once, even one with repeats left. Returning false
        // leaves the end to the repeat count.
        ++runs;
        return finish;
    }
    int runs = 0;
    bool finish = false;
};

// The stand-in's run keeps the component's order, which the behaviour tests build on.
TEST(KYNStatusEffectTest, TheRunOrderOfIntervalsRepeatsAndEnds)
{
    {
        StatusEffectRunner runner;
        // With kNoInterval the effect never becomes due by time alone, as the 50 seconds of
        // updates below show.
        auto* waiting = new CountingEffect(1, KYNStatusEffect::kNoInterval);
        runner.File(waiting);
        runner.Update(100);
        runner.Update(50000);
        EXPECT_EQ(waiting->runs, 0);
        const MovementHitInfo landed{.hit = true, .movementState = MovementHitInfo::kOnGround};
        waiting->OnMovementHit(&landed);
        waiting->intervalMS = 0; // what the physics does after the notification
        // With an interval of 0 the effect is due at the next update, only 1 ms after the previous
        // one.
        runner.Update(50001);
        EXPECT_EQ(waiting->runs, 1);
        EXPECT_TRUE(waiting->ended);
        // Using up the repeats is a normal end, not an early one.
        EXPECT_FALSE(waiting->endedEarly);
        // An ended effect is dropped one update after its last run. That gap is what lets the
        // checks above still read it, and the pointer should not be used after this call.
        runner.Update(50002);
        EXPECT_EQ(runner.Count(), 0u);
    }
    {
        StatusEffectRunner runner;
        // A repeat count of -1 sets no limit, so this effect can end only through the result of
        // run.
        auto* unlimited = new CountingEffect(-1, 10);
        runner.File(unlimited);
        for (uint32_t now = 10; now <= 100; now += 10)
        {
            runner.Update(now);
        }
        EXPECT_EQ(unlimited->runs, 9); // the first update only stamps it
        EXPECT_FALSE(unlimited->ended);
        unlimited->finish = true;
        runner.Update(110);
        EXPECT_TRUE(unlimited->ended);
    }
    CountingEffect fresh(3, 5);
    EXPECT_EQ(fresh.lastRunTime, 0u);
    fresh.SetLastRunTime(9);
    EXPECT_EQ(fresh.lastRunTime, 9u);
    fresh.MarkEnded(true);
    EXPECT_TRUE(fresh.ended && fresh.endedEarly);
}

TEST(ImmunityEffectTest, AnImmunityRunsOnceForItsWholeDuration)
{
    // The duration is given in seconds and kept in milliseconds, so 2.5 becomes 2500. With a
    // single repeat, the effect's one run comes when the duration is over.
    const ImmunityEffect immunity(7, 2.5f);
    EXPECT_EQ(immunity.ownerID, 7u);
    EXPECT_EQ(immunity.intervalMS, 2500u);
    EXPECT_EQ(immunity.repeatCount, 1);
    EXPECT_EQ(immunity.effectType, -1);
    EXPECT_TRUE(immunity.deleteOnEnd);
    // The fraction of a millisecond is dropped, so 1.9 becomes 1.
    EXPECT_EQ(ImmunityEffect(7, 0.0019f).intervalMS, 1u);
    // intervalMS is unsigned, and converting a negative float to an unsigned type is undefined in
    // C++, so a negative duration has to become 0 first.
    EXPECT_EQ(ImmunityEffect(7, -3.0f).intervalMS, 0u);
}

} // namespace
