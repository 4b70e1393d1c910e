// A message tree through a movie and the AMF3 coder: what a movie hands back encodes alike each time and
// comes back whole from the reader.
#include "kynUIGfx/FxPlaybackManager.h"

#include "gamemessages/AMF3Reader.h"
#include "gamemessages/AMF3Writer.h"
#include "gamemessages/BitStream.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> Encode(const GFxValue& value)
{
    BitStream stream;
    AMF3Writer writer(stream, true);
    writer.WriteValue(value);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

GFxValue Decode(const std::vector<uint8_t>& bytes, bool& refused)
{
    BitStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    AMF3Reader reader(stream);
    GFxValue value;
    reader.ReadValue(value);
    refused = reader.IsRefused();
    return value;
}
} // namespace

TEST(MovieValuesAMF3, ASendMessageTreeRoundTripsThroughTheMovieAndTheCoder)
{
    KYNInterfaceTable table;
    ResMgrFileDouble resources("fixtures/");
    table.RegisterInterface(&resources);
    ManualClock clock(1000, 0);
    FxPlaybackManager player(table, clock);
    FxPlayStreamPtr echo = player.CreatePlayStream("ui/echo.lua", false, false);
    ASSERT_NE(nullptr, echo);

    GFxValue args[2];
    args[0].SetString("UpdateObjectMapInfo");
    args[1].GetOrCreateMember("type").SetNumber(3);
    args[1].GetOrCreateMember("id").SetString("1152921504606846977");
    args[1].GetOrCreateMember("text").SetStringW(u"Gr\u00fc\u00df \u2603");
    GFxValue& position = args[1].GetOrCreateMember("position");
    position.GetOrCreateElement(0).SetNumber(1.5);
    position.GetOrCreateElement(1).SetNumber(-2);
    position.GetOrCreateElement(2).GetOrCreateMember("z").SetBoolean(false);
    args[1].GetOrCreateMember("bRemove").SetNull();

    // Through the coder first, as a message arriving from the server would.
    bool refused = false;
    const GFxValue arrived = Decode(Encode(args[1]), refused);
    ASSERT_FALSE(refused);
    const GFxValue sent[2] = {args[0], arrived};
    GFxValue back;
    ASSERT_TRUE(echo->GetMovie()->Invoke("_root.sendMessage", &back, sent, 2));
    const GFxValue* returned = back.FindMember("args");
    ASSERT_NE(nullptr, returned);
    EXPECT_STREQ("UpdateObjectMapInfo", back.FindMember("name")->GetString());
    EXPECT_STREQ("1152921504606846977", returned->FindMember("id")->GetString());
    EXPECT_STREQ("Gr\xc3\xbc\xc3\x9f \xe2\x98\x83", returned->FindMember("text")->GetString());
    EXPECT_EQ(1.5, returned->FindMember("position")->GetElement(0)->GetNumber());

    // The movie's tree encodes alike each time, and what the reader gives back of it encodes the same again.
    const std::vector<uint8_t> once = Encode(back);
    GFxValue again;
    ASSERT_TRUE(echo->GetMovie()->Invoke("_root.sendMessage", &again, sent, 2));
    EXPECT_EQ(once, Encode(again));
    const GFxValue decoded = Decode(once, refused);
    EXPECT_FALSE(refused);
    EXPECT_EQ(once, Encode(decoded));
    table.Reset();
}
