/*
 * Casts charge-up behaviours and the switches and wrappers around them, once as the deciding
 * client and again as a replay of the bits it wrote. Charge starts a charge on object 1 with a
 * hand-driven clock, and leaves a status effect behind that outlives the uncast. Release makes
 * that effect run out, at which point the action is cast and a sync message carries the charge
 * time. The tests compare those bits, the messages heard and the effects still present. Time has
 * two sources here: ticks measures the charge, while AdvanceStatusEffects drives the expiry.
 */
#include "DeferredSkillWorld.h"

#include "gamemessages/ReleaseChargedSkill.h"
#include "kyngame/ChargeUpBehavior.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

const char* const kWorld = R"(
    1 pos 0 0 0 destroyable health 9/9    # the caster
    2 pos 0 0 7 destroyable health 9/9    # its target, 7 away
    3 pos 0 0 12 destroyable health 9/9   # 12 away
    4 pos 0 0 5 destroyable health 9/9    # 5 away
    5 pos 0 0 3 destroyable health 9/9    # 3 away
)";

// The streams are compared as strings of bits, so a float is turned into its 32-bit pattern first.
// Copying the memory keeps the exact pattern, where a conversion to an integer would change the
// value.
std::string FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

class ChargeUpTest : public DeferredSkillWorld
{
protected:
    ChargeUpTest()
    {
        // No row here has the id 999, so a behaviour naming it has a child that cannot be cast.
        // Rows 811 and 812 are effects named low and high, which lets a test tell from the
        // effect's name which branch of a switch ran.
        UseTrees({
            {4301, {43, 0, u"", {{u"action", 4401}, {u"max_duration", 3.0f}}}},
            {4302, {43, 0, u"", {{u"action", 4401}}}},
            {4303, {43, 0, u"", {{u"action", 999}}}},
            // By charge time: up to 1 s an effect, up to 2 s a light attack, beyond a heavy one.
            {4401,
             {44,
              0,
              u"",
              {{u"charge_time", 1},
               {u"behavior 1", 811},
               {u"value 1", 1.0f},
               {u"behavior 2", 101},
               {u"value 2", 2.0f},
               {u"behavior 3", 102},
               {u"value 3", 10.0f}}}},
            // By distance: the 5 entry and the 10 entry.
            {4402,
             {44,
              0,
              u"",
              {{u"distance_to_target", 1},
               {u"charge_time", 1},
               {u"behavior 1", 811},
               {u"value 1", 5.0f},
               {u"behavior 2", 812},
               {u"value 2", 10.0f}}}},
            {1401, {14, 0, u"", {{u"action", 811}}}},
            {1402, {14, 0, u"", {{u"action", 999}}}},
            {5201, {52, 0, u"", {{u"behavior 1", 999}, {u"behavior 2", 811}}}},
            {101, {1, 0, u"", {{u"min damage", 1}}}},
            {102, {1, 0, u"", {{u"min damage", 5}}}},
            {811, {8, 40, u"low", {}}},
            {812, {8, 40, u"high", {}}},
        });
        Place(kWorld);
    }

    // Casts the charge on the casting client with the case's clock.
    Role Charge(int32_t behaviorID)
    {
        heard.clear();
        auto charge = MakeBehavior(behaviorID, 43);
        // The clock must be in place before the cast. The downcast relies on template 43 producing
        // a ChargeUpBehavior.
        static_cast<ChargeUpBehavior&>(*charge).tickClock = &ticks;
        BehaviorArgs args;
        args.casterID = 1;
        args.originatorID = 1;
        args.targetID = 2;
        args.isCaster = true;
        args.writeStream = true;
        args.skillHandle = 1;
        // Each charge gets a stream of its own, kept in the fixture so that a test can take it and
        // replay it later.
        written = std::make_unique<BitStream>();
        Role role;
        role.result = charge->cast(&args, written.get());
        charge->uncast(&args);
        role.bits = BitsOf(*written);
        return role;
    }

    void Release()
    {
        GameMsgWrapper<ReleaseChargedSkill> release(1);
        // What the skill component does with it: every charge of the owner runs at the next pass.
        for (KYNStatusEffect* effect : EffectsOf(1, 43))
        {
            // An interval of 0 makes the effect run out at the pass below, whatever limit it was
            // filed with.
            effect->intervalMS = 0;
        }
        AdvanceStatusEffects(1);
    }

    std::string EffectName() const
    {
        const std::vector<std::string> effects = HeardOf("PlayFXEffect");
        if (effects.empty())
        {
            return "";
        }
        // Takes the text between "name=" and the next semicolon, 5 being the length of "name=".
        // Only the last effect heard counts, and the answer is empty when there was none.
        const size_t at = effects.back().find("name=");
        return effects.back().substr(at + 5, effects.back().find(';', at) - at - 5);
    }

    ManualClock ticks{1000, 50000};
};

// A charge of 1.5 s exceeds the first threshold of row 4401, 1 s, but not the second, 2 s, so the
// light attack is cast.
TEST_F(ChargeUpTest, ReleasedChargesCastWithTheirTimeInBothWorlds)
{
    const Role decided = Charge(4301);
    // The cast itself writes just the skill handle, 1; the charge time follows in the sync at the
    // release.
    EXPECT_EQ(decided.bits, U32(1));
    ASSERT_EQ(EffectsOf(1, 43).size(), 1u);
    EXPECT_EQ(EffectsOf(1, 43)[0]->intervalMS, 3000u);
    AdvanceStatusEffects(1);
    ticks.Advance(1500);
    syncs.clear();
    heard.clear();
    Release();
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(BitsOfSync(syncs[0]).substr(0, 32), FloatBits(1.5f));
    EXPECT_EQ(HeardOf("OnHit").size(), 1u); // the light attack
    EXPECT_TRUE(EffectsOf(1, 43).empty());
    const std::vector<std::string> decidedSent = WithoutSyncs(Sent());

    // The replaying world pauses under the handle and casts the action with the charge time from the stream.
    const std::unique_ptr<BitStream> bytes = std::move(written);
    // The written bits, the sync and the list of sent messages have all been kept by now, since
    // the replay needs a new world with nothing left over from the decision.
    Replace(kWorld);
    Replay(4301, 1, 2, *bytes);
    ASSERT_EQ(skills[1]->outstanding.size(), 1u);
    EXPECT_EQ(skills[1]->outstanding[0].action, 4401);
    EXPECT_EQ(skills[1]->outstanding[0].waitTimeMS, 3000u);
    EXPECT_EQ(skills[1]->outstanding[0].templateID, 43);
    heard.clear();
    EXPECT_TRUE(Echo(syncs[0], 1));
    EXPECT_EQ(WithoutSyncs(Sent()), decidedSent);
    // One sync was read, and no bit of it was left over.
    EXPECT_EQ(skills[1]->unreadBits, std::vector<uint32_t>{0u});
}

// The handle is written even though action 999 cannot be cast, so a reader finds the same 32 bits
// as for a working charge.
TEST_F(ChargeUpTest, AChargeWithoutAnActionWritesItsHandleAndFilesNothing)
{
    EXPECT_EQ(Charge(4303).bits, U32(1));
    EXPECT_TRUE(EffectsOf(1, 43).empty());
}

TEST_F(ChargeUpTest, WithoutALimitOnlyTheReleaseEndsTheCharge)
{
    Charge(4302);
    ASSERT_EQ(EffectsOf(1, 43).size(), 1u);
    EXPECT_EQ(EffectsOf(1, 43)[0]->intervalMS, KYNStatusEffect::kNoInterval);
    syncs.clear();
    AdvanceStatusEffects(1);
    // Ten minutes pass without a sync, because a row without max_duration files an effect that
    // never expires by itself.
    AdvanceStatusEffects(600000);
    EXPECT_TRUE(syncs.empty());
    ticks.Advance(12000);
    Release();
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(BitsOfSync(syncs[0]).substr(0, 32), FloatBits(12.0f));

    // A dead owner casts nothing, and the charge is gone all the same.
    Charge(4301);
    probes[1]->probe.dead = true;
    syncs.clear();
    Release();
    EXPECT_TRUE(syncs.empty());
    EXPECT_TRUE(EffectsOf(1, 43).empty());
}

// A distance equal to the threshold still belongs to its entry: 5 gives low, 7 goes on to high. At
// 12 both thresholds are exceeded and the last entry is taken. Row 4402 also sets charge_time, yet
// the distance is what gets written.
TEST_F(ChargeUpTest, SwitchMultipleTakesTheFirstThresholdNotExceeded)
{
    const struct
    {
        KYNOBJID target;
        std::string effect;
    } cases[] = {{2, "high"}, {3, "high"}, {4, "low"}};
    for (const auto& c : cases)
    {
        const Role decided = Decide(4402, 1, c.target);
        EXPECT_EQ(EffectName(), c.effect) << c.target;
        // The caster stands at the origin and the targets on the z axis, so z is the distance.
        const float distance = probes[c.target]->probe.position.z;
        EXPECT_EQ(decided.bits.substr(0, 32), FloatBits(distance)) << c.target;
        ExpectBothRolesAgree(kWorld, 4402, 1, c.target, c.effect);
    }

    // The distance read wins over the local one, with a line when they lie far apart.
    LogCapture::Get().Clear();
    // Target 5 is 3 away, which would choose low by itself; hearing high shows that the 20 from
    // the stream decided.
    const std::unique_ptr<BitStream> far = StreamOfBits(FloatBits(20.0f));
    ReplayStream(4402, 1, 5, *far);
    EXPECT_EQ(EffectName(), "high");
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"SwitchMultiple distance cheat threshold passed:1 3.000000 20.000000", 3));
}

TEST_F(ChargeUpTest, TargetCasterAndNPCCombatSkillCastTheirChildren)
{
    BehaviorArgs args;
    args.casterID = 1;
    args.targetID = 2;
    BitStream stream;
    const auto targetCaster = MakeBehavior(1401, 14);
    EXPECT_EQ(targetCaster->cast(&args, &stream), 1);
    // The child is cast with the caster as its target, so the caller's own target has to be back
    // in args afterwards.
    EXPECT_EQ(args.targetID, 2u); // restored
    targetCaster->uncast(&args);
    EXPECT_EQ(HeardOf("PlayFXEffect").front().rfind("1 PlayFXEffect", 0), 0u); // at the caster
    EXPECT_EQ(Decide(1402, 1, 2).result, 1);                                   // its action fails
    EXPECT_EQ(Decide(5201, 1, 2).result, 1);                                   // one child of two fails
}

} // namespace
