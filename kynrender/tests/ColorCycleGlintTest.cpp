/*
 * Checks two effects that depend on time and on the world around them: a colour cycle that
 * repaints item colours and a glint that sweeps up an object. EffectWorld supplies the palette
 * colours and the player's position and records colour lookups, while ScriptedRandom replaces the
 * global random source for as long as it lives. The tests step Run and PreProcess in turn and read
 * the attributes back from the tree.
 */
#include "EffectTestTree.h"
#include "EffectWorld.h"

#include "kynrender/EffectBrickColorCycle.h"
#include "kynrender/EffectRandom.h"
#include "kynrender/EffectShinyGlint.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using A = EffectAttributes;
// Nonzero, because a localPlayer of 0 stands for having no player.
constexpr KYNOBJID kPlayer = 9;

// Random numbers from a list, in turn.
struct ScriptedRandom
{
    // The list must not be empty, since its size is the divisor that makes the values repeat. The
    // lambda keeps its own copy, so the caller's list may go away.
    explicit ScriptedRandom(std::vector<uint32_t> values)
    {
        EffectRandom::SetSource(
            [values, next = size_t{0}]() mutable
            {
                const uint32_t value = values[next % values.size()];
                ++next;
                return value;
            });
    }
    // Clears the global source whoever set it, so two of these must not overlap.
    ~ScriptedRandom() { EffectRandom::SetSource(nullptr); }
};
} // namespace

class ColorCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The effect paints only geometry that already carries the item colour, so both shapes get
        // it first. White is also the colour that has to come back at the end.
        for (NiGeometry* geometry : {static_cast<NiGeometry*>(tree.top), static_cast<NiGeometry*>(tree.deep)})
            geometry->AddExtraData(new NiColorExtraData(NiColorA(1, 1, 1, 1), A::kItemColor));
        // The red channel encodes the id, so a colour tells which entry was looked up: 123 gives
        // 0.123.
        for (int32_t id : EffectBrickColorCycle::kPalette)
            world.brickColors[id] = NiColorA(static_cast<float>(id) / 1000.0f, 0.5f, 0.25f, 1.0f);
    }
    NiColorA Color() { return ColorOf(*tree.deep, A::kItemColor); }

    EffectWorld world;
    EffectTree tree;
};

TEST_F(ColorCycleTest, ThePaletteStartsAtItsSecondColourChangesEveryFiveSecondsAndWraps)
{
    {
        EffectBrickColorCycle cycle(tree.root, 32766);
        EXPECT_FLOAT_EQ(cycle.interval, 5.0f);
        EXPECT_EQ(world.brickColorQueries, std::vector<int32_t>{123});
        EXPECT_EQ(Color(), NiColorA(0.123f, 0.5f, 0.25f, 1.0f));
        std::vector<int32_t> shown;
        // 55 s at 5 s per colour make 11 changes. With the lookup at construction that is 12
        // queries, and the last one is 123 again because the palette has 11 entries.
        for (int second = 1; second <= 55; ++second)
        {
            cycle.Run(1.0f);
            cycle.PreProcess();
        }
        EXPECT_EQ(world.brickColorQueries,
                  (std::vector<int32_t>{123, 106, 24, 119, 37, 107, 23, 268, 104, 124, 21, 123}));
        EXPECT_EQ(Color(), NiColorA(0.123f, 0.5f, 0.25f, 1.0f));
    }
    EXPECT_EQ(Color(), NiColorA(1, 1, 1, 1)) << "the colour from before comes back";
}

TEST_F(ColorCycleTest, TheThreeColourCycleRunsRedGreenBlue)
{
    EffectBrickColorCycle cycle(tree.root, 32767);
    EXPECT_EQ(Color(), NiColorA(0.0f, 0.482f, 0.156f, 1.0f)) << "white first turns green";
    const std::vector<NiColorA> next = {NiColorA(0.019f, 0.0f, 1.0f, 1.0f),
                                        NiColorA(0.87f, 0.0f, 0.05f, 1.0f),
                                        NiColorA(0.0f, 0.482f, 0.156f, 1.0f)};
    for (const NiColorA& expected : next)
    {
        cycle.Run(1.0f);
        cycle.PreProcess();
        EXPECT_EQ(Color(), ColorOf(*tree.top, A::kItemColor)) << "still";
        // Four more seconds after the one above complete the 5 s interval, so the colour changes
        // in the last of them.
        for (int i = 0; i < 4; ++i)
        {
            cycle.Run(1.0f);
            cycle.PreProcess();
        }
        EXPECT_EQ(Color(), expected);
    }
}

TEST_F(ColorCycleTest, AnyOtherIdPaintsARandomOpaqueColourEveryHalfSecond)
{
    // Each channel is the number modulo 1000, divided by 1000: 1250 gives 0.25 and 2000 gives 0.
    // The source has to outlive the constructor, because the second colour is drawn during a later
    // frame.
    ScriptedRandom random({1250, 500, 999, 7, 2000, 30});
    EffectBrickColorCycle cycle(tree.root, 7);
    EXPECT_FLOAT_EQ(cycle.interval, 0.5f);
    EXPECT_EQ(Color(), NiColorA(0.25f, 0.5f, 0.999f, 1.0f));
    cycle.Run(0.25f);
    cycle.PreProcess();
    EXPECT_EQ(Color(), NiColorA(0.25f, 0.5f, 0.999f, 1.0f));
    cycle.Run(0.25f);
    cycle.PreProcess();
    EXPECT_EQ(Color(), NiColorA(0.007f, 0.0f, 0.03f, 1.0f));
    EXPECT_TRUE(world.brickColorQueries.empty());
}

TEST_F(ColorCycleTest, OnlyGeometryCarryingTheColourIsPainted)
{
    NiTriShapePtr plain = MakeEffectTriangle("plain");
    tree.root->AttachChild(plain);
    // The cycle paints as soon as it is constructed, so no frame is needed to see that the plain
    // shape was left out.
    EffectBrickColorCycle cycle(tree.root, 32767);
    EXPECT_EQ(plain->GetExtraData(A::kItemColor), nullptr);
}

class ShinyGlintTest : public ::testing::Test
{
protected:
    // A glint over y 0 to 2 in 1 s with a delay of 2 s, near 10 and far 30; its first sweep starts at once.
    std::unique_ptr<EffectShinyGlint> Make()
    {
        // Only the constructor draws from this list; the source is cleared again when Make
        // returns.
        ScriptedRandom random({0});
        return std::make_unique<EffectShinyGlint>(tree.root, 1.0f, 2.0f, NiColorA(1, 1, 0, 1), 4.0f, 10.0f,
                                                  30.0f);
    }
    // The times at which sweeps start over frames of 0.25 s for the given seconds.
    std::vector<float> SweepStarts(EffectShinyGlint& glint, float seconds)
    {
        std::vector<float> starts;
        float time = 0.0f;
        // Starts below zero, so a sweep that is already running in the first frame counts as a
        // start.
        float last = -100.0f;
        for (int frame = 0; frame < static_cast<int>(seconds * 4.0f); ++frame)
        {
            glint.Run(0.25f);
            time += 0.25f;
            glint.PreProcess();
            const float height = FloatOf(*tree.top, A::kShinyGlintHeight);
            // The height is negative while no band shows, so a start is the step from negative to
            // zero or above.
            if (height >= 0.0f && last < 0.0f)
                starts.push_back(time);
            last = height;
        }
        return starts;
    }

    EffectWorld world;
    EffectTree tree{0.0f, 2.0f};
};

TEST_F(ShinyGlintTest, TheBandClimbsTheObjectAndWaitsByThePlayersDistance)
{
    // The wait is the delay divided by (far - distance) / (far - near). At 20 that is 10 / 20 =
    // 0.5, so 2 s become 4 s, and starts lie 1 + 0.25 + 4 = 5.25 s apart.
    struct Case
    {
        const char* what;
        bool player;
        float distance;
        std::vector<float> starts;
    };
    // A sweep takes 1 s, the frame after it passes the top starts the wait: 2 s within 10, 4 s at 20, no
    // sweep beyond 30 (and no band left standing).
    const Case cases[] = {
        {"within near", true, 5.0f, {0.25f, 3.5f, 6.75f}},
        {"half way to far", true, 20.0f, {0.25f, 5.5f}},
        {"beyond far", true, 31.0f, {}},
        {"without a player", false, 0.0f, {0.25f, 3.5f, 6.75f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.localPlayer = c.player ? kPlayer : 0;
        world.positions[kPlayer] = NiPoint3(c.distance, 0, 0);
        auto glint = Make();
        EXPECT_EQ(glint->GetShaderID(), 72);
        EXPECT_FLOAT_EQ(glint->speed, 2.0f);
        EXPECT_EQ(SweepStarts(*glint, 8.0f), c.starts);
        EXPECT_EQ(ColorOf(*tree.deep, A::kShinyGlintColor), NiColorA(1, 1, 0, 1));
        EXPECT_FLOAT_EQ(FloatOf(*tree.deep, A::kShinyGlintSizePower), 4.0f);
        glint->Shutdown();
        EXPECT_FLOAT_EQ(FloatOf(*tree.deep, A::kShinyGlintHeight), 0.0f);
    }
}

TEST_F(ShinyGlintTest, ItStartsAtARandomPhaseAndAsksNoDivisionByNothing)
{
    {
        // Sweep and delay make a cycle of 4 s, and this number starts the glint a quarter of the
        // way in. The block ends before the next scripted source is installed.
        ScriptedRandom random({12500});
        EffectShinyGlint glint(tree.root, 1.0f, 3.0f, NiColorA(), 1.0f, 10.0f, 30.0f);
        EXPECT_FLOAT_EQ(glint.elapsed, 4.0f * 0.25f);
    }
    // far equal to near stops the glint beyond near; no sweep time means a sweep is over at once.
    world.localPlayer = kPlayer;
    world.positions[kPlayer] = NiPoint3(15, 0, 0);
    // Stays in place to the end of the test, so each glint below starts at phase 0 and their start
    // times can be compared.
    ScriptedRandom random({0});
    EffectShinyGlint flat(tree.root, 1.0f, 1.0f, NiColorA(), 1.0f, 10.0f, 10.0f);
    EXPECT_TRUE(SweepStarts(flat, 4.0f).empty());
    // far below near: 5 beyond near 10 with far 5 gives the factor 2, so the wait is halved, as a delay of 1
    // within near.
    EffectShinyGlint reversed(tree.root, 1.0f, 2.0f, NiColorA(), 1.0f, 10.0f, 5.0f);
    // Taken before the player moves to 5, because the wait follows the player's current distance.
    const std::vector<float> reversedStarts = SweepStarts(reversed, 8.0f);
    world.positions[kPlayer] = NiPoint3(5, 0, 0);
    EffectShinyGlint halved(tree.root, 1.0f, 1.0f, NiColorA(), 1.0f, 10.0f, 30.0f);
    EXPECT_EQ(reversedStarts, SweepStarts(halved, 8.0f));
    // Guards against two empty lists counting as equal; starts 2.25 s apart give four within 8 s.
    EXPECT_GT(reversedStarts.size(), 2u);
    world.positions[kPlayer] = NiPoint3(5, 0, 0);
    EffectShinyGlint instant(tree.root, 0.0f, 1.0f, NiColorA(), 1.0f, 10.0f, 30.0f);
    SweepStarts(instant, 4.0f);
    // A finite height well below the object, so no band shows and the sweep time of 0 has not
    // spoilt the value.
    EXPECT_FLOAT_EQ(FloatOf(*tree.top, A::kShinyGlintHeight), -10.0f);
}
