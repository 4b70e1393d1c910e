/*
 * Checks the skill world that a scenario text sets up, by sending it messages and reading back
 * what it answers or records. The fixture places five objects, and the tests file status effects
 * on them, pause and sync a skill, query their properties and cast real skills over them. Status
 * effects advance only when a test calls AdvanceStatusEffects, so the order and size of those
 * calls decide what runs and when. Sent messages gather in `heard` and effect events in `notes`,
 * which tests clear between steps that are counted separately.
 */
#include "kyngame/testing/SkillWorldFixture.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CheckBuildType.h"
#include "gamemessages/GetAllStatusEffects.h"
#include "gamemessages/GetAttackPriority.h"
#include "gamemessages/GetBehaviorHandle.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetBuildType.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetMotionState.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetSkillCooldown.h"
#include "gamemessages/GetStatusEffectsByID.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/IsAttackStance.h"
#include "gamemessages/RemoveStatusEffect.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehaviorFactory.h"
#include "kyngame/KYNSkill.h"
#include "kyngame/KYNSkillCaster.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// A status effect that notes its life in a shared list.
class NotingEffect : public KYNStatusEffect
{
public:
    // The 40 is the effect type that Filed later asks for through lEffectType, so the two numbers
    // must change together. The effect keeps a reference to the list, which therefore has to
    // outlive it.
    NotingEffect(std::vector<std::string>& notes, int32_t repeats, uint32_t interval)
        : KYNStatusEffect(2, repeats, interval, 40, true), mNotes(notes)
    {
    }
    // Noted apart from the end, so a test can tell an effect that was refused and destroyed
    // without ever beginning from one that ran its course.
    ~NotingEffect() override { mNotes.push_back("deleted"); }
    void begin() override { mNotes.push_back("begin"); }
    void end(bool early) override { mNotes.push_back(early ? "end early" : "end"); }
    // Returning false does not stop the repeats: an effect filed with 2 repeats still notes "run"
    // twice before its "end".
    bool run() override
    {
        mNotes.push_back("run");
        return false;
    }

private:
    std::vector<std::string>& mNotes;
};

class SkillWorldKitTest : public SkillWorldTest
{
protected:
    // Object 3 is the one for refusals, having neither a status-effect nor a skill component.
    // Values left out of a line matter too: object 4 names no priority, and the query test relies
    // on the default answer.
    SkillWorldKitTest()
    {
        Place(R"(
            1 faction 3
            2 pos 1 2 3 template 4712 equip special_l=20,special_r=21
            3 no_status_effects no_skills
            4 velocity 0 1 0 rotation 0.5 0.5 0.5 0.5 height 2.5 radius 0.5 stance motion 9
            5 priority 3 buildtype 2 cooldown 12=1.5,13=0
        )");
        // Anything logged while placing the world is dropped, so that a test counting log lines
        // sees just those it caused.
        LogCapture::Get().Clear();
    }

    template <typename Query> Query& Ask(Query& query, KYNOBJID objectID)
    {
        GameMsgWrapper<Query> wrapper(objectID);
        Send(wrapper);
        query.results = wrapper.msg.results;
        return query;
    }

    // Asks by id, by type and for the whole list, and requires equal counts from the three. This
    // holds only while the object carries no effect under another id, since the query for the
    // whole list would count that one as well.
    size_t Filed(KYNOBJID objectID, int32_t statusID)
    {
        GameMsgWrapper<GetStatusEffectsByID> byID(objectID);
        byID.msg.statusID = statusID;
        Send(byID);
        GameMsgWrapper<GetStatusEffectsByType> byType(objectID);
        byType.msg.lEffectType = 40;
        Send(byType);
        GameMsgWrapper<GetAllStatusEffects> all(objectID);
        Send(all);
        EXPECT_EQ(byType.msg.results.size(), byID.msg.results.size());
        EXPECT_EQ(all.msg.results.size(), byID.msg.results.size());
        return byID.msg.results.size();
    }

    // Destroyed before the members of the base class, among them the components that hold filed
    // effects. An effect still filed at teardown would write "deleted" into a list that is gone,
    // so a test has to see its effects deleted before it finishes.
    std::vector<std::string> notes;
};

TEST_F(SkillWorldKitTest, AnEffectNoComponentTakesIsDeletedAtOnce)
{
    // Object 3 exists but has no component to take the effect. The unique_ptr passes ownership
    // along, so the refusal destroys the effect, and the list shows "deleted" without a "begin"
    // before it.
    EXPECT_FALSE(FileStatusEffect(3, std::make_unique<NotingEffect>(notes, 1, 10), 77));
    EXPECT_FALSE(FileStatusEffect(99, std::make_unique<NotingEffect>(notes, 1, 10), 77)); // no such object
    EXPECT_EQ(notes, (std::vector<std::string>{"deleted", "deleted"}));
    size_t refusals = 0;
    for (const auto& line : LogCapture::Get().lines)
    {
        // rfind with position 0 matches at the start of the line alone, so this is a prefix test.
        // The object id after the prefix is left out of the comparison, which lets the lines for 3
        // and 99 both count.
        refusals +=
            line.second.rfind(u"Status effect 77 found no status-effect component on ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(refusals, 2u);
    // Object 2 does have the component, so here it is the null effect that is refused.
    EXPECT_FALSE(FileStatusEffect(2, nullptr, 77));

    notes.clear();
    heard.clear();
    // The raw pointer is kept because ownership moves away in the next statement, while Remove
    // needs to name the effect later. It is valid until the effect notes "deleted".
    auto* taken = new NotingEffect(notes, 2, 10);
    EXPECT_TRUE(FileStatusEffect(2, std::unique_ptr<KYNStatusEffect>(taken), 77));
    EXPECT_EQ(notes, std::vector<std::string>{"begin"});
    EXPECT_EQ(HeardOf("AddStatusEffect").size(), 1u);
    EXPECT_TRUE(Unmarked().empty());
    EXPECT_EQ(Filed(2, 77), 1u);
    // Ended while the notes it writes to are still there.
    statusEffects[2]->runner.Remove(taken, true);
    // One unit is enough although the interval is 10: a removed effect is ended and deleted on the
    // next advance, not on its next run.
    AdvanceStatusEffects(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"begin", "end early", "deleted"}));
}

TEST_F(SkillWorldKitTest, TheStatusEffectComponentRunsOnItsClockAndEndsWhatIsRemoved)
{
    auto* counted = new NotingEffect(notes, 2, 10);
    ASSERT_TRUE(FileStatusEffect(2, std::unique_ptr<KYNStatusEffect>(counted), 5));
    // The first advance after filing just sets the starting time, so its 100 units bring no run.
    // Counting starts from there: 9 is short of the interval of 10, and 1 more completes it.
    AdvanceStatusEffects(100); // stamped
    AdvanceStatusEffects(9);
    AdvanceStatusEffects(1);  // run 1 of 2
    AdvanceStatusEffects(10); // run 2 of 2: ended
    EXPECT_EQ(Filed(2, 5), 0u);
    // A further whole interval passes to show that no third run follows. The list stays at two
    // runs, one end and one deletion.
    AdvanceStatusEffects(10);
    EXPECT_EQ(notes, (std::vector<std::string>{"begin", "run", "run", "end", "deleted"}));

    notes.clear();
    // Removed before the clock advances at all, so no "run" appears in its notes.
    auto* removed = new NotingEffect(notes, -1, 10);
    ASSERT_TRUE(FileStatusEffect(2, std::unique_ptr<KYNStatusEffect>(removed), 6));
    EXPECT_EQ(Filed(2, 6), 1u);
    GameMsgWrapper<RemoveStatusEffect> remove(2);
    remove.msg.effect = removed;
    EXPECT_TRUE(Send(remove));
    EXPECT_EQ(Filed(2, 6), 0u); // hidden at once
    // The pointer is still good for a second request, because the removed effect is hidden from
    // queries but not deleted until the next advance. The first removal decides how it ends, so
    // the note reads "end early" despite the false given here.
    remove.msg.bIsEarlyRemove = false;
    EXPECT_TRUE(Send(remove)); // already ended: keeps its early mark
    AdvanceStatusEffects(10);
    EXPECT_EQ(notes, (std::vector<std::string>{"begin", "end early", "deleted"}));
    EXPECT_EQ(statusEffects[2]->runner.Count(), 0u);
}

TEST_F(SkillWorldKitTest, TheSkillSideHandsOutHandlesAndKeepsWhatWaits)
{
    // The handles of one object count up from 1.
    for (const uint32_t expected : {1u, 2u})
    {
        GameMsgWrapper<GetBehaviorHandle> handle(1);
        EXPECT_TRUE(Send(handle));
        EXPECT_EQ(handle.msg.uiBehaviorHandle, expected);
    }
    BehaviorArgs args;
    args.casterID = 1;
    args.targetID = 2;
    args.skillHandle = 8;
    args.isCaster = true;
    const int32_t action = 1501;
    const uint32_t behaviorHandle = 2;
    // The fourth argument of 0 is recorded as a wait of 20000 milliseconds, and the 18 comes back
    // as the template id. The entry is filed with the skill component of args.casterID, here
    // object 1.
    EXPECT_TRUE(PauseSkill(&action, &args, &behaviorHandle, 0, 18));
    ASSERT_EQ(skills[1]->outstanding.size(), 1u);
    const FakeSkillComponent::Outstanding& waiting = skills[1]->outstanding[0];
    EXPECT_EQ(waiting.action, 1501);
    EXPECT_EQ(waiting.args.targetID, 2u);
    EXPECT_EQ(waiting.behaviorHandle, 2u);
    EXPECT_EQ(waiting.waitTimeMS, 20000u);
    EXPECT_EQ(waiting.templateID, 18);
    args.casterID = 3;
    EXPECT_FALSE(PauseSkill(&action, &args, &behaviorHandle, 0, 18)); // no skill component

    // Object 3 served for the refusal, so the caster is set back before the sync.
    args.casterID = 1;
    BitStream later;
    later.Write(uint16_t{0x1234});
    BehaviorSyncSkill(&args, &later, &behaviorHandle);
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0].skillHandle, 8u);
    EXPECT_EQ(syncs[0].behaviorHandle, 2u);
    // The 16 bits written above arrive as two whole bytes.
    EXPECT_EQ(syncs[0].stream.size(), 2u);
}

TEST_F(SkillWorldKitTest, AScenarioLineAnswersTheQueriesAndRefusesWhatItCannotRead)
{
    GameMsgWrapper<GetPosition> position(2);
    Send(position);
    EXPECT_EQ(position.msg.pos, NiPoint3(1.0f, 2.0f, 3.0f));
    GameMsgWrapper<GetZIM> zim(2);
    Send(zim);
    EXPECT_EQ(zim.msg.objtemplate, 4712);
    GameMsgWrapper<GetEquippedItems> equipped(2);
    Send(equipped);
    EXPECT_EQ(equipped.msg.equippedList[u"special_r"].id, 21u);
    GameMsgWrapper<GetFaction> faction(1);
    Send(faction);
    EXPECT_EQ(faction.msg.faction, 3);

    GameMsgWrapper<GetLinearVelocity> velocity(4);
    Send(velocity);
    EXPECT_EQ(velocity.msg.linVelocity, NiPoint3(0.0f, 1.0f, 0.0f));
    GameMsgWrapper<GetRotation> rotation(4);
    Send(rotation);
    EXPECT_FLOAT_EQ(rotation.msg.w, 0.5f);
    EXPECT_FLOAT_EQ(rotation.msg.z, 0.5f);
    GameMsgWrapper<GetBoundingInfo> bounds(4);
    // Object 4 has a radius of 0.5, so the 0 read back below shows that the answer leaves out what
    // was not requested.
    bounds.msg.bGetRadius = false;
    Send(bounds);
    EXPECT_FLOAT_EQ(bounds.msg.height, 2.5f);
    EXPECT_FLOAT_EQ(bounds.msg.radius, 0.0f); // not asked
    GameMsgWrapper<IsAttackStance> stance(4);
    Send(stance);
    EXPECT_TRUE(stance.msg.isattack);
    GameMsgWrapper<GetMotionState> motion(4);
    Send(motion);
    EXPECT_EQ(motion.msg.state, 9);
    // Object 4 gives no priority and answers 1, while object 5 answers the 3 from its line.
    for (const auto& [object, expected] : {std::pair<KYNOBJID, int32_t>{4, 1}, {5, 3}})
    {
        GameMsgWrapper<GetAttackPriority> priority(object);
        Send(priority);
        EXPECT_EQ(priority.msg.iPriority, expected) << object;
    }
    // Skill 13 is listed with 0 and skill 14 is not listed, and both read as no cooldown.
    for (const auto& [skillID, seconds] : {std::pair{12, 1.5f}, {13, 0.0f}, {14, 0.0f}})
    {
        GameMsgWrapper<GetSkillCooldown> cooldown(5);
        cooldown.msg.inSkillID = skillID;
        Send(cooldown);
        EXPECT_FLOAT_EQ(cooldown.msg.outCooldown, seconds) << skillID;
    }
    GameMsgWrapper<GetBuildType> buildType(5);
    Send(buildType);
    EXPECT_EQ(buildType.msg.buildType, 2);
    // The answer lies in whether the message is taken, not in a field: object 5 has build type 2,
    // so asking for 3 goes unhandled and Send returns false.
    for (const auto& [asked, taken] : {std::pair{2, true}, {3, false}})
    {
        GameMsgWrapper<CheckBuildType> check(5);
        check.msg.buildType = asked;
        EXPECT_EQ(Send(check), taken) << asked;
    }

    // Parse reports a bad line as a test failure. The macro catches that failure and demands the
    // given text in it, so a refusal passes here. The lines lack a third coordinate, a "=seconds",
    // a "/maximum" and a known word, in that order.
    EXPECT_NONFATAL_FAILURE(SkillScenario::Parse("5 pos 1 2"), "cannot read \"pos\"");
    EXPECT_NONFATAL_FAILURE(SkillScenario::Parse("5 cooldown 12"), "cannot read \"cooldown\"");
    EXPECT_NONFATAL_FAILURE(SkillScenario::Parse("5 health 3"), "cannot read \"health\"");
    EXPECT_NONFATAL_FAILURE(SkillScenario::Parse("5 brave"), "cannot read \"brave\"");
    // A "#" starts a comment both on a line of its own and behind the words of an object.
    EXPECT_EQ(SkillScenario::Parse("# nothing\n6 dead # but here\n").at(6).dead, true);
}

// Reports 100 imagination for whatever object is asked and ignores spending and failures, so
// neither gets in the way of the casts below.
class NoCost : public KYNSkillCaster
{
public:
    int32_t GetImagination(uint64_t) override { return 100; }
    void ModifyImagination(uint64_t, int32_t, uint32_t) override {}
    void SkillFailure(uint64_t, int32_t) override {}
};

// Both skills must yield the same three numbers, which shows that the arc is found through the
// delay's action as well as at the root. The first, 1.5707964, is a quarter turn in radians.
TEST_F(SkillWorldKitTest, ASkillTakesTheTacticalArcOfItsTacArcRow)
{
    NoCost caster;
    for (const int32_t skillID : {2, 3}) // the row itself, and an AttackDelay whose action it is
    {
        KYNSkill skill(skillID, GameDataReader(), GetKYNBehaviorFactory(), caster);
        ASSERT_TRUE(skill.LoadDataFromTemplate());
        const KYNSkill::TacArc& arc = skill.GetTacArc();
        EXPECT_FLOAT_EQ(arc[0], 1.5707964f) << skillID;
        EXPECT_FLOAT_EQ(arc[1], 1.0f) << skillID;
        EXPECT_FLOAT_EQ(arc[2], 8.0f) << skillID;
    }
}

TEST_F(SkillWorldKitTest, ASkillOverARealTreeCastsAndUncastsIt)
{
    NoCost caster;
    KYNSkill skill(4, GameDataReader(), GetKYNBehaviorFactory(), caster);
    ASSERT_TRUE(skill.LoadDataFromTemplate());
    BehaviorArgs args;
    args.casterID = 1;
    args.targetID = 2;
    BitStream stream;
    EXPECT_EQ(skill.Cast(args, stream, 0), 1);
    const std::vector<std::string> stuns = HeardOf("SetStunned");
    ASSERT_EQ(stuns.size(), 2u); // cast type 0 uncasts at once
    EXPECT_NE(stuns[0].find("StateChangeType=PUSH"), std::string::npos);
    EXPECT_NE(stuns[1].find("StateChangeType=POP"), std::string::npos);

    // HeardOf counts what has gathered since the last clear, so without this the two messages of
    // the first cast would be counted again.
    heard.clear();
    EXPECT_EQ(skill.Cast(args, stream, 1), 1);
    EXPECT_EQ(HeardOf("SetStunned").size(), 1u); // cast type 1 keeps it
    // No arc came from this skill's tree, and the three values read as zero.
    EXPECT_EQ(skill.GetTacArc(), (KYNSkill::TacArc{0.0f, 0.0f, 0.0f}));
}

} // namespace
