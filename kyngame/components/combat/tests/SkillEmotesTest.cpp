/*
 * Checks how a skill component handles emotes and blocking, driving it purely by game messages.
 * Emote cases send EmotePlayed and then look at the chat lines sent to the UI and at what the
 * emoting object's probe heard. Blocking cases send SetBlocking and UpdateBlocking, then compare
 * the component's block data with the casts noted by the scripted behaviours.
 */
#include "SkillComponentWorld.h"

#include "gamemessages/EmotePlayed.h"
#include "gamemessages/GetBlocking.h"
#include "gamemessages/SetBlocking.h"
#include "gamemessages/UpdateBlocking.h"

namespace
{
constexpr KYNOBJID kBob = 2;
constexpr KYNOBJID kCarl = 3;
constexpr int32_t kWave = 1;
constexpr int32_t kShrug = 2;
constexpr int32_t kBreakAction = 900;

class HeldEffect : public KYNStatusEffect
{
public:
    // Names the local player's id as the first argument; the type is what the status-effect
    // queries filter on.
    explicit HeldEffect(int32_t type) : KYNStatusEffect(SocialWorld::kPlayer, -1, kNoInterval, type, true) {}
};

// The local player Hero (1) and two other players, Bob (2, whose skill component plays the emotes) and Carl
// (3), by default all in one place.
class SkillEmotesTest : public SkillComponentWorld
{
public:
    // Ends by clearing the records, so messages caused by creating the three objects can't be
    // mistaken for the effect of an emote.
    void Place()
    {
        Owner(kPlayer);
        Owner(kBob, false, kSkilledTemplate, KynNameValue(), u"Bob");
        Other(kCarl, u"Carl");
        ClearRecords();
    }
    // Sent to the object that plays the emote, not to its target; a target of 0 means nobody in
    // particular.
    void Emote(KYNOBJID by, KYNOBJID at, int32_t emote)
    {
        ToObject<EmotePlayed>(by,
                              [&](EmotePlayed& played)
                              {
                                  played.targetID = at;
                                  played.emoteID = emote;
                              });
    }
};

TEST_F(SkillEmotesTest, WhoHearsAnEmote)
{
    const struct
    {
        const char* name;
        KYNOBJID by;
        KYNOBJID at;
        int32_t emote;
        // Runs after Place, just before the emote. That is late enough because probes read answers
        // live; an empty function means the defaults hold.
        std::function<void(SkillEmotesTest&)> arrange;
        const char* chat; // null: no chat line and no bubble
        // Separate from chat because the two can differ: with Hero and Carl at the origin, Bob at
        // 99 units is both seen and read, but at 120 he is animated without a chat line or bubble.
        // An ignored name stops both.
        bool animation;
    } cases[] = {
        {"the player at Bob", kPlayer, kBob, kWave, nullptr, "You waves at Bob.", true},
        {"the player at nobody", kPlayer, 0, kWave, nullptr, "You waves at everyone.", true},
        {"Bob at the player", kBob, kPlayer, kWave, nullptr, "Bob waves at you.", true},
        {"ignored Bob at the player", kBob, kPlayer, kWave,
         [](SkillEmotesTest& t) { t.answers[kPlayer].ignored.insert(u"Bob"); }, nullptr, false},
        {"Bob at Carl 99 units away", kBob, kCarl, kWave,
         [](SkillEmotesTest& t) { t.answers[kBob].position = NiPoint3(99.0f, 0.0f, 0.0f); },
         "Bob waves at Carl.", true},
        {"Bob at Carl 120 units away", kBob, kCarl, kWave,
         [](SkillEmotesTest& t) { t.answers[kBob].position = NiPoint3(0.0f, 120.0f, 0.0f); }, nullptr, true},
        {"Bob at ignored Carl", kBob, kCarl, kWave,
         [](SkillEmotesTest& t) { t.answers[kPlayer].ignored.insert(u"Carl"); }, nullptr, false},
        {"Bob at nobody", kBob, 0, kWave, nullptr, "Bob waves at everyone.", true},
        {"an emote without text", kBob, kCarl, kShrug, nullptr, nullptr, true},
        {"an unknown emote", kBob, kCarl, 9, nullptr, nullptr, false},
        {"the dead player", kPlayer, kBob, kWave, [](SkillEmotesTest& t) { t.answers[kPlayer].dead = true; },
         nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Objects go before their answers, since each probe holds a reference into the map. The
        // reset also keeps one case's ignored names, positions or death out of the next.
        DeleteAllObjects();
        answers.clear();
        Place();
        if (c.arrange)
        {
            c.arrange(*this);
        }
        Emote(c.by, c.at, c.emote);
        if (c.chat != nullptr)
        {
            // Compares the whole list, so a second chat line would fail the case as well as a
            // wrong text.
            EXPECT_EQ(
                UILines("SendChat"),
                std::vector<std::string>{std::string("SendChat{chatChannel=0,chatVal=\"") + c.chat + "\"}"});
        }
        else
        {
            EXPECT_TRUE(UILines("SendChat").empty());
        }
        EXPECT_EQ(Heard(c.by, "DisplayChatBubble{"), c.chat != nullptr);
        if (c.chat != nullptr)
        {
            EXPECT_TRUE(Heard(c.by, "wsText=waves;"));
        }
        // The unknown emote 9 also takes the wave text here, which is enough because that case
        // expects no animation.
        const std::string animation =
            c.emote == kShrug ? "PlayAnimation{ animationID=shrug;" : "PlayAnimation{ animationID=wave;";
        EXPECT_EQ(Heard(c.by, animation), c.animation);
    }
}

TEST_F(SkillEmotesTest, GetBlockingWhileBlockingAndNot)
{
    KYNSkillComponent& component = Owner(kPlayer);
    // The second argument presets the output flag, so a query that leaves the flag alone can be
    // told from one that writes it.
    const auto blocked = [this](int32_t type, bool before)
    {
        return Ask<GetBlocking>(kPlayer,
                                [&](GetBlocking& ask)
                                {
                                    ask.iInAttackType = type;
                                    ask.bOutIsBlocking = before;
                                })
            ->bOutIsBlocking;
    };
    // Nothing blocks yet, so even type 255 gives false, and the next query for type 4 returns the
    // true it was preset with.
    EXPECT_FALSE(blocked(255, false));
    EXPECT_TRUE(blocked(4, true)); // as it came
    ToObject<SetBlocking>(kPlayer,
                          [](SetBlocking& set)
                          {
                              set.bDoBlock = true;
                              set.iNumAttacksCanBlock = 2;
                              set.iBlockingTypes = 0;
                          });
    EXPECT_TRUE(component.GetBlockData().blocking);
    EXPECT_TRUE(blocked(255, false)); // every type, whatever the mask
    EXPECT_FALSE(blocked(4, false));
}

// With three attacks allowed and mask 4, the counter runs 3, 2, 2, 1, because type 2 shares no bit
// with the mask. The next attack of type 4 uses up the last one, ends the block and casts the
// break action.
TEST_F(SkillEmotesTest, ABlockAbsorbsItsAttacksAndBreaksOnce)
{
    std::vector<BehaviorArgs> breaks;
    behaviors.scripts[kBreakAction] = {0, [&breaks](BehaviorArgs& args, BitStream&)
                                       {
                                           // Copies the arguments, so they can be checked after
                                           // the cast has returned.
                                           breaks.push_back(args);
                                           return 1;
                                       }};
    KYNSkillComponent& component = Owner(kPlayer);
    answers[kPlayer].effects.push_back(std::make_unique<HeldEffect>(KYNSkillComponent::kChargingEffectType));
    // An effect of another type, there to show that breaking the block doesn't remove everything
    // held.
    answers[kPlayer].effects.push_back(std::make_unique<HeldEffect>(42));
    ToObject<SetBlocking>(kPlayer,
                          [](SetBlocking& set)
                          {
                              set.bDoBlock = true;
                              set.iNumAttacksCanBlock = 3;
                              set.iBlockingTypes = 4;
                              set.iBreakAction = kBreakAction;
                              set.iSkillID = 66;
                          });
    const auto attack = [this](int32_t type)
    { ToObject<UpdateBlocking>(kPlayer, [type](UpdateBlocking& update) { update.iInAttackType = type; }); };
    attack(4);
    attack(2); // outside the mask: not counted
    attack(4);
    EXPECT_EQ(component.GetBlockData().attacksLeft, 1);
    EXPECT_TRUE(behaviors.calls.empty());
    // Drops earlier lines so that the removal counted below can only come from the attack that
    // breaks the block.
    ClearRecords();
    attack(4);
    EXPECT_FALSE(component.GetBlockData().blocking);
    EXPECT_EQ(component.GetBlockData().blockingTypes, 0);
    // The uncast follows because the script answered 1; a break action that answers 0 gets no
    // uncast, as the last test shows.
    EXPECT_EQ(behaviors.calls, (std::vector<std::string>{"cast 900", "uncast 900"}));
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].casterID, kPlayer);
    EXPECT_EQ(breaks[0].originatorID, kPlayer);
    EXPECT_EQ(breaks[0].targetID, 0u);
    EXPECT_TRUE(breaks[0].isCaster && breaks[0].localOnly && breaks[0].writeStream);
    // The iSkillID given to SetBlocking comes back as the instance id, while the handle equals the
    // component's counter after the break.
    EXPECT_EQ(breaks[0].skillInstanceID, 66);
    EXPECT_EQ(breaks[0].skillHandle, component.GetHandleCounter());
    // Only the charge is removed, early.
    size_t removed = 0;
    for (const std::string& line : answers[kPlayer].heard)
    {
        removed += line.find("RemoveStatusEffect{ bIsEarlyRemove=true;") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(removed, 1u);

    // The block is already gone, so neither a type from the old mask nor 255 may cast the break
    // action a second time.
    attack(4);
    attack(255);
    EXPECT_EQ(breaks.size(), 1u);
}

// Switching a block off resets the blocking flag and the count but keeps the skill and break
// action. Whether the break action is cast depends on bPlayBreakAction.
TEST_F(SkillEmotesTest, EndingABlock)
{
    behaviors.scripts[kBreakAction] = {0, [](BehaviorArgs&, BitStream&) { return 0; }};
    KYNSkillComponent& component = Owner(kPlayer);
    const auto block = [this](bool on, bool playBreak)
    {
        ToObject<SetBlocking>(kPlayer,
                              [&](SetBlocking& set)
                              {
                                  set.bDoBlock = on;
                                  set.bPlayBreakAction = playBreak;
                                  // Sent with the off message too, yet the count has to read 0
                                  // afterwards, so the number is not taken over when a block ends.
                                  set.iNumAttacksCanBlock = 5;
                                  set.iBlockingTypes = 255;
                                  set.iBreakAction = kBreakAction;
                                  set.iSkillID = 66;
                              });
    };
    block(true, false);
    // Forgets whatever starting the block recorded, leaving only the two endings to be judged.
    ClearRecords();
    block(false, false); // silent
    EXPECT_FALSE(component.GetBlockData().blocking);
    EXPECT_EQ(component.GetBlockData().attacksLeft, 0);
    EXPECT_EQ(component.GetBlockData().skillID, 66);
    EXPECT_EQ(component.GetBlockData().breakAction, kBreakAction);
    EXPECT_TRUE(behaviors.calls.empty());
    // The block is already off at this point, so this also shows that the break action doesn't
    // need an active block when it is asked for.
    block(false, true); // the break action, cast only as it answers 0
    EXPECT_EQ(behaviors.calls, std::vector<std::string>{"cast 900"});
}
} // namespace
