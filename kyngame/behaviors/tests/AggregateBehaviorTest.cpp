/*
 * Casts composite behaviours (one that casts all its children, one that chooses by a test, one
 * that chooses by the caster's movement state) and checks the result, the bits written and the
 * messages sent. Decide plays the client that makes the choice and writes the stream. ReplayStream
 * plays one that reads the choice from given bits, and ExpectBothRolesAgree compares the two
 * roles. The tests change the caster's probe between casts, so each cast depends on the state set
 * just before it.
 */
#include "SkillStreamWorld.h"

#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const char* const kWorld = R"(
    1 pos 0 0 0 imagination 5/10 motion 2 enemies 3   # the caster, jumping
    2 pos 0 0 3
    3 pos 0 0 9
)";

class AggregateTest : public SkillStreamWorld
{
protected:
    AggregateTest() { Place(kWorld); }
    // Turns debugging off even when a test ends before its own call to do so.
    ~AggregateTest() override { SetSkillDebugging(false); }
};

TEST_F(AggregateTest, AndCastsEveryBehaviorParameterInTheOrderOfTheWideNames)
{
    LogCapture::Get().Clear();
    // Debugging is on for this one cast only, so the captured lines hold no other behaviour's
    // casting.
    SetSkillDebugging(true);
    const Role decided = Decide(301, 1, 2);
    SetSkillDebugging(false);
    std::vector<std::u16string> casting;
    for (const auto& [level, text] : LogCapture::Get().lines)
    {
        // Keeps the text from the phrase to the end of the line, so whatever the log puts before
        // it does not matter; lines without it are skipped.
        const size_t at = text.find(u"AndBehavior Casting ");
        if (at != std::u16string::npos)
        {
            casting.push_back(text.substr(at));
        }
    }
    // "behavior 10" < "behavior 2" < "behavior10" < "behaviorX"; "Behavior 3" and "a behavior" are no
    // children.
    EXPECT_EQ(casting, (std::vector<std::u16string>{u"AndBehavior Casting 801 ", u"AndBehavior Casting 802 ",
                                                    u"AndBehavior Casting 803 ", u"AndBehavior Casting 601 ",
                                                    u"AndBehavior Casting 102 "}));
    EXPECT_EQ(decided.result, 3); // 802 plays no effect, 601 casts it for the jumping caster
    // 601 writes the jumping state 2 in 32 bits, then 102 writes a 16-bit block length of 0,
    // because object 2 is not destroyable.
    EXPECT_EQ(decided.bits, U32(2) + U16(0));
    ExpectBothRolesAgree(kWorld, 301, 1, 2, "and");

    const Role none = Decide(302, 1, 2);
    EXPECT_EQ(none.result, 0);
    EXPECT_TRUE(none.sent.empty());
}

TEST_F(AggregateTest, SwitchWritesItsDecisionOnlyForTheCastersOwnState)
{
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        int32_t result;
        std::string bits;
    } cases[] = {
        {"distance 0 still tests: the target is not within it", 2901, 2, 1, "0"},
        {"no applicable test", 2902, 2, 0, ""},
        {"imagination exactly the parameter", 2903, 2, 0, "1" + U32(2)},
        {"an enemy of the originator: nothing written", 2904, 3, 1, ""},
        {"no enemy", 2904, 2, 1, ""},
        {"within the distance", 2905, 2, 0, "1" + U32(2)},
        {"outside it, with no false action", 2905, 3, 0, "0"},
    };
    for (const auto& c : cases)
    {
        const Role decided = Decide(c.behaviorID, 1, c.target);
        EXPECT_EQ(decided.result, c.result) << c.label;
        std::string expected = c.bits;
        // The stream ends on a whole byte: "1" and a 32-bit state are 33 bits, so 7 zeros follow.
        // The outer % 8 keeps an empty stream empty instead of adding 8.
        expected.append((8 - expected.size() % 8) % 8, '0');
        EXPECT_EQ(decided.bits, expected) << c.label;
        ExpectBothRolesAgree(kWorld, c.behaviorID, 1, c.target, c.label);
    }
    // The cases above made area queries too; only the next cast may be counted.
    areaQueries.clear();
    Decide(2905, 1, 2);
    ASSERT_EQ(areaQueries.size(), 1u);
    EXPECT_EQ(areaQueries[0].areaKind, 1); // a sphere
    EXPECT_FLOAT_EQ(areaQueries[0].radius, 4.0f);

    // Chosen by the replayed bit alone: a client whose caster is short of imagination casts the true action.
    probes[1]->entity.imagination = 0;
    // State 3 differs from the caster's live state 2, for which 601 would cast 802 and return 0.
    // The result 1 therefore shows that the state is taken from the stream as well.
    const std::unique_ptr<BitStream> stream = StreamOfBits("1" + U32(3));
    const Role replayed = ReplayStream(2903, 1, 2, *stream);
    EXPECT_EQ(replayed.result,
              1); // the movement switch read "in the air", which 601 leaves to its ground 801
}

TEST_F(AggregateTest, MovementSwitchWritesTheStateAndCastsItsAction)
{
    const struct
    {
        const char* label;
        int32_t motion;
        bool serializeOnly;
        uint32_t state;
        std::string effect;
    } cases[] = {
        {"state 7 is the ground", 7, false, 7, "801"},
        {"no state counts as the ground", 0, false, 1, "801"},
        {"jumping", 2, false, 2, "802"},
        {"jet pack", 6, false, 6, "803"},
        {"only the stream", 6, true, 6, ""},
    };
    for (const auto& c : cases)
    {
        probes[1]->probe.motionState = c.motion;
        const Role decided = Decide(601, 1, 2, c.serializeOnly);
        EXPECT_EQ(decided.bits, U32(c.state)) << c.label;
        const std::vector<std::string> plays = HeardOf("PlayFXEffect");
        // 802 plays no effect and so yields 0, like the cast that only writes its stream.
        EXPECT_EQ(decided.result, c.effect == "801" || c.effect == "803" ? 1 : 0) << c.label;
        EXPECT_EQ(plays.empty(), c.effect != "801" && c.effect != "803") << c.label;
    }

    LogCapture::Get().Clear();
    EXPECT_EQ(Decide(602, 1, 2).result, 0);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Required behavior parameter ground_action not provided", 2));
    const std::unique_ptr<BitStream> empty = StreamOfBits("");
    // State 0 counts as the ground, so 801 is cast and gives the 1.
    EXPECT_EQ(ReplayStream(601, 1, 2, *empty).result, 1); // reads zeros: the ground action
}

} // namespace
