/*
 * Checks how module stats raise a vehicle's physics stats and how the result is reported in chat.
 * A recording UI is registered on the table that the cache was given, so a sum can be checked both
 * in the base values and in the text of the messages sent.
 */
#include "CacheTestData.h"

#include "kyngame/HavokVehicleStatsDataCache.h"
#include "kynui/UISendMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The chat lines the UI received, each on channel 0.
std::vector<std::u16string> ChatLines(const RecordingUI& ui)
{
    std::vector<std::u16string> lines;
    for (const UISendMessage& chat : ui.messages)
    {
        EXPECT_STREQ(chat.name.GetString(), "SendChat");
        EXPECT_EQ(chat.args.FindMember("chatChannel")->GetNumber(), 0.0);
        lines.push_back(chat.args.FindMember("chatVal")->GetStringW());
    }
    return lines;
}

class HavokVehicleStatsDataCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.created);
        data.table.RegisterInterface(&chat);
        // The one physics stat with a starting value; fEngineTorque is left out so that its sum
        // starts from 0.
        base.SetFloat(u"fMass", 10.0f);
    }

    CacheTestData data{kFixtureData};
    RecordingUI chat;
    HavokVehicleStatsDataCache stats{data.reader, &data.table};
    KynNameValue base;
};

TEST_F(HavokVehicleStatsDataCacheTest, OneModuleStatRaisesEachPhysicsStatInKeyOrder)
{
    stats.applyModifierStatsToBase({{u"speed", 3.0f}, {u"unmapped", 5.0f}}, base);
    EXPECT_FLOAT_EQ(base.GetFloat(u"fEngineTorque"), 6.0f);
    EXPECT_FLOAT_EQ(base.GetFloat(u"fMass"), 11.5f);
    EXPECT_FALSE(base.HasKey(u"")); // the row without a physics stat
    EXPECT_EQ(ChatLines(chat),
              (std::vector<std::u16string>{u"speed x 3 results:", u"fEngineTorque: 0 + 3 * 2 = 6",
                                           u"fMass: 10 + 3 * 0.5 = 11.5"}));
}

TEST_F(HavokVehicleStatsDataCacheTest, TwoModuleStatsOnOnePhysicsStatAddUp)
{
    stats.applyModifierStatsToBase({{u"handling", 2.0f}, {u"speed", 3.0f}}, base);
    EXPECT_FLOAT_EQ(base.GetFloat(u"fMass"), 13.5f);
    const std::vector<std::u16string> lines = ChatLines(chat);
    // Two header lines, one fMass line for handling, and two stat lines for speed make five. The
    // assertion protects the indexing below.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], u"fMass: 10 + 2 * 1 = 12");
    // The second module stat builds on the first one's result: 10 + 2 * 1 = 12, then 12 + 3 * 0.5
    // = 13.5.
    EXPECT_EQ(lines[4], u"fMass: 12 + 3 * 0.5 = 13.5");
}

} // namespace
