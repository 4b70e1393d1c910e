/*
 * Tests the forced movement behaviour (template 40) and the status effect it leaves on the moved
 * object. The cast starts the movement and, if a hit action exists, writes one handle; a reported
 * hit or the end of the duration then makes the effect choose a follow-up and send it as a sync.
 * Most of the tests decide in one world and look at that sync, and ExpectFollowUpReplays also
 * echoes it to a second world and compares what both did. The choice depends on the enemies and
 * factions set up in the world text.
 */
#include "DeferredSkillWorld.h"

#include "gamemessages/RemoveStatusEffect.h"
#include "kyngame/ForceMovementStatusEffect.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Objects 3 and 4 are both enemies and differ by faction, so a hit on one or the other separates
// the faction action from the enemy action; object 2 matches neither.
const char* const kWorld = R"(
    1 pos 0 0 0 enemies 3,4 faction 1                          # the caster
    2 pos 0 0 5 destroyable health 9/9 faction 1               # its target, a friend
    3 pos 0 0 9 destroyable health 9/9 faction 7               # an enemy of faction 7
    4 pos 3 0 9 destroyable health 9/9 faction 2               # an enemy of faction 2
)";

class ForceMovementTest : public DeferredSkillWorld
{
protected:
    ForceMovementTest()
    {
        // Actions 101 and 102 differ in damage and 811 plays an effect, so the follow-ups can be
        // told apart. Action 999 in 4006 has no tree on purpose, and 4008 has a faction action but
        // no collide_with_faction.
        UseTrees({
            {4001,
             {40,
              0,
              u"",
              {{u"hit_action_enemy", 101}, {u"timeout_action", 811}, {u"duration", 1.5f}, {u"forward", 12}}}},
            {4002, {40, 0, u"", {{u"timeout_action", 811}, {u"duration", 1.0f}}}},
            {4003, {40, 0, u"", {{u"hit_action", 811}, {u"move_target", 1}, {u"duration", 1.0f}}}},
            {4004, {40, 0, u"", {{u"hit_action", 811}, {u"duration", 0.0f}}}},
            {4005,
             {40,
              0,
              u"",
              {{u"hit_action_enemy", 101},
               {u"hit_action_faction", 102},
               {u"collide_with_faction", 7},
               {u"duration", 2.0f}}}},
            {4006, {40, 0, u"", {{u"hit_action", 999}, {u"duration", 1.0f}}}},
            {4007, {40, 0, u"", {{u"hit_action", 811}, {u"duration", 1.0f}}}},
            {4008, {40, 0, u"", {{u"hit_action", 811}, {u"hit_action_faction", 102}, {u"duration", 1.0f}}}},
            {101, {1, 0, u"", {{u"min damage", 1}}}},
            {102, {1, 0, u"", {{u"min damage", 5}}}},
            {811, {8, 40, u"bump", {}}},
        });
        Place(kWorld);
    }

    // The movement effects alive on an object. As the pointers are borrowed and an effect ends
    // with its follow-up, the list is asked for anew at each check.
    std::vector<ForceMovementStatusEffect*> Movements(KYNOBJID objectID) const
    {
        std::vector<ForceMovementStatusEffect*> found;
        for (KYNStatusEffect* effect : EffectsOf(objectID, 40))
        {
            found.push_back(dynamic_cast<ForceMovementStatusEffect*>(effect));
        }
        return found;
    }
};

TEST_F(ForceMovementTest, TheMovedObjectGetsTheMovementAndAHandleOnlyWithAHitAction)
{
    const Role decided = Decide(4001, 1, 2);
    // The enemy action of 4001 may need a stream later, hence one handle.
    EXPECT_EQ(decided.bits, U32(1));
    EXPECT_EQ(decided.result, 1);
    EXPECT_EQ(HeardOf("ForceMovement"),
              (std::vector<std::string>{"1 ForceMovement{ fDuration=1.5; fRotationYaw=0; fRotationYawAbs=0; "
                                        "fVelocityForward=12; fVelocityLeft=0;  }"}));
    ASSERT_EQ(Movements(1).size(), 1u);
    // The duration of 1.5 s becomes the effect's interval of 1500 ms.
    EXPECT_EQ(Movements(1)[0]->intervalMS, 1500u);
    // INT32_MIN stands for no faction, as 4001 does not set collide_with_faction.
    EXPECT_EQ(Movements(1)[0]->collideWithFaction, INT32_MIN);

    // The timeout action alone: moved, nothing exchanged, nothing left behind.
    Replace(kWorld);
    const Role timeoutOnly = Decide(4002, 1, 2);
    EXPECT_EQ(timeoutOnly.bits, "");
    EXPECT_EQ(HeardOf("ForceMovement").size(), 1u);
    EXPECT_TRUE(Movements(1).empty());

    // An empty object to move: nothing at all.
    EXPECT_EQ(Decide(4003, 1, 0).result, 0);
    EXPECT_TRUE(HeardOf("ForceMovement").empty());

    // The replay pauses for the movement's time.
    const std::unique_ptr<BitStream> stream = StreamOfBits(U32(5));
    ReplayStream(4001, 1, 2, *stream);
    ASSERT_EQ(skills[1]->outstanding.size(), 1u);
    EXPECT_EQ(skills[1]->outstanding[0].waitTimeMS, 1500u);
    EXPECT_EQ(skills[1]->outstanding[0].templateID, 40);
}

TEST_F(ForceMovementTest, HitsAndTimeoutsDecideTheFollowUpInBothWorlds)
{
    // Builds the callback for a hit and does not report it yet. The movement is looked up when the
    // callback runs, after ExpectFollowUpReplays has placed its world and cast the tree.
    const auto hit = [this](KYNOBJID objectID, int32_t remainingMS)
    {
        return [this, objectID, remainingMS]
        { ReportMovementHit(1, 40, {.hit = true, .remainingMS = remainingMS, .hitObjectID = objectID}); };
    };
    const auto timeout = [this]
    {
        AdvanceStatusEffects(1);
        // 2000 ms is more than the 1500 ms of 4001, so the movement ends without a hit.
        AdvanceStatusEffects(2000);
    };
    // The prefix is the chosen behaviour in 32 bits and the hit object in 64. Object 3 has faction
    // 7, so 4005 picks 102 although it is an enemy as well; object 4 has faction 2 and gets 101. A
    // timeout names object 0, and with no timeout action, as in 4004, the behaviour is 0 too. A
    // hit without an object still counts as a hit and picks the hit action 811.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        std::function<void()> fire;
        std::string prefix;
    } cases[] = {
        {"an enemy hit", 4001, hit(3, 700), U32(101) + U64(3)},
        {"faction beats enemy", 4005, hit(3, 700), U32(102) + U64(3)},
        {"an enemy of another faction", 4005, hit(4, 700), U32(101) + U64(4)},
        {"a timeout", 4001, timeout, U32(811) + U64(0)},
        {"duration 0 is a timeout at once", 4004, [this] { AdvanceStatusEffects(1); }, U32(0) + U64(0)},
        {"a hit on no object", 4004, hit(0, 0), U32(811) + U64(0)},
    };
    for (const auto& c : cases)
    {
        // Only the deciding client stops its movement.
        const FollowUp followUp =
            ExpectFollowUpReplays(kWorld, c.behaviorID, 1, 2, c.fire, "CancelForceMovement");
        ASSERT_EQ(followUp.syncs.size(), 1u) << c.label;
        // Only the first 96 bits are compared, because the chosen behaviour may write its own data
        // after them.
        EXPECT_EQ(BitsOfSync(followUp.syncs[0]).substr(0, 96), c.prefix) << c.label;
        EXPECT_TRUE(Movements(1).empty()) << c.label;
    }
    const FollowUp enemy = ExpectFollowUpReplays(kWorld, 4001, 1, 2, hit(3, 700), "CancelForceMovement");
    // The movement is cancelled before the follow-up acts on the enemy.
    EXPECT_NE(enemy.decided.front().find("1 CancelForceMovement"), std::string::npos);
    EXPECT_NE(enemy.decided.back().find("3 OnHit"), std::string::npos);
}

// Whether the hit object is an enemy is asked only when the answer could choose a follow-up.
TEST_F(ForceMovementTest, AHitAsksIsEnemyOnlyWhenAnEnemyOrFactionActionCouldFollow)
{
    // The hit object is the same enemy in each case, so only the tree decides whether the question
    // is asked. For 4008 the faction action cannot be chosen without a faction to compare, which
    // leaves the plain hit action.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        size_t asked;
    } cases[] = {
        {"an enemy action", 4001, 1},
        {"only a plain hit action", 4007, 0},
        {"a faction action without a faction", 4008, 0},
        {"a faction and an enemy action", 4005, 1},
    };
    for (const auto& c : cases)
    {
        Replace(kWorld);
        Decide(c.behaviorID, 1, 2);
        AdvanceStatusEffects(1);
        // Drops what the cast itself asked, so that only questions raised by the hit are counted.
        heard.clear();
        ReportMovementHit(1, 40, {.hit = true, .remainingMS = 700, .hitObjectID = 3});
        EXPECT_EQ(HeardOf("IsEnemy").size(), c.asked) << c.label;
    }
}

// Object 2 is a friend and 4001 has no plain hit action, so the hit selects nothing. The effect
// stays and its interval becomes the reported 700 ms in place of the original 1500.
TEST_F(ForceMovementTest, AFriendlyHitReArmsForTheRemainingTime)
{
    Decide(4001, 1, 2);
    AdvanceStatusEffects(1);
    syncs.clear();
    ReportMovementHit(1, 40, {.hit = true, .remainingMS = 700, .hitObjectID = 2});
    EXPECT_TRUE(syncs.empty());
    ASSERT_EQ(Movements(1).size(), 1u);
    EXPECT_EQ(Movements(1)[0]->intervalMS, 700u);
    // 699 ms and then 1 ms meet the new interval exactly: no sync before it is over, and the
    // timeout action as soon as it is.
    AdvanceStatusEffects(699);
    EXPECT_TRUE(syncs.empty());
    AdvanceStatusEffects(1);
    ASSERT_EQ(syncs.size(), 1u); // then the timeout
    EXPECT_EQ(BitsOfSync(syncs[0]).substr(0, 32), U32(811));
}

TEST_F(ForceMovementTest, AnEarlyEndCancelsANormalOneDoesNot)
{
    Decide(4001, 1, 2);
    heard.clear();
    GameMsgWrapper<RemoveStatusEffect> remove(1);
    // Removing the effect before its time is up must stop a movement that is still going on, hence
    // exactly one cancel.
    remove.msg.effect = Movements(1).front();
    Send(remove);
    AdvanceStatusEffects(1);
    EXPECT_EQ(HeardOf("CancelForceMovement").size(), 1u);

    // The duration of 0 lets the effect run out at the next update; having ended by itself, it has
    // no movement to cancel.
    Decide(4004, 1, 2);
    heard.clear();
    AdvanceStatusEffects(1);
    AdvanceStatusEffects(1);
    EXPECT_TRUE(HeardOf("CancelForceMovement").empty());
}

// The sync goes out even though 999 cannot be made, because a peer that replayed the cast is
// waiting on its handle.
TEST_F(ForceMovementTest, AFollowUpWithoutABehaviourStillResumesThePeers)
{
    Decide(4006, 1, 2);
    syncs.clear();
    LogCapture::Get().Clear();
    ReportMovementHit(1, 40, {.hit = true, .remainingMS = 500});
    ASSERT_EQ(syncs.size(), 1u);
    // The whole stream is compared here: with no behaviour to write more, it ends after 96 bits.
    // The object is 0 because the hit named none.
    EXPECT_EQ(BitsOfSync(syncs[0]), U32(999) + U64(0));
    EXPECT_TRUE(LogCapture::Get().Contains(u"make behavior failed in ForceMovementStatusEffect 999", 4));
}

} // namespace
