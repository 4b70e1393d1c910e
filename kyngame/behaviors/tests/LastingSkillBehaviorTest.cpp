/*
 * Exercises behaviours that outlast a cast or cut one short: a Start with its End, Interrupt, and
 * the change of a cooldown, followed by a sweep over the template numbers. The fixture supplies a
 * table of behaviours and a world of four objects; Cast runs one behaviour and uncasts it at once,
 * and the cases compare the messages heard and the status effects still live. The args keep their
 * values from one cast to the next within a case, so the order of assignments matters. A removed
 * effect stops being seen at once, and the cases run AdvanceStatusEffects before they check that
 * it has left the runner.
 */
#include "DeferredSkillWorld.h"

#include "kyngame/AirMovementStatusEffect.h"
#include "kyngame/AttackDelayBehavior.h"
#include "kyngame/ChargeUpBehavior.h"
#include "kyngame/KYNBehaviorFactory.h"
#include "kyngame/StartStatusEffect.h"
#include "platform/system/SystemClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Objects 2, 3 and 4 stand on the same spot, so results differ by what the target is, not by where
// it is.
const char* const kWorld = R"(
    1 pos 0 0 0 character        # the caster
    2 pos 0 0 3 character
    3 pos 0 0 3 blocks 5         # blocks damage and stuns
    4 pos 0 0 3 immune Interrupt
)";

// What the Start behaviours of these cases hold: immunities to knockbacks and to speed changes.
const std::string kPushKnockback =
    "SetStunImmunity{ Caster=0; StateChangeType=PUSH; bImmuneToBasicAttack=false; bImmuneToDOT=false; "
    "bImmuneToImaginationGain=false; bImmuneToImaginationLoss=false; bImmuneToInterrupt=false; "
    "bImmuneToKnockback=true; bImmuneToQuickbuildInterrupt=false; bImmuneToSpeed=false; "
    "bImmuneToStunAttack=false; bImmuneToStunEquip=false; bImmuneToStunInteract=false; "
    "bImmuneToStunMove=false; bImmuneToStunTurn=false;  }";

// Turns an expected PUSH message into the POP that undoes it, with all flags equal. The text must
// contain "PUSH": otherwise find returns npos and replace throws.
std::string Popped(std::string pushed)
{
    pushed.replace(pushed.find("PUSH"), 4, "POP");
    return pushed;
}

class LastingSkillTest : public DeferredSkillWorld
{
protected:
    LastingSkillTest()
    {
        // Each row is a behaviour id, then its template, effect id, effect handle and parameters.
        // The ids begin with the template number: 4501 is template 45 with action 901, and 4601 is
        // template 46 whose start_action names 4501. Action 999 has no row on purpose, for the
        // Start whose action cannot be made.
        UseTrees({
            {901, {9, 0, u"", {{u"immune_knockback", 1.0f}}}},
            {902, {9, 0, u"", {{u"immune_speed", 1.0f}}}},
            {1501, {15, 0, u"", {}}},
            {4501, {45, 0, u"", {{u"action", 901}}}},
            {4502, {45, 0, u"", {{u"action", 902}}}},
            {4503, {45, 0, u"", {{u"action", 999}}}},
            {4504, {45, 0, u"", {{u"action", 1501}}}},
            {4601, {46, 0, u"", {{u"start_action", 4501}}}},
            {4602, {46, 0, u"", {{u"start_action", 4502}}}},
            {4101, {41, 0, u"", {{u"interrupt_attack", 1}}}},
            {4102, {41, 0, u"", {{u"interrupt_charge", 1}}}},
            {4103, {41, 0, u"", {{u"interrupt_attack", 1}, {u"interrupt_charge", 0.5f}}}},
            {4104, {41, 0, u"", {}}},
            {4105, {41, 0, u"", {{u"interrupt_attack", 1}, {u"interrupt_block", 1}}}},
            {4106, {41, 0, u"", {{u"interrupt_attack", 1}, {u"target", 0}}}},
            {4201, {42, 0, u"", {{u"add", 0}, {u"amount", 2.0f}}}},
            {4202, {42, 0, u"", {{u"amount", 1.5f}}}},
        });
        Place(kWorld);
        args.casterID = 1;
        args.originatorID = 1;
        args.targetID = 2;
        // Marks the cast. An End finds only a Start filed under the same number, so cases change
        // it to play another cast.
        args.skillInstanceID = 7;
        args.skillID = 12;
        args.isCaster = true;
        args.writeStream = true;
    }

    // The skill ends each cast: a Start leaves its action in force all the same. The heard messages stay.
    int32_t Cast(int32_t behaviorID, int32_t templateID)
    {
        const std::unique_ptr<KYNBehavior> behavior = MakeBehavior(behaviorID, templateID);
        if (behavior == nullptr)
        {
            // Distinguishes a behaviour that could not be made from one that was cast and returned
            // 0.
            return -1;
        }
        const int32_t result = behavior->cast(&args, &stream);
        // Uncast follows at once, so whatever is still in force afterwards is held by a status
        // effect and not by the behaviour, which is destroyed on return.
        behavior->uncast(&args);
        return result;
    }

    // The status ids of an object's effects that queries still see.
    std::vector<int32_t> LiveStatusIDs(KYNOBJID objectID) const
    {
        std::vector<int32_t> ids;
        for (const auto& [statusID, effect] : statusEffects.at(objectID)->runner.Live())
        {
            ids.push_back(statusID);
        }
        // Sorted so that a case can compare with a plain list whatever order the runner keeps.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    BehaviorArgs args;
    BitStream stream;
};

// The immunity goes to the target, object 2, while the effect that remembers it is filed on the
// caster, object 1. The expected messages therefore name different objects, on the Start as well
// as on the End.
TEST_F(LastingSkillTest, EndUndoesTheActionOfItsStartInTheSameCastOnce)
{
    EXPECT_EQ(Cast(4501, 45), 1);
    // Not undone with the skill.
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0], "2 " + kPushKnockback);
    EXPECT_NE(Sent()[1].find("AddStatusEffect{"), std::string::npos);
    EXPECT_NE(Sent()[1].find("statusID=4501;"), std::string::npos);
    ASSERT_EQ(EffectsOf(1, 45).size(), 1u);
    EXPECT_EQ(LiveStatusIDs(1), std::vector<int32_t>{4501});

    // Another cast's End finds nothing of its own.
    heard.clear();
    args.skillInstanceID = 8;
    EXPECT_EQ(Cast(4601, 46), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(EffectsOf(1, 45).size(), 1u);

    heard.clear();
    args.skillInstanceID = 7;
    EXPECT_EQ(Cast(4601, 46), 1);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0], "2 " + Popped(kPushKnockback));
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the text.
    EXPECT_EQ(Sent()[1].rfind("1 RemoveStatusEffect{", 0), 0u) << Sent()[1];
    EXPECT_NE(Sent()[1].find("bIsEarlyRemove=true"), std::string::npos) << Sent()[1];
    // A second End in the same frame no longer sees the removed effect.
    heard.clear();
    EXPECT_EQ(Cast(4601, 46), 0);
    EXPECT_TRUE(Sent().empty());
    AdvanceStatusEffects(1);
    EXPECT_TRUE(EffectsOf(1, 45).empty());
    EXPECT_TRUE(Unmarked().empty());
    // The args ask for a stream, yet neither Start nor End writes a bit, so a reader must not
    // expect any.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
}

// Both Starts are filed on object 1 by the same cast, so the instance number cannot tell them
// apart. The start_action of 4602 does: it names 4502, whose immunity is to speed, and 4501 stays.
TEST_F(LastingSkillTest, EndOfOneOfTwoStartsEndsOnlyThatOne)
{
    EXPECT_EQ(Cast(4501, 45), 1);
    EXPECT_EQ(Cast(4502, 45), 1);
    heard.clear();
    EXPECT_EQ(Cast(4602, 46), 1);
    const std::vector<std::string> immunities = HeardOf("SetStunImmunity");
    ASSERT_EQ(immunities.size(), 1u);
    EXPECT_NE(immunities[0].find("StateChangeType=POP"), std::string::npos);
    EXPECT_NE(immunities[0].find("bImmuneToSpeed=true"), std::string::npos);
    AdvanceStatusEffects(1);
    EXPECT_EQ(LiveStatusIDs(1), std::vector<int32_t>{4501});
}

TEST_F(LastingSkillTest, AStartWithoutAnActionOrWhoseActionFailsFilesNothing)
{
    EXPECT_EQ(Cast(4503, 45), 0); // no such behaviour
    args.targetID = 3;
    EXPECT_EQ(Cast(4504, 45), 0); // the stun is blocked
    EXPECT_TRUE(EffectsOf(1, 45).empty());
    // When only the stream is wanted, a Start reports success but sends no message.
    args.serializeOnly = true;
    heard.clear();
    EXPECT_EQ(Cast(4501, 45), 1);
    EXPECT_TRUE(heard.empty());

    // An effect that goes otherwise takes its action with it, not undone.
    args.serializeOnly = false;
    args.targetID = 2;
    EXPECT_EQ(Cast(4501, 45), 1);
    heard.clear();
    statusEffects[1]->runner.Remove(EffectsOf(1, 45).at(0), true);
    AdvanceStatusEffects(1);
    EXPECT_TRUE(HeardOf("SetStunImmunity").empty());
    EXPECT_TRUE(EffectsOf(1, 45).empty());
}

// One effect of each kind Interrupt knows, under status ids 1-5: a delayed attack, one that ignores
// interrupts, a charge, a flight and a started immunity.
class InterruptTest : public LastingSkillTest
{
protected:
    // Makes the holder both caster and target of its effects, so the POP from effect 5 is
    // addressed to the holder and the case can tell whose args were used.
    void FileEffects(KYNOBJID objectID)
    {
        BehaviorArgs owned = args;
        owned.casterID = objectID;
        owned.targetID = objectID;
        StatusEffectRunner& runner = statusEffects.at(objectID)->runner;
        runner.File(new AttackDelayBehavior::AttackDelayStatusEffect(owned, 3, KYNStatusEffect::kNoInterval,
                                                                     false, {}, 1501),
                    1);
        runner.File(new AttackDelayBehavior::AttackDelayStatusEffect(owned, 3, KYNStatusEffect::kNoInterval,
                                                                     true, {}, 1501),
                    2);
        runner.File(new ChargeUpBehavior::ChargingSkillStatusEffect(owned, KYNStatusEffect::kNoInterval,
                                                                    nullptr, {}, SystemClock::Default()),
                    3);
        runner.File(new AirMovementStatusEffect(owned, 0, 0, 0, 1), 4);
        // The action is built but not cast here, so no PUSH is heard and a SetStunImmunity in
        // these cases comes from undoing it.
        runner.File(new StartStatusEffect(owned, KYNBehavior::CreateBehavior(901)), 5);
    }
};

TEST_F(InterruptTest, EachFlagEndsItsKindsOfEffectUnlessTheObjectIsImmuneOrBlocks)
{
    // For 4101, interrupt_attack ends effects 1, 4 and 5 and leaves 2 and 3. For 4102,
    // interrupt_charge ends 3 and 5. Behaviour 4103 has interrupt_charge at 0.5 and still ends the
    // charge, so a fraction counts as set here, and only 2 is left. With no flag, 4104 returns 1
    // and ends nothing.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        int32_t result;
        // The object that holds the effects, which need not be the target. Behaviour 4106 is cast
        // at 2 but its target parameter of 0 sends it to caster 1; in the last row the target id
        // is 0 and object 2 only shows that nothing was touched.
        KYNOBJID interrupted;
        std::vector<int32_t> left;
        bool popped, breaksBlock;
    } cases[] = {
        {"attack: delays that heed it, flights, starts", 4101, 2, 1, 2, {2, 3}, true, false},
        {"charge: charges and starts", 4102, 2, 1, 2, {1, 2, 4}, true, false},
        {"both", 4103, 2, 1, 2, {2}, true, false},
        {"neither", 4104, 2, 1, 2, {1, 2, 3, 4, 5}, false, false},
        {"a blocking object fails it", 4101, 3, 0, 3, {1, 2, 3, 4, 5}, false, false},
        {"interrupt_block breaks the block", 4105, 3, 1, 3, {2, 3}, true, true},
        {"an immune object", 4103, 4, 0, 4, {1, 2, 3, 4, 5}, false, false},
        {"target 0: the caster", 4106, 2, 1, 1, {2, 3}, true, false},
        {"no object", 4101, 0, 0, 2, {1, 2, 3, 4, 5}, false, false},
    };
    for (const auto& c : cases)
    {
        // Builds the world anew for each row, since the counts of messages and effects below are
        // exact.
        Replace(kWorld);
        FileEffects(c.interrupted);
        args.targetID = c.target;
        EXPECT_EQ(Cast(c.behaviorID, 41), c.result) << c.label;
        EXPECT_EQ(LiveStatusIDs(c.interrupted), c.left) << c.label;
        const std::vector<std::string> immunities = HeardOf("SetStunImmunity");
        EXPECT_EQ(immunities.size(), c.popped ? 1u : 0u) << c.label;
        // EXPECT does not end the case, so the emptiness check keeps a failed count from indexing
        // an empty vector.
        if (c.popped && !immunities.empty())
        {
            // Undone with the args stored with it.
            EXPECT_EQ(immunities[0].rfind(std::to_string(c.interrupted) + " ", 0), 0u) << c.label;
            EXPECT_NE(immunities[0].find("StateChangeType=POP"), std::string::npos) << c.label;
        }
        const std::vector<std::string> blocks = HeardOf("SetBlocking");
        EXPECT_EQ(blocks.size(), c.breaksBlock ? 1u : 0u) << c.label;
        if (c.breaksBlock && !blocks.empty())
        {
            EXPECT_NE(blocks[0].find("bDoBlock=false; bPlayBreakAction=true;"), std::string::npos) << c.label;
        }
        AdvanceStatusEffects(1);
        // Checked again after a frame: the survivors must outlive the clean-up, and the runner's
        // own count must no longer include the removed effects.
        EXPECT_EQ(LiveStatusIDs(c.interrupted), c.left) << c.label;
        EXPECT_EQ(statusEffects.at(c.interrupted)->runner.Count(), c.left.size()) << c.label;
        EXPECT_TRUE(Unmarked().empty()) << c.label;
    }
}

// The Start is cast on the caster itself, so the interrupt's target is also the object that holds
// the effect. The second interrupt still returns 1 though nothing is left to end, so the count of
// messages is the proof, not the result.
TEST_F(InterruptTest, TwoInterruptsInOneFrameUndoAStartOnce)
{
    args.targetID = 1;
    EXPECT_EQ(Cast(4501, 45), 1);
    heard.clear();
    args.targetID = 1;
    EXPECT_EQ(Cast(4101, 41), 1);
    EXPECT_EQ(Cast(4101, 41), 1);
    const std::vector<std::string> immunities = HeardOf("SetStunImmunity");
    ASSERT_EQ(immunities.size(), 1u);
    EXPECT_EQ(immunities[0], "1 " + Popped(kPushKnockback));
    EXPECT_EQ(HeardOf("RemoveStatusEffect").size(), 1u);
    // An End of the same cast finds nothing left to undo either.
    EXPECT_EQ(Cast(4601, 46), 0);
    EXPECT_EQ(HeardOf("SetStunImmunity").size(), 1u);
}

// While the cast collects the cooldown, the args change and no message is sent. With add at 0 the
// amount replaces it, so 5 becomes 2; without an add parameter the amount is added, so 2 becomes
// 3.5.
TEST_F(LastingSkillTest, AlterCooldownChangesTheCollectedCooldownDuringTheCastAndTellsTheCasterLater)
{
    args.cooldown = 5.0f;
    EXPECT_EQ(Cast(4201, 42), 1);
    EXPECT_FLOAT_EQ(args.cooldown, 2.0f);
    EXPECT_EQ(Cast(4202, 42), 1);
    EXPECT_FLOAT_EQ(args.cooldown, 3.5f);
    EXPECT_TRUE(Sent().empty());

    // From a status effect's copy of the args.
    args.collectCooldown = false;
    EXPECT_EQ(Cast(4201, 42), 1);
    EXPECT_EQ(Cast(4202, 42), 1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "1 ModifySkillCooldown{ bAddToExisting=false; fAmount=2; skillID=12;  }",
                          "1 ModifySkillCooldown{ bAddToExisting=true; fAmount=1.5; skillID=12;  }"}));
    EXPECT_FLOAT_EQ(args.cooldown, 3.5f);
    EXPECT_TRUE(Unmarked().empty());
}

// Each row uses its template number as its behaviour id and has no parameters, so a class must
// also be able to load from an empty set.
TEST_F(LastingSkillTest, EveryTemplateButTheFourWithoutAClassBuildsItsClass)
{
    Trees trees;
    for (int32_t templateID = 1; templateID <= 60; ++templateID)
    {
        trees.push_back({templateID, {templateID, 0, u"", {}}});
    }
    UseTrees(trees);
    for (int32_t templateID = 1; templateID <= 60; ++templateID)
    {
        const std::unique_ptr<KYNBehavior> behavior = GetKYNBehaviorFactory().CreateBehavior(templateID);
        const bool undefined = templateID == 19 || templateID == 24 || templateID == 26 || templateID == 59;
        EXPECT_EQ(behavior == nullptr, undefined) << templateID;
        // The four undefined templates give null, so the pointer is tested before it is used.
        if (behavior != nullptr)
        {
            EXPECT_EQ(behavior->GetTemplateID(), templateID);
            EXPECT_EQ(behavior->behaviorID, templateID);
        }
    }
}

} // namespace
