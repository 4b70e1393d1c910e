/*
 * Casts the skunk stink behaviours on a small world of clean, stinking, immune and imitating
 * objects and compares the messages sent with exact expected text. The conditions are active
 * skills 33, 34 and 35 on the target, so a cast is judged by the ToggleActiveSkill messages it
 * sends and by the state it leaves. Casts change that state, so the table tests place the world
 * anew for every case, while the others rely on an earlier uncast having undone its work. The
 * fixture's args and stream are shared by all casts of a test, so a flag set once stays set.
 */
#include "DeferredSkillWorld.h"

#include "kyngame/RemoveSkunkStinkBehavior.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The numbers after "active" are those the behaviours toggle: 33 for the stink, 34 for immunity
// and 35 for the imitation. Several tests count on object 5 not being a character, so its template
// must stay its only mark.
const char* const kWorld = R"(
    1 pos 0 0 0 character             # the caster
    2 character                       # clean
    3 character active 34             # immune
    4 character active 33             # stinking
    5 template 2628                   # no character, but takes the stink
    6 template 4711                   # neither
    7 character active 35             # imitating already
)";

class StinkTest : public DeferredSkillWorld
{
protected:
    // Each row gives the behaviour id, then the template, effect id, effect handle and parameters.
    // Stink comes twice: 3301 with an effect and a run speed, and 3302 with 0 for both, to show
    // what is then left out.
    StinkTest()
    {
        UseTrees({
            {3301, {33, 40, u"stink", {{u"run_speed", 200.9f}}}},
            {3302, {33, 0, u"stink", {{u"run_speed", 0.0f}}}},
            {3701, {37, 0, u"wash", {}}},
            {3201, {32, 0, u"squirt", {}}},
            {3401, {34, 41, u"shield", {}}},
            {3501, {35, 42, u"copy", {}}},
        });
        Place(kWorld);
        args.casterID = 1;
        args.originatorID = 1;
        args.isCaster = true;
    }

    // Sets nothing but the target, so the other args carry over from the previous run.
    Outcome Run(int32_t behaviorID, int32_t templateID, KYNOBJID target)
    {
        args.targetID = target;
        return CastAndUncast(behaviorID, templateID, args, stream);
    }

    // Builds the text exactly as Sent() shows the message, down to the two spaces before the
    // brace. The handle is that of the behaviour doing the stopping.
    static std::string Stop(KYNOBJID target, const std::string& handle)
    {
        return std::to_string(target) + " StopFXEffect{ name=" + handle + ";  }";
    }
    static std::string Toggle(KYNOBJID target, int32_t skill, bool on)
    {
        return std::to_string(target) + " ToggleActiveSkill{ bOn=" + (on ? "true" : "false") +
               "; iSkillID=" + std::to_string(skill) + ";  }";
    }
    // The speed is a whole number because the message carries it so: the 200.9 of tree 3301 is
    // sent as 200, cut off rather than rounded.
    static std::string RunSpeed(KYNOBJID target, int32_t speed)
    {
        return std::to_string(target) + " SetSkillRunSpeed{ Caster=0; Modifier=" + std::to_string(speed) +
               ";  }";
    }

    BehaviorArgs args;
    BitStream stream;
};

// Uncasting a character's stink stops the effect and restores run speed 500 even for 3302, which
// neither played an effect nor slowed it. The object of template 2628 gets no undoing at all.
TEST_F(StinkTest, StinkTakesOnlyTargetsThatQualifyAndWashesOnlyCharactersAtTheEnd)
{
    const std::vector<std::string> applied = {
        Toggle(2, 33, true),
        "2 PlayFXEffect{ effectID=40; effectType=onhit; name=stink; priority=1.08; secondary=0;  }",
        RunSpeed(2, 200)};
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        int32_t result;
        std::vector<std::string> cast, uncast;
    } cases[] = {
        {"a clean character",
         3301,
         2,
         1,
         applied,
         {Toggle(2, 33, false), Stop(2, "stink"), RunSpeed(2, 500)}},
        {"an immune character", 3301, 3, 0, {}, {}},
        {"a stinking character", 3301, 4, 0, {}, {}},
        {"template 2628: applied, never washed by the cast", 3302, 5, 1, {Toggle(5, 33, true)}, {}},
        {"neither character nor template", 3301, 6, 0, {}, {}},
        {"run speed 0: not slowed, still restored",
         3302,
         2,
         1,
         {Toggle(2, 33, true)},
         {Toggle(2, 33, false), Stop(2, "stink"), RunSpeed(2, 500)}},
    };
    for (const auto& c : cases)
    {
        // A case can leave its mark, as object 5 keeps skill 33 after its cast, so the next one
        // must not inherit the world.
        Replace(kWorld);
        const Outcome outcome = Run(c.behaviorID, 33, c.target);
        EXPECT_EQ(outcome.result, c.result) << c.label;
        EXPECT_EQ(outcome.cast, c.cast) << c.label;
        EXPECT_EQ(outcome.uncast, c.uncast) << c.label;
        EXPECT_TRUE(Unmarked().empty()) << c.label;
    }
    // The special object stinks on after the cast.
    Replace(kWorld);
    Run(3302, 33, 5);
    EXPECT_EQ(probes[5]->probe.activeSkills.count(33), 1u);
}

// Washing stops the effect under the handle of the behaviour that washes, "wash" or "squirt", not
// under the "stink" of the trees that apply it. Removing from a clean target fails, while destink
// still squirts it, succeeds and reports bHadSkunkStink=false.
TEST_F(StinkTest, RemovingAndDeStinkStopTheirOwnEffectAndSquirtWhatTheyHit)
{
    const std::vector<std::string> washed = {Toggle(4, 33, false), Stop(4, "squirt"), RunSpeed(4, 500)};
    const struct
    {
        const char* label;
        int32_t behaviorID, templateID;
        KYNOBJID target;
        int32_t result;
        std::vector<std::string> cast;
    } cases[] = {
        {"remove from a clean target", 3701, 37, 2, 0, {}},
        {"remove from a stinking one",
         3701,
         37,
         4,
         1,
         {Toggle(4, 33, false), Stop(4, "wash"), RunSpeed(4, 500)}},
        {"destink at itself", 3201, 32, 1, 0, {}},
        {"destink at nothing", 3201, 32, 0, 0, {}},
        {"destink a stinking target",
         3201,
         32,
         4,
         1,
         {washed[0], washed[1], washed[2], "4 SquirtWithWatergun{ bHadSkunkStink=true; shooterID=1;  }"}},
        {"destink a clean target",
         3201,
         32,
         2,
         1,
         {"2 SquirtWithWatergun{ bHadSkunkStink=false; shooterID=1;  }"}},
    };
    for (const auto& c : cases)
    {
        Replace(kWorld);
        const Outcome outcome = Run(c.behaviorID, c.templateID, c.target);
        EXPECT_EQ(outcome.result, c.result) << c.label;
        EXPECT_EQ(outcome.cast, c.cast) << c.label;
        EXPECT_TRUE(outcome.uncast.empty()) << c.label;
        // Target 0 stands for no target, so there is no probe to look into.
        if (c.target != 0)
        {
            EXPECT_EQ(probes[c.target]->probe.activeSkills.count(33), 0u) << c.label;
        }
    }
}

// Immunity on a stinking character first takes the stink away and then sets 34. Uncasting ends the
// immunity alone and does not bring the stink back.
TEST_F(StinkTest, StinkImmunityWashesFirstAndHoldsOnce)
{
    const Outcome first = Run(3401, 34, 4);
    EXPECT_EQ(first.result, 1);
    EXPECT_EQ(first.cast,
              (std::vector<std::string>{
                  Toggle(4, 33, false), Stop(4, "shield"), RunSpeed(4, 500), Toggle(4, 34, true),
                  "4 PlayFXEffect{ effectID=41; effectType=immune; name=; priority=1.07; secondary=0;  }"}));
    EXPECT_EQ(first.uncast, (std::vector<std::string>{Toggle(4, 34, false), Stop(4, "shield")}));

    // Immune already: nothing; and no character at all: nothing.
    EXPECT_EQ(Run(3401, 34, 3).result, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Run(3401, 34, 5).result, 0);

    // Twice on the same clean character: the second refuses, and only the first undoes.
    const std::unique_ptr<KYNBehavior> once = MakeBehavior(3401, 34);
    const std::unique_ptr<KYNBehavior> twice = MakeBehavior(3401, 34);
    args.targetID = 2;
    EXPECT_EQ(once->cast(&args, &stream), 1);
    EXPECT_EQ(twice->cast(&args, &stream), 0);
    heard.clear();
    // The refused one is uncast while the target is still immune through the other. Its silence
    // shows that it goes by its own cast and not by the target's condition, so it cannot end an
    // immunity it did not give.
    twice->uncast(&args);
    EXPECT_TRUE(Sent().empty());
    once->uncast(&args);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Toggle(2, 34, false), Stop(2, "shield")}));
}

// Object 7 is refused for having 35 already and object 5 for not being a character.
TEST_F(StinkTest, ImitationStinkPutsItsConditionOnACharacterOnce)
{
    const Outcome imitated = Run(3501, 35, 2);
    EXPECT_EQ(imitated.result, 1);
    EXPECT_EQ(imitated.cast,
              (std::vector<std::string>{
                  Toggle(2, 35, true),
                  "2 PlayFXEffect{ effectID=42; effectType=imitate; name=; priority=1.07; secondary=0;  }"}));
    EXPECT_EQ(imitated.uncast, (std::vector<std::string>{Toggle(2, 35, false), Stop(2, "copy")}));
    EXPECT_EQ(Run(3501, 35, 7).result, 0);
    EXPECT_EQ(Run(3501, 35, 5).result, 0);
    // With this flag the cast still reports success but sends nothing. Object 2 qualifies again
    // because the first run's uncast switched 35 off.
    args.serializeOnly = true;
    EXPECT_EQ(Run(3501, 35, 2).result, 1);
    EXPECT_TRUE(Sent().empty());
}

} // namespace
