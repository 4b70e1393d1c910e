/*
 * Casts immunity, absorption, reduction, damage over time and taunt behaviours from object 1 on
 * object 2, and checks that an uncast takes back what its cast gave. The fixture's CastAndUncast
 * wraps the inherited helper, expects success, and keeps the names of messages sent without the
 * keep-local mark. Network traffic is collected beside the messages heard, to show which of them
 * reach the server. The log is read too, for warnings and trace lines. The log and the debugging
 * switch are global, so the fixture clears the one at the start and turns the other off at the
 * end.
 */
#include "DeferredSkillWorld.h"

#include "gamemessages/AddThreatRating.h"
#include "kyngame/ImmunityBehavior.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The three flags of the cases: stun move, interrupt and knockback, with the ten others false.
std::string Immunity(const char* change, bool interrupt, bool knockback, bool stunMove)
{
    const auto flag = [](bool on) { return on ? "true" : "false"; };
    // The text is fixed to object 2 with Caster=0, and lists every flag in the order in which the
    // message prints them, so a flag set by mistake fails the comparison as well.
    return std::string("2 SetStunImmunity{ Caster=0; StateChangeType=") + change +
           "; bImmuneToBasicAttack=false; bImmuneToDOT=false; bImmuneToImaginationGain=false; "
           "bImmuneToImaginationLoss=false; bImmuneToInterrupt=" +
           flag(interrupt) + "; bImmuneToKnockback=" + flag(knockback) +
           "; bImmuneToQuickbuildInterrupt=false; bImmuneToSpeed=false; bImmuneToStunAttack=false; "
           "bImmuneToStunEquip=false; bImmuneToStunInteract=false; bImmuneToStunMove=" +
           flag(stunMove) + "; bImmuneToStunTurn=false;  }";
}

class DamageModifierTest : public DeferredSkillWorld
{
protected:
    DamageModifierTest()
    {
        // Row 901 surrounds the value 1 with 0.5 and 2 to show that neither counts. Row 5501 lists
        // b before a and adds two names that are too short to match, so that neither the order of
        // the rows nor a loose comparison of names gives the expected 30.
        UseTrees({
            {901,
             {9,
              0,
              u"",
              {{u"immune_knockback", 0.5f},
               {u"immune_interrupt", 1.0f},
               {u"immune_speed", 2.0f},
               {u"immune_stun_move", 1.0f}}}},
            {902, {9, 0, u"", {{u"immune_knockback", 1.0f}}}},
            {1101, {11, 0, u"", {{u"absorb_amount", 0.0f}}}},
            {1102, {11, 0, u"", {{u"absorb_amount", 25.9f}}}},
            {6001, {60, 0, u"", {}}},
            {6002, {60, 0, u"", {{u"reduction_amount", 3.7f}}}},
            {1201, {12, 40, u"burn", {}}},
            {5501,
             {55,
              40,
              u"taunt",
              {{u"threat to add b", 30.0f},
               {u"threat to add a", 10.0f},
               {u"threat", 99.0f},
               {u"threat to ad", 98.0f}}}},
            {5502, {55, 0, u"", {}}},
        });
        Place(R"(
            1 pos 0 0 0 character   # the caster
            2 pos 0 0 3 character
        )");
        args.casterID = 1;
        args.originatorID = 1;
        args.targetID = 2;
        args.isCaster = true;
        args.writeStream = true;
        // Lines left by an earlier test would otherwise be counted by LinesHolding.
        LogCapture::Get().Clear();
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                const auto& sent = static_cast<NetworkSendGameMessageMsg&>(message);
                // The tests only count these pointers; the contents are compared through
                // serverBytes, which is copied while the message is at hand.
                toServer.push_back(sent.message);
                BitStream bytes;
                sent.message->serialize(bytes);
                serverBytes.emplace_back(reinterpret_cast<const char*>(bytes.GetData()),
                                         bytes.GetNumberOfBytesUsed());
            }
        };
    }
    // Done in the destructor so that tracing ends even when a test stops early at a failed
    // assertion.
    ~DamageModifierTest() override { SetSkillDebugging(false); }

    // The cast's messages, then the uncast's; every cast here succeeds.
    std::pair<std::vector<std::string>, std::vector<std::string>> CastAndUncast(int32_t behaviorID,
                                                                                int32_t templateID)
    {
        // The base class has to be named, because this method hides the inherited one of the same
        // name.
        Outcome outcome = DeferredSkillWorld::CastAndUncast(behaviorID, templateID, args, stream);
        EXPECT_EQ(outcome.result, 1) << behaviorID;
        castUnmarked = outcome.castUnmarked;
        return {outcome.cast, outcome.uncast};
    }

    // Returns whole lines that contain the text anywhere, so a test can check how often something
    // was logged and not only whether it was.
    std::vector<std::u16string> LinesHolding(const std::u16string& text) const
    {
        std::vector<std::u16string> found;
        for (const auto& line : LogCapture::Get().lines)
        {
            if (line.second.find(text) != std::u16string::npos)
            {
                found.push_back(line.second);
            }
        }
        return found;
    }

    BehaviorArgs args;
    BitStream stream;
    // What of the last cast went without the keep-local mark.
    std::vector<std::string> castUnmarked;
    std::vector<const GameMessageBase*> toServer;
    std::vector<std::string> serverBytes;
};

// Only interrupt and stun move are exactly 1 in row 901. Knockback at 0.5 and speed at 2 stay
// false, and the pop names the same flags as the push.
TEST_F(DamageModifierTest, ImmunityCountsOnlyExactlyOneAndPopsWhatItPushed)
{
    const auto [cast, uncast] = CastAndUncast(901, 9);
    EXPECT_EQ(cast, std::vector<std::string>{Immunity("PUSH", true, false, true)});
    EXPECT_EQ(uncast, std::vector<std::string>{Immunity("POP", true, false, true)});
    EXPECT_TRUE(LinesHolding(u"ImmunityBehavior Uncast").empty()); // only while tracing

    // The same uncast now leaves one line in the log, with the behaviour's id in it.
    SetSkillDebugging(true);
    const auto [tracedCast, tracedUncast] = CastAndUncast(902, 9);
    EXPECT_EQ(tracedUncast, std::vector<std::string>{Immunity("POP", false, true, false)});
    EXPECT_EQ(LinesHolding(u"ImmunityBehavior Uncast 902").size(), 1u);
    EXPECT_TRUE(castUnmarked.empty());
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);

    // With serializeOnly the cast succeeds but gives no immunity, so the target hears nothing.
    args.serializeOnly = true;
    ImmunityBehavior reading(903, 0, u"");
    heard.clear();
    EXPECT_EQ(reading.cast(&args, &stream), 1);
    EXPECT_TRUE(Sent().empty());
}

// Fractions are cut off, 25.9 to 25 and 3.7 to 3, and the uncast uses the cut value, so the two
// cancel out. An absorption of 0 sends nothing either way, whereas a missing reduction is sent and
// taken back as 0.
TEST_F(DamageModifierTest, AbsorptionAndReductionTakeBackWhatTheyGave)
{
    const struct
    {
        int32_t behaviorID, templateID;
        std::vector<std::string> cast, uncast;
    } cases[] = {
        {1101, 11, {}, {}},
        {1102,
         11,
         {"2 ModifyDamageAbsorption{ modifyAmount=25;  }"},
         {"2 ModifyDamageAbsorption{ modifyAmount=-25;  }"}},
        {6001,
         60,
         {"2 AddDamageReduction{ reductionToAdd=0;  }"},
         {"2 RemoveDamageReduction{ reductionToRemove=0;  }"}},
        {6002,
         60,
         {"2 AddDamageReduction{ reductionToAdd=3;  }"},
         {"2 RemoveDamageReduction{ reductionToRemove=3;  }"}},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, because the count below must cover this cast and uncast alone.
        LogCapture::Get().Clear();
        const auto [cast, uncast] = CastAndUncast(c.behaviorID, c.templateID);
        EXPECT_EQ(cast, c.cast) << c.behaviorID;
        EXPECT_EQ(uncast, c.uncast) << c.behaviorID;
        // Only row 6001 lacks the parameter, and the warning comes once for the pair, not once for
        // the cast and again for the uncast.
        EXPECT_EQ(LinesHolding(u"Required behavior parameter reduction_amount not provided").size(),
                  c.behaviorID == 6001 ? 1u : 0u)
            << c.behaviorID;
    }
    EXPECT_TRUE(toServer.empty());
}

// The effect is played at the caster, with the target as its secondary object. A cast that only
// reads its stream still answers 1, which the helper checks, but plays nothing.
TEST_F(DamageModifierTest, DamageOverTimePlaysItsEffectOnlyWhenApplying)
{
    EXPECT_EQ(CastAndUncast(1201, 12).first,
              std::vector<std::string>{
                  "1 PlayFXEffect{ effectID=40; effectType=cast; name=burn; priority=1.07; secondary=2;  }"});
    args.serializeOnly = true;
    EXPECT_TRUE(CastAndUncast(1201, 12).first.empty());
}

TEST_F(DamageModifierTest, TauntSendsTheLastThreatByNameToTheServerFromTheCastingClientOnly)
{
    // The target hears the message, and the object it names as the new threat is the caster. 30 is
    // the value of "threat to add b", the last of the matching names in sorted order.
    const std::string threat = "2 AddThreatRating{ ThreatToAdd=30; newThreatObjID=1;  }";
    const std::string effect =
        "2 PlayFXEffect{ effectID=40; effectType=onhit; name=taunt; priority=1.08; secondary=1;  }";
    EXPECT_EQ(CastAndUncast(5501, 55).first, (std::vector<std::string>{threat, effect}));
    // The threat alone goes without the mark; the effect beside it stays local.
    EXPECT_EQ(castUnmarked, std::vector<std::string>{"AddThreatRating"});
    // Stops the test here if nothing was sent, before serverBytes is read at index 0.
    ASSERT_EQ(toServer.size(), 1u);
    // On the wire exactly the message the casting client always sent.
    AddThreatRating expected;
    expected.newThreatObjID = 1;
    expected.ThreatToAdd = 30;
    BitStream bytes;
    expected.serialize(bytes);
    EXPECT_EQ(serverBytes.at(0),
              std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetNumberOfBytesUsed()));

    // Without any threat parameter the message is still sent, with 0, and the row has no effect to
    // show.
    EXPECT_EQ(CastAndUncast(5502, 55).first,
              std::vector<std::string>{"2 AddThreatRating{ ThreatToAdd=0; newThreatObjID=1;  }"});
    // The list was not cleared in between, so this is the first taunt and the second together.
    EXPECT_EQ(toServer.size(), 2u);

    // A client replaying another object's taunt keeps the threat off the server and still shows the effect.
    args.isCaster = false;
    // A replaying client neither casts nor writes the stream, so both flags are turned off
    // together.
    args.writeStream = false;
    toServer.clear();
    // The same two messages are heard as on the casting client; only the marks differ, as the
    // empty unmarked list shows.
    EXPECT_EQ(CastAndUncast(5501, 55).first, (std::vector<std::string>{threat, effect}));
    EXPECT_TRUE(castUnmarked.empty());
    EXPECT_TRUE(toServer.empty());
}

} // namespace
