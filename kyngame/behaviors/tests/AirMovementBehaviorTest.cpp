/*
 * Launches a caster into the air and follows the flight to its end: the launch message, the status
 * effect that carries the flight, and the follow-up cast on a landing or a touch. A cast writes a
 * handle, and the movement report later sends a sync under that handle with the chosen follow-up.
 * A replaying client launches nothing and keeps an outstanding entry under the handle until the
 * sync or a timeout. The fixture's syncs and heard lists gather across calls, so some tests clear
 * them after the cast to see only what the report or removal caused.
 */
#include "DeferredSkillWorld.h"

#include "gamemessages/RemoveStatusEffect.h"
#include "gamemessages/SetAirMovement.h"
#include "kyngame/AirMovementStatusEffect.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

const char* const kWorld = R"(
    1 pos 0 0 0 enemies 3 destroyable health 10/10   # the caster, facing +z
    2 pos 0 0 10 height 2 destroyable health 10/10   # its target, straight ahead
    3 pos 5 0 0 destroyable health 10/10              # an enemy it may touch
    4 pos -5 0 0 destroyable health 10/10             # a friend
    5 pos 0 0 0 height 0                              # standing on the caster's point
)";

constexpr int32_t kFlight = 5601;
constexpr int32_t kAimed = 5602;
constexpr int32_t kLight = 5603;
constexpr int32_t kNoFollowUp = 5604;
constexpr int32_t kUnknownFollowUp = 5605;

// Gives each test its own behaviour trees and a freshly placed world.
class AirMovementTest : public DeferredSkillWorld
{
protected:
    AirMovementTest()
    {
        // The first number of a tree is its template: 56 is the flight, and the same 56 picks out
        // its status effect in EffectsOf and ReportMovementHit. 999 is deliberately absent from
        // the table, so that follow-up cannot be made.
        UseTrees({
            {kFlight,
             {56,
              0,
              u"",
              {{u"ground_action", 801},
               {u"hit_action", 802},
               {u"hit_action_enemy", 803},
               {u"x_velocity", 1},
               {u"y_velocity", 2},
               {u"z_velocity", 3}}}},
            {kAimed, {56, 0, u"", {{u"goto_target", 1}, {u"z_velocity", 10}, {u"gravity_scale", 0.5f}}}},
            {kLight, {56, 0, u"", {{u"gravity_scale", 1.0f}}}},
            {kNoFollowUp, {56, 0, u"", {}}},
            {kUnknownFollowUp, {56, 0, u"", {{u"ground_action", 999}}}},
            // The follow-ups: an effect on the ground, a basic attack on a touch, another on an enemy.
            {801, {8, 40, u"landed", {}}},
            {802, {1, 0, u"", {{u"min damage", 1}}}},
            {803, {1, 0, u"", {{u"min damage", 3}}}},
        });
        Place(kWorld);
    }

    std::vector<std::string> Moves() const { return HeardOf("SetAirMovement"); }
};

TEST_F(AirMovementTest, TheCastWritesItsHandleAndLaunchesTheCaster)
{
    const Role decided = Decide(kFlight, 1, 2);
    EXPECT_EQ(decided.bits, U32(1)); // the caster's first fresh handle
    EXPECT_EQ(decided.result, 1);
    ASSERT_EQ(EffectsOf(1, 56).size(), 1u);
    const auto* flight = dynamic_cast<AirMovementStatusEffect*>(EffectsOf(1, 56).front());
    ASSERT_NE(flight, nullptr);
    // The flight does not run on a repeating timer; in these tests a movement report or a removal
    // ends it.
    EXPECT_EQ(flight->intervalMS, KYNStatusEffect::kNoInterval);
    EXPECT_EQ(flight->repeatCount, -1);
    EXPECT_EQ(flight->behaviorHandle, 1u);
    // Along the caster's own axes; no "gravity_scale": 1.0, not used.
    EXPECT_EQ(Moves(), (std::vector<std::string>{
                           "1 SetAirMovement{ bUseGravityScale=false; fGravityScale=1; "
                           "i64Caster=0; i64Originator=0; ni3Vector=NiPoint3{ x=1; y=2; z=3;  };  }"}));

    // Gravity 0.5 is passed on; aimed at the target's middle at "z_velocity".
    Decide(kAimed, 1, 2);
    // The target is 10 ahead and its middle is 1 up, half its height of 2. The direction (0, 1,
    // 10) has length 10.0499, and scaled to speed 10 it gives y = 0.995037 and z = 9.95037.
    EXPECT_EQ(Moves(),
              (std::vector<std::string>{
                  "1 SetAirMovement{ bUseGravityScale=true; fGravityScale=0.5; "
                  "i64Caster=0; i64Originator=0; ni3Vector=NiPoint3{ x=0; y=0.995037; z=9.95037;  };  }"}));
    // The scale of 1 equals the default, yet the flag is now true: naming the parameter sets it,
    // not its value.
    Decide(kLight, 1, 0);
    EXPECT_NE(Moves().front().find("bUseGravityScale=true; fGravityScale=1;"), std::string::npos);

    // Aimed at itself it flies along its own axes; at a target on its own point it stays, with no NaN.
    Decide(kAimed, 1, 1);
    EXPECT_NE(Moves().front().find("ni3Vector=NiPoint3{ x=0; y=0; z=10;  };"), std::string::npos);
    // Starts away from zero, so the last check fails if no launch message arrives.
    NiPoint3 velocity(1.0f, 1.0f, 1.0f);
    // Reads the vector from the message itself, so that each component can be tested for being
    // finite.
    onHeard = [&velocity](const GameMessageBase& message, KYNOBJID)
    {
        if (message.messageID == SetAirMovement::kID)
        {
            velocity = static_cast<const SetAirMovement&>(message).ni3Vector;
        }
    };
    Decide(kAimed, 1, 5);
    // The callback refers to the local velocity, so it must be gone before that variable is.
    onHeard = nullptr;
    EXPECT_TRUE(std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z));
    EXPECT_EQ(velocity.SqrLength(), 0.0f);
}

TEST_F(AirMovementTest, TheReplayWaitsForTheServersStream)
{
    const std::unique_ptr<BitStream> stream = StreamOfBits(U32(7) + U32(99));
    const Role replayed = ReplayStream(kFlight, 1, 2, *stream);
    // Only the 32-bit handle is consumed; the 99 after it stays unread.
    EXPECT_EQ(replayed.readOffset, 32u);
    EXPECT_TRUE(Moves().empty());
    ASSERT_EQ(skills[1]->outstanding.size(), 1u);
    EXPECT_EQ(skills[1]->outstanding[0].behaviorHandle, 7u);
    EXPECT_EQ(skills[1]->outstanding[0].waitTimeMS, 20000u);
    EXPECT_EQ(skills[1]->outstanding[0].templateID, 56);
    EXPECT_EQ(skills[1]->outstanding[0].action, 0);

    // Without the stream the entry goes after its wait and 40 s more.
    skills[1]->CheckPausedBehaviorTimeouts(59990);
    EXPECT_EQ(skills[1]->outstanding.size(), 1u);
    skills[1]->CheckPausedBehaviorTimeouts(60010);
    EXPECT_TRUE(skills[1]->outstanding.empty());
}

TEST_F(AirMovementTest, LandingsAndTouchesCastTheirFollowUpInBothWorlds)
{
    const struct
    {
        const char* label;
        int32_t behaviorID;
        MovementHitInfo info;
        // What the sync starts with: the follow-up's behaviour ID in 32 bits, then a 64-bit
        // target. The target is filled in only for a touched enemy; a landing or a friend leaves
        // it 0, which keeps the cast's own target. An ID of 0 means there is nothing to cast.
        std::string prefix;
    } cases[] = {
        {"a landing", kFlight, {.hit = false, .movementState = 1}, U32(801) + U64(0)},
        {"a touch of a friend",
         kFlight,
         {.hit = true, .movementState = 0, .hitObjectID = 4},
         U32(802) + U64(0)},
        {"a touch of an enemy",
         kFlight,
         {.hit = true, .movementState = 0, .hitObjectID = 3},
         U32(803) + U64(3)},
        {"a landing without a follow-up", kNoFollowUp, {.hit = false, .movementState = 1}, U32(0) + U64(0)},
        {"in the air still", kFlight, {.hit = false, .movementState = 3}, U32(0) + U64(0)},
    };
    for (const auto& c : cases)
    {
        // Casts, reports the hit through the lambda, and checks that the replaying world acts on
        // the sync in the same way.
        const FollowUp followUp =
            ExpectFollowUpReplays(kWorld, c.behaviorID, 1, 2, [&] { ReportMovementHit(1, 56, c.info); });
        ASSERT_EQ(followUp.syncs.size(), 1u) << c.label;
        EXPECT_EQ(followUp.syncs[0].behaviorHandle, 1u) << c.label;
        // Only the first 32 + 64 = 96 bits are compared, because the follow-up writes its own
        // decisions after them.
        EXPECT_EQ(BitsOfSync(followUp.syncs[0]).substr(0, 96), c.prefix) << c.label;
        // Each report ends the flight, even the one that says the caster is still in the air.
        EXPECT_TRUE(EffectsOf(1, 56).empty()) << c.label;
    }
    // The friend is hit with the cast's own target; the enemy by the enemy's attack at it.
    EXPECT_NE(ExpectFollowUpReplays(
                  kWorld, kFlight, 1, 2,
                  [&] { ReportMovementHit(1, 56, {.hit = true, .movementState = 0, .hitObjectID = 4}); })
                  .decided.front()
                  .find("2 OnHit"),
              std::string::npos);
    // A plain landing with nothing to do sends just the two fields: 96 zero bits.
    const FollowUp plain = ExpectFollowUpReplays(
        kWorld, kNoFollowUp, 1, 2, [&] { ReportMovementHit(1, 56, {.hit = false, .movementState = 1}); });
    EXPECT_EQ(BitsOfSync(plain.syncs[0]), std::string(96, '0'));
}

TEST_F(AirMovementTest, AnUnknownFollowUpIsLoggedAndNotSent)
{
    Decide(kUnknownFollowUp, 1, 0);
    // Drops whatever the cast itself sent, so an empty list speaks for the report alone.
    syncs.clear();
    LogCapture::Get().Clear();
    ReportMovementHit(1, 56, {.hit = false, .movementState = 1});
    EXPECT_TRUE(syncs.empty());
    EXPECT_TRUE(LogCapture::Get().Contains(u"make behavior failed in AirMovementStatusEffect 999", 4));
}

TEST_F(AirMovementTest, RemovingTheFlightEarlyCancelsIt)
{
    Decide(kFlight, 1, 0);
    heard.clear();
    GameMsgWrapper<RemoveStatusEffect> remove(1);
    // The removal names the effect by its pointer, so it must be fetched while the flight is still
    // running.
    remove.msg.effect = EffectsOf(1, 56).front();
    Send(remove);
    // The cancel message is looked for only after the status effects have been advanced.
    AdvanceStatusEffects(1);
    EXPECT_EQ(HeardOf("CancelAirMovement").size(), 1u);

    // A flight that ends normally cancels nothing.
    Decide(kFlight, 1, 0);
    heard.clear();
    ReportMovementHit(1, 56, {.hit = false, .movementState = 1});
    AdvanceStatusEffects(1);
    // The landing has already ended the flight, so the caster's movement needs no cancelling.
    EXPECT_TRUE(HeardOf("CancelAirMovement").empty());
    EXPECT_TRUE(EffectsOf(1, 56).empty());
}

} // namespace
