#include "CacheTestData.h"

#include "client/UISendMessage.h"
#include "kyngame/HavokVehicleStatsDataCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The UI interface as the vehicle stats see it: keeps the chat lines.
class RecordingChat : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != UISendMessage::kID)
        {
            return false;
        }
        auto* chat = static_cast<UISendMessage*>(message);
        EXPECT_EQ(chat->parameters.GetMember("chatChannel").GetNumber(), 0.0);
        lines.push_back(chat->parameters.GetMember("chatVal").GetStringW());
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_UI; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<std::u16string> lines;
};

class HavokVehicleStatsDataCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.created);
        data.table.RegisterInterface(&chat);
        base.SetFloat(u"fMass", 10.0f);
    }

    CacheTestData data{kFixtureData};
    RecordingChat chat;
    HavokVehicleStatsDataCache stats{data.reader, &data.table};
    KynNameValue base;
};

TEST_F(HavokVehicleStatsDataCacheTest, OneModuleStatRaisesEachPhysicsStatInKeyOrder)
{
    stats.applyModifierStatsToBase({{u"speed", 3.0f}, {u"unmapped", 5.0f}}, base);
    EXPECT_FLOAT_EQ(base.GetFloat(u"fEngineTorque"), 6.0f);
    EXPECT_FLOAT_EQ(base.GetFloat(u"fMass"), 11.5f);
    EXPECT_FALSE(base.HasKey(u"")); // the row without a physics stat
    EXPECT_EQ(chat.lines, (std::vector<std::u16string>{u"speed x 3 results:", u"fEngineTorque: 0 + 3 * 2 = 6",
                                                       u"fMass: 10 + 3 * 0.5 = 11.5"}));
}

TEST_F(HavokVehicleStatsDataCacheTest, TwoModuleStatsOnOnePhysicsStatAddUp)
{
    stats.applyModifierStatsToBase({{u"handling", 2.0f}, {u"speed", 3.0f}}, base);
    EXPECT_FLOAT_EQ(base.GetFloat(u"fMass"), 13.5f);
    ASSERT_EQ(chat.lines.size(), 5u);
    EXPECT_EQ(chat.lines[1], u"fMass: 10 + 2 * 1 = 12");
    EXPECT_EQ(chat.lines[4], u"fMass: 12 + 3 * 0.5 = 13.5");
}

} // namespace
