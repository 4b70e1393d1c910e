/*
 * Checks how the animation cache picks a row at random for a group and type, using the kit's seed
 * and rows. A pick depends on the draws before it, so the order of requests matters. The first
 * request for a group reads it and remembers the result, even an empty one, until all game data is
 * reloaded.
 */
#include "SkinnedWorld.h"

#include "kyngame/components/rendering/AnimationCache.h"

#include <map>

namespace
{
class AnimationCacheTest : public SkinnedWorld
{
protected:
    const AnimationEntry& Get(const std::u16string& type, const std::u16string& exclude = u"",
                              int32_t group = 2)
    {
        return AnimationCache::Get().GetAnimation(group, type, exclude, &table);
    }
    // How often each row was picked in that many draws.
    std::map<std::u16string, int> Draws(const std::u16string& type, const std::u16string& exclude, int count)
    {
        std::map<std::u16string, int> picked;
        for (int i = 0; i < count; ++i)
        {
            ++picked[Get(type, exclude).animationName];
        }
        return picked;
    }
};

TEST_F(AnimationCacheTest, RowsAreReadOncePerGroupWithTheirChancesNormalisedPerType)
{
    std::vector<std::u16string> types;
    AnimationCache::Get().GetAnimationTypes(2, types);
    EXPECT_TRUE(types.empty()) << "a group is not read before its first request";

    struct Case
    {
        const char* what;
        std::u16string type;
        std::u16string exclude;
        std::u16string name;
        float chance;
        int16_t minLoops;
        int16_t maxLoops;
        std::u16string face;
        float faceDelay;
    };
    // The kit's seed draws 0.81 first: the first request of the group ("three") is not excluded from.
    const Case cases[] = {
        {"the first request of a group excludes nothing", u"three", u"c", u"c", 0.5f, 0, 0, u"", 0.0f},
        {"a single row excluded is still the answer", u"one", u"only", u"only", 1.0f, 0, 0, u"", 0.0f},
        {"1 and 1 become halves, the other row of an excluded one", u"pair", u"left", u"right", 0.5f, 0, 0,
         u"frown", 0.0f},
        {"a face animation with its delay; loops cut to 16 bits", u"pair", u"right", u"left", 0.5f, 4464, 2,
         u"grin", 0.25f},
        {"chances of 0 stay 0 and the last row answers", u"none", u"", u"zero2", 0.0f, 0, 0, u"", 0.0f},
    };
    // The order is fixed: the first case makes the request that reads group 2, and the later ones
    // rely on the group being read, since only then is the exclusion applied.
    for (const Case& c : cases)
    {
        const AnimationEntry& entry = Get(c.type, c.exclude);
        EXPECT_EQ(entry.animationName, c.name) << c.what;
        EXPECT_FLOAT_EQ(entry.chance, c.chance) << c.what;
        // For the 16-bit cut, a value such as 70000 would leave 70000 - 65536 = 4464.
        EXPECT_EQ(entry.minLoops, c.minLoops) << c.what;
        EXPECT_EQ(entry.maxLoops, c.maxLoops) << c.what;
        EXPECT_EQ(entry.faceAnimation, c.face) << c.what;
        EXPECT_FLOAT_EQ(entry.faceDelay, c.faceDelay) << c.what;
        // Each comparison counts as 0 or 1, so one term drops out: pair expects a length of 1.5
        // and the other types 1.0.
        EXPECT_FLOAT_EQ(entry.length, 1.5f * (c.type == u"pair") + 1.0f * (c.type != u"pair")) << c.what;
    }

    // An unknown type and an unknown group give the one empty entry; the empty group is remembered.
    EXPECT_EQ(&Get(u"missing"), &AnimationCache::EmptyEntry());
    EXPECT_EQ(&Get(u"idle", u"", 77), &AnimationCache::EmptyEntry());
    types.clear();
    AnimationCache::Get().GetAnimationTypes(77, types);
    EXPECT_TRUE(types.empty());
    types.clear();
    AnimationCache::Get().GetAnimationTypes(2, types);
    EXPECT_EQ(types, (std::vector<std::u16string>{u"none", u"one", u"pair", u"three"}));
}

TEST_F(AnimationCacheTest, AnExcludedRowsShareGoesToTheNextCandidate)
{
    // Uses up the group's first request, which excludes nothing; otherwise the first of the 400
    // draws could return c.
    Get(u"three");
    // Chances 0.25, 0.25, 0.5: without the last row its half goes to the row before it.
    const std::map<std::u16string, int> withoutC = Draws(u"three", u"c", 400);
    EXPECT_EQ(withoutC.count(u"c"), 0u);
    // The share of a is 0.25 and that of b is 0.25 + 0.5 = 0.75, about 100 to 300 in 400 draws;
    // the factor 2 leaves room for chance.
    EXPECT_GT(withoutC.at(u"b"), 2 * withoutC.at(u"a"));
    // Without the first, its quarter goes to the second.
    const std::map<std::u16string, int> withoutA = Draws(u"three", u"a", 400);
    EXPECT_EQ(withoutA.count(u"a"), 0u);
    // Now b has 0.25 + 0.25 = 0.5, level with c at about 200 draws each.
    EXPECT_GT(withoutA.at(u"b"), withoutA.at(u"c") / 2);
    EXPECT_GT(withoutA.at(u"c"), 0);
}

TEST_F(AnimationCacheTest, AReloadOfAllGameDataReadsTheRowsAgain)
{
    LoadGameData("gamedata.xml");
    EXPECT_EQ(&Get(u"one"), &AnimationCache::EmptyEntry()) << "data without the group";
    LoadGameData("skinned.xml");
    EXPECT_EQ(&Get(u"one"), &AnimationCache::EmptyEntry()) << "the group is kept until a reload";
    // The second argument decides: 7 is one template and leaves the cache alone, while -1 below
    // stands for all and empties it.
    iface.ReloadFromDataCache(0, 7);
    EXPECT_EQ(&Get(u"one"), &AnimationCache::EmptyEntry()) << "the reload of one template keeps it";

    iface.ReloadFromDataCache(0, -1);
    EXPECT_EQ(Get(u"one").animationName, u"only");
}
} // namespace
