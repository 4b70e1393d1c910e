/*
 * Tests two behaviours that act after their cast: template 16, whose child is undone by a timer,
 * and template 18, whose child is cast by a status effect on the caster once per interval. Casting
 * the latter writes one handle per interval into the stream; each run of the effect then sends a
 * sync for the oldest handle, and a replaying world waits for as many. Time moves only when a test
 * moves it, with RunFrame for the timers and AdvanceStatusEffects for the effects.
 */
#include "DeferredSkillWorld.h"

#include "kyngame/AttackDelayBehavior.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const char* const kWorld = R"(
    1 pos 0 0 0                              # the caster
    2 pos 0 0 3 destroyable health 99/99     # its target
)";

// Trees 1801 to 1807 differ only in delay and interval count, so a case shows what those two
// numbers do; 1601 and 1602 differ only in the child.
class DelayedCastTest : public DeferredSkillWorld
{
protected:
    DelayedCastTest()
    {
        const auto delayed = [](float delay, float intervals)
        {
            return SkillTreeData::Behavior{
                18, 0, u"", {{u"delay", delay}, {u"action", 1501}, {u"num_intervals", intervals}}};
        };
        UseTrees({
            {1601, {16, 0, u"", {{u"duration", 2.0f}, {u"action", 1501}}}},
            {1602, {16, 0, u"", {{u"duration", 2.0f}, {u"action", 1502}}}},
            {1801, delayed(0.5f, 3.0f)},
            {1802, delayed(0.5f, 0.0f)},
            {1803, delayed(0.5f, 2.9f)},
            {1804, delayed(0.5f, -1.0f)},
            {1805, delayed(0.0015f, 1.0f)},
            {1806, delayed(0.5f, 250.0f)},
            {1807, delayed(0.5f, 4294967296.0f)},
            // A stun of the target, and one the blocking target refuses.
            {1501, {15, 0, u"", {}}},
            {1502, {15, 0, u"", {{u"stun_caster", 0}}}},
        });
        Place(kWorld);
    }

    // The delay effects alive on the caster, object 1. The pointers are borrowed from the world
    // and an effect goes away after its last run, so the tests ask again after each advance
    // instead of keeping the result.
    std::vector<AttackDelayBehavior::AttackDelayStatusEffect*> Delays() const
    {
        std::vector<AttackDelayBehavior::AttackDelayStatusEffect*> found;
        for (KYNStatusEffect* effect : EffectsOf(1, 18))
        {
            found.push_back(dynamic_cast<AttackDelayBehavior::AttackDelayStatusEffect*>(effect));
        }
        return found;
    }
};

TEST_F(DelayedCastTest, DurationUndoesItsChildWhenTheTimerFires)
{
    RunFrame(0.01f); // the timers' clock starts with the first frame
    const Role decided = Decide(1601, 1, 2);
    EXPECT_EQ(decided.result, 1);
    EXPECT_EQ(HeardOf("SetStunned").size(), 1u); // cast, and not undone with the skill
    heard.clear();
    // The two frames straddle the duration of 2.0 s: 1.9 s after the cast the stun still holds,
    // 2.1 s after it the timer has fired.
    RunFrame(1.9f);
    EXPECT_TRUE(HeardOf("SetStunned").empty());
    RunFrame(0.2f);
    const std::vector<std::string> lifted = HeardOf("SetStunned");
    ASSERT_EQ(lifted.size(), 1u);
    EXPECT_NE(lifted[0].find("StateChangeType=POP"), std::string::npos);

    // A child that fails leaves no timer: nothing more is heard.
    Replace(kWorld + std::string("2 blocks 4\n"));
    EXPECT_EQ(Decide(1602, 1, 2).result, 0);
    heard.clear();
    RunFrame(3.0f);
    EXPECT_TRUE(HeardOf("SetStunned").empty());
    EXPECT_EQ(Decide(1601, 1, 2, true).result, 1); // serializeOnly: nothing at all
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DelayedCastTest, TheCasterTakesAHandlePerIntervalAndRunsEachOnce)
{
    const Role decided = Decide(1801, 1, 2);
    // One 32-bit handle per interval, in the order in which the runs will use them.
    EXPECT_EQ(decided.bits, U32(1) + U32(2) + U32(3));
    EXPECT_EQ(decided.result, 1);
    ASSERT_EQ(Delays().size(), 1u);
    EXPECT_EQ(Delays()[0]->repeatCount, 3);
    EXPECT_EQ(Delays()[0]->intervalMS, 500u);
    EXPECT_TRUE(Delays()[0]->ignoreInterrupts);

    // The 500 ms steps below are counted from this first update.
    AdvanceStatusEffects(1); // stamped
    syncs.clear();
    for (uint32_t run = 1; run <= 3; ++run)
    {
        AdvanceStatusEffects(500);
        ASSERT_EQ(syncs.size(), run);
        EXPECT_EQ(syncs.back().behaviorHandle, run);
    }
    // A fourth interval finds no handle left: the number of syncs stays at three and the effect is
    // gone.
    AdvanceStatusEffects(500);
    EXPECT_EQ(syncs.size(), 3u);
    EXPECT_TRUE(Delays().empty());
}

TEST_F(DelayedCastTest, CountsAreTruncatedAndBounded)
{
    // The count loses its fraction, so 2.9 gives 2. Zero keeps a repeat count of 0 but still takes
    // one handle; 2^32 comes out as 0 too, without a warning. A count of -1 is raised to 1 and 250
    // is cut to 100, both with a warning. The delay is truncated to milliseconds: 0.0015 s is 1.5
    // ms and becomes 1.
    const struct
    {
        int32_t behaviorID;
        uint32_t handles;
        int32_t repeatCount;
        uint32_t intervalMS;
        bool warned;
    } cases[] = {
        {1802, 1, 0, 500, false}, {1803, 2, 2, 500, false},    {1804, 1, 1, 500, true},
        {1805, 1, 1, 1, false},   {1806, 100, 100, 500, true}, {1807, 1, 0, 500, false},
    };
    for (const auto& c : cases)
    {
        Replace(kWorld);
        LogCapture::Get().Clear();
        const Role decided = Decide(c.behaviorID, 1, 2);
        EXPECT_EQ(decided.bits.size(), 32u * c.handles) << c.behaviorID;
        ASSERT_EQ(Delays().size(), 1u) << c.behaviorID;
        EXPECT_EQ(Delays()[0]->repeatCount, c.repeatCount) << c.behaviorID;
        EXPECT_EQ(Delays()[0]->intervalMS, c.intervalMS) << c.behaviorID;
        EXPECT_EQ(LogCapture::Get().Contains(u"num_intervals", 3), c.warned) << c.behaviorID;

        // As many runs as handles, then the effect is gone.
        syncs.clear();
        AdvanceStatusEffects(1);
        // Runs one step more than there are handles, 101 steps for 1806, so a surplus run would
        // show up as an extra sync.
        for (uint32_t run = 0; run <= c.handles; ++run)
        {
            AdvanceStatusEffects(c.intervalMS);
        }
        EXPECT_EQ(syncs.size(), c.handles) << c.behaviorID;
        EXPECT_TRUE(Delays().empty()) << c.behaviorID;

        // The replay reads as many handles and pauses for each.
        const std::unique_ptr<BitStream> bytes = std::move(written);
        Replace(kWorld);
        const Role replayed = Replay(c.behaviorID, 1, 2, *bytes);
        EXPECT_EQ(replayed.readOffset, 32u * c.handles) << c.behaviorID;
        EXPECT_EQ(skills[1]->outstanding.size(), c.handles) << c.behaviorID;
    }
}

TEST_F(DelayedCastTest, ADeadCasterKeepsItsHandle)
{
    Decide(1803, 1, 2);
    AdvanceStatusEffects(1);
    syncs.clear();
    // With the caster dead an interval passes without a sync and without using up a handle, so
    // both handles of 1803 are still there.
    probes[1]->probe.dead = true;
    AdvanceStatusEffects(500);
    EXPECT_TRUE(syncs.empty());
    ASSERT_EQ(Delays().size(), 1u);
    EXPECT_EQ(Delays()[0]->behaviorHandles.size(), 2u);
    probes[1]->probe.dead = false;
    AdvanceStatusEffects(500);
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0].behaviorHandle, 1u); // the oldest handle, kept through the dead run
}

TEST_F(DelayedCastTest, TheReplayPausesForEachHandleAndCastsWhatTheServerSends)
{
    // The handles 7 and 8 differ from the 1 and 2 a cast here would write, which shows that the
    // replay takes them from the stream.
    const std::unique_ptr<BitStream> stream = StreamOfBits(U32(7) + U32(8));
    Replay(1803, 1, 2, *stream);
    ASSERT_EQ(skills[1]->outstanding.size(), 2u);
    for (const auto& waiting : skills[1]->outstanding)
    {
        EXPECT_EQ(waiting.action, 1501);
        // Both wait for a single interval; the second does not wait for 1000 ms.
        EXPECT_EQ(waiting.waitTimeMS, 500u);
        EXPECT_EQ(waiting.templateID, 18);
    }
    EXPECT_EQ(skills[1]->outstanding[1].behaviorHandle, 8u);

    // Across two worlds: each interval's stream, echoed, stuns the target there too.
    const FollowUp followUp = ExpectFollowUpReplays(kWorld, 1803, 1, 2,
                                                    [this]
                                                    {
                                                        // One update to start the count, then one per
                                                        // interval: 2.9 intervals make two runs.
                                                        AdvanceStatusEffects(1);
                                                        AdvanceStatusEffects(500);
                                                        AdvanceStatusEffects(500);
                                                    });
    EXPECT_EQ(followUp.syncs.size(), 2u);
    EXPECT_EQ(followUp.decided.size(), 4u); // two stuns, each undone at once

    // serializeOnly writes nothing and pauses nothing.
    Replace(kWorld);
    EXPECT_EQ(Decide(1801, 1, 2, true).bits, "");
    EXPECT_TRUE(Delays().empty());
}

} // namespace
