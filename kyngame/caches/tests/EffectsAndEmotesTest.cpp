/*
 * Checks the effect and emote caches against two small sets of game data, the fixture and the
 * sample. A CacheTestData creates the data and provides the reader, and the cache under test sits
 * on that reader and is asked by id. Effect lists stay in the cache, keyed by a type text, while
 * an emote is written into an entry that the caller owns. Several cases depend on the order of
 * their steps: they ask first, then change or drop the data underneath, and ask again to see what
 * the cache still holds.
 */
#include "CacheTestData.h"

#include "client/KYNTranslator.h"
#include "kyngame/DataCacheRegistry.h"
#include "kyngame/EffectsDataCache.h"
#include "kyngame/EmoteDataCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class EffectsDataCacheTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no case queries a cache whose
    // game data was not created.
    void SetUp() override { ASSERT_TRUE(data.created); }

    CacheTestData data{kFixtureData};
    // Declared after data because members are built in declaration order and this one is
    // constructed from data.reader.
    EffectsDataCache effects{data.reader};
};

TEST_F(EffectsDataCacheTest, ListsByTypeInCodeUnitOrderThenRowOrder)
{
    std::vector<std::u16string> names;
    for (const auto& entry : effects.getEffects(5))
    {
        // Key and name are joined so that one comparison checks both orders: "cast" sorts before
        // "onhit", and the two "onhit" rows stay as "first hit", then "second hit".
        names.push_back(entry.first + u":" + entry.second.effectName);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"cast:cast", u"onhit:first hit", u"onhit:second hit"}));
    // The first entry in key order is the "cast" row, so the three values below belong to it.
    const EffectEntry& first = effects.getEffects(5).begin()->second;
    EXPECT_EQ(first.trailID, -1);
    EXPECT_FLOAT_EQ(first.meshDuration, 5.0f);
    EXPECT_TRUE(first.secondFlag);
}

TEST_F(EffectsDataCacheTest, UnknownIdKeepsAnEmptyListWithoutAskingAgain)
{
    // This first request is what makes the cache remember an empty list for id 1; the rest of the
    // case depends on it having come before the data changes.
    EXPECT_TRUE(effects.getEffects(1).empty());
    // The game data changes under the cache: effect 1 now has a row, which only a new request would find.
    data.config.stored.SetWString(u"DBFILE", kSampleData);
    KYNDataCacheService::Environment environment;
    environment.table = &data.table;
    // With an empty handler, a request to end the process does nothing and the test run goes on to
    // check the return value.
    environment.exitProcess = [](int) {};
    ASSERT_TRUE(data.service.CreateDataCache(environment));
    // A new cache on the same reader finds the row, which proves that the data did change. Without
    // this check the last expectation would also pass if the second CreateDataCache had loaded
    // nothing new.
    ASSERT_FALSE(EffectsDataCache(data.reader).getEffects(1).empty());
    EXPECT_TRUE(effects.getEffects(1).empty());
}

// The fixture's "mapShaders" and "MotionFX" call their key columns "shaderID" and "fxID": the one-row
// lookups go by the key's value, not by the column's name.
TEST_F(EffectsDataCacheTest, RenderValuesAndColours)
{
    const struct
    {
        int32_t effect;
        int32_t gameID;
        float time, red, green, blue, alpha;
        int32_t shader;
    } cases[] = {
        {6, -1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1},            // game id 11: nothing more is read
        {7, -1, 3.0f, 0.0f, 0.0f, 0.0f, 128.0f / 255.0f, 77}, // no mapping row; one part: alpha only
        {8, 3, 0.0f, 1.0f, 128.0f / 255.0f, 0.0f, 1.0f, -1},  // four parts
        {9, 3, 0.0f, 10.0f / 255.0f, 20.0f / 255.0f, 30.0f / 255.0f, 0.0f, -1}, // three parts: alpha stays 0
    };
    for (const auto& c : cases)
    {
        const EffectEntry& entry = effects.getEffects(c.effect).begin()->second;
        EXPECT_EQ(entry.renderEffectGameID, c.gameID) << c.effect;
        EXPECT_FLOAT_EQ(entry.renderEffectTime, c.time) << c.effect;
        EXPECT_FLOAT_EQ(entry.renderRed, c.red) << c.effect;
        EXPECT_FLOAT_EQ(entry.renderGreen, c.green) << c.effect;
        EXPECT_FLOAT_EQ(entry.renderBlue, c.blue) << c.effect;
        EXPECT_FLOAT_EQ(entry.renderAlpha, c.alpha) << c.effect;
        EXPECT_EQ(entry.shaderGameValue, c.shader) << c.effect;
    }
}

TEST_F(EffectsDataCacheTest, MotionParametersFromTheMotionRow)
{
    const KynNameValue& motion = effects.getEffects(8).begin()->second.motionParameters;
    EXPECT_EQ(motion.GetInt32(u"typeID"), 2);
    EXPECT_FLOAT_EQ(motion.GetFloat(u"slamVelocity"), 4.5f);
    // The key has to be present even though its value is 0, so presence is asserted apart from the
    // number.
    ASSERT_TRUE(motion.HasKey(u"addVelocity"));
    EXPECT_FLOAT_EQ(motion.GetFloat(u"addVelocity"), 0.0f);
    EXPECT_EQ(motion.GetWString(u"destGroupName"), u"ground");
}

TEST(EffectsSampleTest, SampleEffectAndClearOnReload)
{
    CacheTestData data(kSampleData);
    ASSERT_TRUE(data.created);
    EffectsDataCache effects(data.reader);
    // The count is asserted first because the lines below dereference the result of find(), which
    // must not be the end iterator.
    ASSERT_EQ(effects.getEffects(1).count(u"onhit"), 1u);
    EXPECT_EQ(effects.getEffects(1).find(u"onhit")->second.effectName, u"punch");
    EXPECT_TRUE(effects.getEffects(1).find(u"onhit")->second.attachToObject);
    // The cache is not passed in here; it is reached through the registry. The list has to be
    // dropped before the last query: if it were kept, "onhit" would still be found although the
    // game data is gone.
    GetDataCacheRegistry().ClearAll();
    data.service.DeleteDataCache();
    EXPECT_TRUE(effects.getEffects(1).empty());
}

TEST(EmoteDataCacheTest, FirstRowWinsAndUnknownLeavesTheEntry)
{
    CacheTestData data(kFixtureData);
    ASSERT_TRUE(data.created);
    KYNTranslator translator(&data.table);
    EmoteDataCache emotes(data.reader, &translator);
    EmoteEntry entry;
    // With game-data texts not localised the row's own text serves.
    translator.SetLocalizeDbStrings(false);
    ASSERT_TRUE(emotes.GetEmote(1, entry));
    EXPECT_EQ(entry.animationName, u"wave");
    EXPECT_EQ(entry.outputText, u"waves");
    EXPECT_EQ(entry.chatChannel, 6);
    EXPECT_FALSE(entry.locked);
    ASSERT_TRUE(emotes.GetEmote(2, entry));
    EXPECT_TRUE(entry.locked);
    EXPECT_EQ(entry.id, 2);
    // The entry still holds emote 2 from the lookup before, so finding "cheer" after the failed
    // lookup shows that a miss writes nothing into it.
    EXPECT_FALSE(emotes.GetEmote(99, entry));
    EXPECT_EQ(entry.command, u"cheer");
}

TEST(EmoteDataCacheTest, SampleEmotes)
{
    CacheTestData data(kSampleData);
    ASSERT_TRUE(data.created);
    KYNTranslator translator(&data.table);
    EmoteDataCache emotes(data.reader, &translator);
    EmoteEntry entry;
    // Localising is left as the translator starts out, unlike in the case above, so the row's own
    // text does not stand in for a missing translation.
    ASSERT_TRUE(emotes.GetEmote(2, entry));
    EXPECT_EQ(entry.outputText, u""); // no translation of the localised text
    EXPECT_EQ(entry.command, u"cheer");
    EXPECT_EQ(entry.iconFilename, u"icons\\emote_cheer.dds");
}

} // namespace
