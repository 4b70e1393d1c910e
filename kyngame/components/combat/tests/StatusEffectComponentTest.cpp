// The status-effect component with effects that write down every call: the bracketing of each change of
// the set, runs on their interval and count, removal hidden at once but ended a run later, death and
// shut-down.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNStatusEffect.h"
#include "kyngame/components/combat/KYNStatusEffectComponent.h"

#include "gamemessages/AddStatusEffect.h"
#include "gamemessages/Die.h"
#include "gamemessages/GetAllStatusEffects.h"
#include "gamemessages/GetStatusEffectsByID.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/RemoveStatusEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes "<call> <name>" for each call; a run answers done once its finishing run comes.
class RecordingEffect : public KYNStatusEffect
{
public:
    // Keeps a reference to the trace, which must outlive the effect because even the destructor
    // writes to it.
    RecordingEffect(std::string effectName, std::vector<std::string>& trace, int32_t repeats,
                    uint32_t interval, int32_t type, bool owned)
        : KYNStatusEffect(900, repeats, interval, type, owned), name(std::move(effectName)), mTrace(trace)
    {
    }
    ~RecordingEffect() override { mTrace.push_back("delete " + name); }

    void begin() override { mTrace.push_back("begin " + name); }
    void end(bool early) override { mTrace.push_back(std::string(early ? "end early " : "end ") + name); }
    bool apply() override
    {
        mTrace.push_back("apply " + name);
        return true;
    }
    bool unapply() override
    {
        mTrace.push_back("unapply " + name);
        return true;
    }
    bool run() override
    {
        mTrace.push_back("run " + name);
        // Counts first and compares afterwards, so finishOnRun = 2 finishes on the second run, and
        // 0 is never met because runs is at least 1 here.
        return ++runs == finishOnRun;
    }

    std::string name;
    int runs = 0;
    // 0: never finishes by itself.
    int finishOnRun = 0;

private:
    std::vector<std::string>& mTrace;
};

// Holds one object with a started status-effect component and the trace that all its effects
// share. Cases drive time themselves by calling Run with a clock in milliseconds.
class StatusEffectComponentTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kTarget = 900;

    StatusEffectComponentTest()
    {
        auto object = Make(kTarget);
        auto owned = std::make_unique<KYNStatusEffectComponent>(1);
        // A plain pointer for the cases; the object owns the component from the next line on.
        component = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(component);
        Enter(std::move(object));
    }
    ~StatusEffectComponentTest() override
    {
        // The order matters: the component still calls end on effects it does not own, so these
        // may be deleted only after the object is gone. It also has to happen here and not in the
        // base class, whose destructor runs after the trace has been destroyed.
        DeleteAllObjects();
        for (RecordingEffect* effect : unowned)
        {
            delete effect;
        }
    }

    // Owned effects go to the component; the others stay the case's.
    RecordingEffect& Add(const std::string& name, int32_t statusID, int32_t repeats = -1,
                         uint32_t interval = 0, int32_t type = 0, bool owned = true)
    {
        // An owned effect is deleted by the component, so the reference returned below is dead
        // once the trace shows its "delete" line.
        auto* effect = new RecordingEffect(name, trace, repeats, interval, type, owned);
        if (!owned)
        {
            unowned.push_back(effect);
        }
        GameMsgWrapper<AddStatusEffect> add(kTarget);
        add.msg.effect = effect;
        add.msg.statusID = statusID;
        EXPECT_TRUE(Send(add));
        return *effect;
    }

    // True means that the component holds the effect, even if it was already removed; false means
    // that it does not know it.
    bool Remove(KYNStatusEffect& effect, bool early = true)
    {
        GameMsgWrapper<RemoveStatusEffect> remove(kTarget);
        remove.msg.effect = &effect;
        remove.msg.bIsEarlyRemove = early;
        return Send(remove);
    }

    // The names the three queries see: all, those of status id 1, those of type 5.
    std::vector<std::string> Seen()
    {
        std::vector<std::string> seen;
        GameMsgWrapper<GetAllStatusEffects> all(kTarget);
        Send(all);
        for (const auto& [statusID, effect] : all.msg.results)
        {
            // The cast holds because Add puts nothing but RecordingEffect objects into the
            // component.
            seen.push_back(std::to_string(statusID) + ":" + static_cast<RecordingEffect*>(effect)->name);
        }
        GameMsgWrapper<GetStatusEffectsByID> byID(kTarget);
        byID.msg.statusID = 1;
        Send(byID);
        for (KYNStatusEffect* effect : byID.msg.results)
        {
            seen.push_back("id1 " + static_cast<RecordingEffect*>(effect)->name);
        }
        GameMsgWrapper<GetStatusEffectsByType> byType(kTarget);
        byType.msg.lEffectType = 5;
        Send(byType);
        for (const auto& found : byType.msg.results)
        {
            seen.push_back("type5 " + static_cast<RecordingEffect*>(found.second)->name);
        }
        return seen;
    }

    // Empties the trace while handing it over, so each check sees the calls made since the
    // previous one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(trace);
        return taken;
    }

    KYNStatusEffectComponent* component = nullptr;
    std::vector<std::string> trace;
    std::vector<RecordingEffect*> unowned;
};

TEST_F(StatusEffectComponentTest, EveryChangeTakesAllEffectsOffLastFirstAndPutsThemBackInOrder)
{
    EXPECT_TRUE(component->IsActive()) << "runs every frame from construction";
    Add("a", 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin a", "apply a"}));
    // The new effect begins before the bracket opens. Then what was there is taken off, and all
    // are applied again with b in its place.
    Add("b", 3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin b", "unapply a", "apply a", "apply b"}));
    // A lower status id goes first; within one id, the later one after the earlier.
    RecordingEffect& c = Add("c", 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin c", "unapply b", "unapply a", "apply a", "apply c",
                                                "apply b"}));
    // The whole set comes off, c included, but just a and b go back on. There is no "end c" yet,
    // as that waits for the next run.
    ASSERT_TRUE(Remove(c));
    EXPECT_EQ(Take(), (std::vector<std::string>{"unapply b", "unapply c", "unapply a", "apply a", "apply b"}))
        << "the removed effect is not put back";
    // The reference to c is still good because no run has come to delete it.
    EXPECT_TRUE(Remove(c)) << "a removed effect answers without change";
    EXPECT_TRUE(Take().empty());

    // Lives on the stack and is never handed over, so the component must refuse it by not finding
    // it.
    RecordingEffect stranger("x", trace, -1, 0, 0, false);
    EXPECT_FALSE(Remove(stranger)) << "not held";
    GameMsgWrapper<AddStatusEffect> nothing(kTarget);
    EXPECT_FALSE(Send(nothing)) << "no effect to take";
}

TEST_F(StatusEffectComponentTest, EffectsRunOnTheirIntervalUntilTheirCountIsSpent)
{
    // With an interval of 100 these two are due every 100 ms, while the finisher's interval of 0
    // makes it due at each run.
    RecordingEffect& counted = Add("three", 1, 3, 100, 5);
    RecordingEffect& endless = Add("endless", 1, -1, 100, 5);
    RecordingEffect& finisher = Add("finisher", 4, -1, 0);
    finisher.finishOnRun = 2;
    Take();

    component->Run(1000, 0.1f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"run finisher"})) << "the first run only stamps the others";
    EXPECT_EQ(counted.lastRunTime, 1000u);
    // Just 50 ms have passed since the stamp at 1000, so the two timed effects wait. The
    // finisher's second run answers done and takes it out.
    component->Run(1050, 0.05f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"run finisher", "unapply finisher", "unapply endless",
                                                "unapply three", "apply three", "apply endless"}))
        << "a finished run takes the effect out of the set at once";
    // 1100 - 1000 reaches the interval exactly, and that is enough for a run.
    component->Run(1100, 0.05f);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"end finisher", "delete finisher", "run three", "run endless"}))
        << "ended and deleted at the next run, before the others run";
    component->Run(1200, 0.1f);
    EXPECT_EQ(counted.runs, 2);
    // Two of the three runs are used up: 3 - 2 = 1.
    EXPECT_EQ(counted.repeatCount, 1);
    Take();
    // The third run spends the count. The set is rebuilt in the middle of the pass, and endless
    // still gets its run afterwards, so a removal must not make the pass skip the effects behind
    // it.
    component->Run(1300, 0.1f);
    EXPECT_EQ(counted.runs, 3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"run three", "unapply endless", "unapply three",
                                                "apply endless", "run endless"}));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"1:endless", "id1 endless", "type5 endless"}))
        << "hidden once its count is spent";
    // Deletes the effect behind counted, so that reference must not be used from here on.
    component->Run(1400, 0.1f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"end three", "delete three", "run endless"}));
    for (uint32_t now = 1500; now <= 3000; now += 100)
    {
        component->Run(now, 0.1f);
    }
    // Four runs from 1100 to 1400 and sixteen from 1500 to 3000 make 20; the call at 1000 did not
    // count.
    EXPECT_EQ(endless.runs, 20) << "a negative count never ends it";
}
TEST_F(StatusEffectComponentTest, ARemovedEffectLeavesTheQueriesAtOnceAndEndsAtTheNextRun)
{
    // Shares its status id with one effect and its type with another, so its removal has to show
    // in all three queries.
    RecordingEffect& first = Add("first", 1, -1, 0, 5);
    Add("other", 1, -1, 0, 6);
    Add("typed", 3, -1, 0, 5);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"1:first", "1:other", "3:typed", "id1 first", "id1 other",
                                                "type5 first", "type5 typed"}));
    ASSERT_TRUE(Remove(first, true));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"1:other", "3:typed", "id1 other", "type5 typed"}));
    Take();
    GameMsgWrapper<GetStatusEffectsByType> none(kTarget);
    // A type that no effect has gives an empty result.
    none.msg.lEffectType = 77;
    Send(none);
    EXPECT_TRUE(none.msg.results.empty());
    // The queries show two effects, but the set still has three: removal marks the effect, and the
    // run takes it out.
    EXPECT_EQ(component->GetEffects().size(), 3u) << "still held until the run";
    component->Run(500, 0.1f);
    const std::vector<std::string> ran = Take();
    // Checks just the start of the trace, since the other two effects have an interval of 0 and
    // run in the same call.
    ASSERT_GE(ran.size(), 2u);
    EXPECT_EQ(ran[0], "end early first");
    EXPECT_EQ(ran[1], "delete first");
    EXPECT_EQ(component->GetEffects().size(), 2u);
}

TEST_F(StatusEffectComponentTest, DeathRemovesEveryEffectUntilTheNextRunEndsThem)
{
    Add("a", 1);
    // Not owned by the component, to show that death ends it all the same.
    Add("b", 2, -1, 0, 0, false);
    Take();
    GameMsgWrapper<Die> die(kTarget);
    EXPECT_TRUE(Send(die));
    // Death takes the set off once, last first, and not once for each effect.
    EXPECT_EQ(Take(), (std::vector<std::string>{"unapply b", "unapply a"})) << "nothing is put back";
    EXPECT_TRUE(Seen().empty());
    component->Run(100, 0.1f);
    // Ended in the order of the set, a before b, unlike the order in which they were taken off.
    EXPECT_EQ(Take(), (std::vector<std::string>{"end early a", "delete a", "end early b"}))
        << "the effect the component does not own is ended, not deleted";
    EXPECT_TRUE(component->GetEffects().empty());
}

TEST_F(StatusEffectComponentTest, ShutDownEndsAndDeletesOwnedEffectsAtOnce)
{
    Add("a", 1);
    Add("b", 1, -1, 0, 0, false);
    Add("c", 2);
    Take();
    DeleteObjectMsg gone;
    gone.objectID = kTarget;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &gone, KYN_MSG_SITE);
    // There is no later run to wait for, so everything happens within the deletion. All effects
    // come off first; then each is ended, and deleted if owned, from last to first. Effect b is
    // ended but left for the fixture to delete.
    EXPECT_EQ(Take(), (std::vector<std::string>{"unapply c", "unapply b", "unapply a", "end early c",
                                                "delete c", "end early b", "end early a", "delete a"}));
}
} // namespace
