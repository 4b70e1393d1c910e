/*
 * Covers two behaviours: one that switches its caster's blocking on and off, and one that wraps an
 * attack on the local character to verify what the server assumed about it. The verifier reads a
 * handle and two bits, compares them with the local state and answers with a VerifyAck. If they
 * agree, the wrapped attack replays the server's stream; if not, it is decided here and the new
 * bits travel back in the acknowledgement. The fixture catches the acknowledgements as they are
 * sent and can pose as the client of a chosen character.
 */
#include "DeferredSkillWorld.h"

#include "gamemessages/VerifyAck.h"
#include "kyngame/KYNMsg5004.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const char* const kWorld = R"(
    1 pos 0 0 0                              # a monster
    2 pos 0 0 3 destroyable health 99/99     # the local character, its target
    3 pos 0 0 5 destroyable health 99/99     # another object
)";

// Template 53 is the blocking behaviour and 54 the verifier. The verifiers differ in one thing
// each: 5402 has its blocking check turned off and 5403 has no attack to cast.
class BlockVerifyTest : public DeferredSkillWorld
{
protected:
    BlockVerifyTest()
    {
        UseTrees({
            {5301, {53, 0, u"", {}}},
            {5302,
             {53,
              0,
              u"",
              {{u"block_damage", 0},
               {u"block_knockbacks", 1},
               {u"block_stuns", 1},
               {u"num_attacks_can_block", 3},
               {u"break_action", 77}}}},
            {5401, {54, 0, u"", {{u"action", 101}}}},
            {5402, {54, 0, u"", {{u"action", 101}, {u"check_blocking", 0}}}},
            {5403, {54, 0, u"", {}}},
            // The attack being verified.
            {101, {1, 0, u"", {{u"min damage", 1}}}},
        });
        Place(kWorld);
        // Answers the question of which character is local. It reads the field at the time of the
        // call, so the verifier takes object 2 for this client's own.
        iface.answers[KYNMsg5004::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = localCharacter;
            return true;
        };
        onHeard = [this](const GameMessageBase& message, KYNOBJID)
        {
            if (message.messageID == VerifyAck::kID)
            {
                const auto& ack = static_cast<const VerifyAck&>(message);
                acks.push_back({ack.bDifferent, ack.sBitStream, ack.uiHandle});
            }
        };
    }

    Role ReplayBits(int32_t behaviorID, KYNOBJID caster, KYNOBJID target, const std::string& bits)
    {
        // Forgets earlier acknowledgements, so that a count of 1 means this replay sent it.
        acks.clear();
        const std::unique_ptr<BitStream> stream = StreamOfBits(bits);
        return ReplayStream(behaviorID, caster, target, *stream);
    }

    struct Ack
    {
        bool bDifferent = false;
        std::string sBitStream;
        uint32_t uiHandle = 0;
    };

    KYNOBJID localCharacter = 2;
    std::vector<Ack> acks;
};

TEST_F(BlockVerifyTest, BlockSwitchesTheCastersBlockingOnAndOff)
{
    BehaviorArgs args;
    args.casterID = 1;
    // The skill's number is the low 32 bits of the instance ID: (1 << 32) + 5 is reported as
    // iSkillID=5.
    args.skillInstanceID = (int64_t{1} << 32) + 5;
    BitStream stream;
    const auto block = MakeBehavior(5301, 53);
    EXPECT_EQ(block->cast(&args, &stream), 1);
    // The uncast sends the same message with everything cleared, including the skill number and
    // the blocking types.
    block->uncast(&args);
    EXPECT_EQ(HeardOf("SetBlocking"),
              (std::vector<std::string>{
                  "1 SetBlocking{ bDoBlock=true; bPlayBreakAction=false; iBlockingTypes=1; iBreakAction=0; "
                  "iNumAttacksCanBlock=-1; iSkillID=5;  }",
                  "1 SetBlocking{ bDoBlock=false; bPlayBreakAction=false; iBlockingTypes=0; iBreakAction=0; "
                  "iNumAttacksCanBlock=-1; iSkillID=0;  }"}));
    heard.clear();
    const auto kinds = MakeBehavior(5302, 53);
    kinds->cast(&args, &stream);
    EXPECT_NE(
        HeardOf("SetBlocking").front().find("iBlockingTypes=6; iBreakAction=77; iNumAttacksCanBlock=3;"),
        std::string::npos);
    // Neither cast wrote anything, so blocking takes up no room in a skill's stream.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
}

TEST_F(BlockVerifyTest, ADisagreementIsDecidedAnewAndSentBack)
{
    // The server thought the character blocking; it is not: the attack is decided here, after the two
    // local bits, and padded to a byte.
    const Role different = ReplayBits(5401, 1, 2, U32(9) + "1" + "0" + "10");
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_TRUE(acks[0].bDifferent);
    EXPECT_EQ(acks[0].uiHandle, 9u);
    BitStream reply(reinterpret_cast<const uint8_t*>(acks[0].sBitStream.data()),
                    static_cast<uint32_t>(acks[0].sBitStream.size()), true);
    const std::string replyBits = BitsOf(reply);
    EXPECT_EQ(replyBits.substr(0, 2), "00");
    EXPECT_EQ(replyBits.size() % 8, 0u);
    // The reply's two local bits are padded to a byte, so the attack's block starts at bit 8 with
    // its 16-bit length.
    EXPECT_EQ(replyBits.substr(8, 16), U16(10)); // the attack's block: not blocked, harm, code
    EXPECT_EQ(different.readOffset, 34u);        // the server's decisions stay unread
    EXPECT_EQ(HeardOf("OnHit").size(), 1u);

    // Agreement: the attack replays the server's stream; the acknowledgement carries nothing.
    const std::string attack = "00000000" + U16(10) + "0" + "1" + U8(1);
    // Both bits match the local state. The six zeros bring the 34 header bits to 40, because the
    // attack's block starts on a whole byte; substr(8) drops the eight zeros that lead the attack
    // string.
    const Role same = ReplayBits(5401, 1, 2, U32(9) + "0" + "0" + "000000" + attack.substr(8));
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_FALSE(acks[0].bDifferent);
    EXPECT_TRUE(acks[0].sBitStream.empty());
    EXPECT_EQ(same.result, 1);

    // Without an action the handle and both bits are still read and acknowledged.
    const Role none = ReplayBits(5403, 1, 2, U32(9) + "1" + "0");
    EXPECT_EQ(none.readOffset, 34u);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].uiHandle, 9u);

    // With both checks off nothing is decided anew.
    ReplayBits(5402, 1, 2, U32(9) + "1" + "0");
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_FALSE(acks[0].bDifferent);
}

TEST_F(BlockVerifyTest, OtherCastsPassThroughUnread)
{
    const struct
    {
        const char* label;
        KYNOBJID caster;
        KYNOBJID target;
        std::string extra;
    } cases[] = {
        {"another object attacked", 1, 3, ""},
        {"a player character attacking", 4, 2, "4 pos 0 0 1 character\n"},
    };
    for (const auto& c : cases)
    {
        // The world text ends with a line break, so an extra object can be appended as a line of
        // its own.
        Replace(kWorld + c.extra);
        const Role passed = ReplayBits(5401, c.caster, c.target, "");
        EXPECT_TRUE(acks.empty()) << c.label;
        // The stream is empty, and an offset of 0 shows that not even a handle was asked for.
        EXPECT_EQ(passed.readOffset, 0u) << c.label;
    }
    // A verify on a cast of this client is logged, and its child cast unchecked.
    LogCapture::Get().Clear();
    const Role own = Decide(5401, 1, 2);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Verify called on a client cast! Skill:0 Caster: 1", 3));
    // The attack's length of 10 stands at the very start: the verifier writes no handle and no
    // bits of its own when the cast is decided here.
    EXPECT_EQ(own.bits.substr(0, 16), U16(10));
}

} // namespace
