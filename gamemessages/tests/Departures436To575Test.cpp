/*
 * Checks game messages whose wire, text, script or UI form has rules of its own: payloads cut
 * short, script numbers narrowed to a field, and members that travel one way only. The helpers
 * print a message, count Lua table members, resolve object handles and write payload pieces by
 * hand, so that a count can promise more than follows. toLua leaves its table on top of the stack,
 * where index -1 finds it until something else is pushed. The table returned by an Eval call is
 * what the next fromLua reads. The tests share no state; those that use scripts make their own
 * LuaState.
 */
#include "GameMessageTestLua.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ChildLoaded.h"
#include "gamemessages/GameMessageScriptBridge.h"
#include "gamemessages/GetMissionData.h"
#include "gamemessages/GetMissions.h"
#include "gamemessages/GuildSetStatus.h"
#include "gamemessages/LootSelectionUpdate.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/ParentRemoved.h"
#include "gamemessages/RequestChatBubbleElement.h"
#include "gamemessages/SetLastPropModDisplayTime.h"
#include "gamemessages/SetShootingGalleryReticuleEffect.h"
#include "gamemessages/ShowActivitySummary.h"
#include "gamemessages/ShowFlashingText.h"
#include "gamemessages/SwapDecalAndColor.h"
#include "gamemessages/TransferToZone.h"

#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace
{
// Narrows the UTF-16 text one unit at a time, which keeps only ASCII intact: a unit such as 0x20AC
// would lose its high byte. Test messages printed through here should therefore hold plain ASCII
// text.
std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return std::string(out.begin(), out.end());
}

// Needs the table on top of the stack and leaves it there. The nil pushed first is the key that
// makes lua_next start at the first pair and moves the table to index -2.
int LuaMemberCount(lua_State* L)
{
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        ++count;
        // Drops the value but keeps the key, which lua_next needs to find the following pair. When
        // no pair is left, lua_next pops that key itself, so the stack ends as it began.
        lua_pop(L, 1);
    }
    return count;
}

// Object ids lie in Lua tables as handles, so the tests turn them back into ids through the script
// bridge and not with lua_tonumber.
KYNOBJID HandleID(lua_State* L, int index)
{
    return GameMessageScriptBridge::Get().CheckObjectID(L, index);
}

// The parameter type fixes the width at 32 bits, whatever kind of integer the caller passes.
void WriteCount(BitStream& s, uint32_t count)
{
    s.Write(count);
}

// Writes bare 16-bit units with neither count nor terminator. The caller writes the count
// separately and can make it disagree with the units that follow.
void WriteUnits(BitStream& s, const char16_t* text, uint32_t units)
{
    for (uint32_t i = 0; i < units; ++i)
        s.Write(static_cast<uint16_t>(text[i]));
}

// A loot entry on the wire: its 64-bit key and the 72 bytes of the record.
void WriteLootEntry(BitStream& s, KYNOBJID key, uint32_t count)
{
    InventoryItem item;
    // The id inside the record repeats the key in front of it; both are on the wire.
    item.id = key;
    item.count = count;
    s.Write(key);
    // The record goes out as its memory image, 72 * 8 = 576 bits, so an entry takes 640 bits with
    // its key. A change to the layout of InventoryItem changes this payload too.
    s.WriteBits(reinterpret_cast<const uint8_t*>(&item), sizeof(item) * 8, true);
}
} // namespace

TEST(Payloads436To575, ZoneTransferLengthGrowsWithTheSpawnPointAndACutKeepsTheFieldsRead)
{
    TransferToZone sent;
    sent.cloneID = 7;
    sent.spawnPoint = u"gate";
    sent.zoneID = 1100;
    BitStream s;
    sent.serialize(s);
    // The four units of "gate" add 64 bits to the 313 that do not depend on its length, 377 in
    // all.
    ASSERT_EQ(s.GetNumberOfBitsUsed(), 313u + 16u * 4u);

    BitStream cut(s.GetData(), s.GetNumberOfBytesUsed(), true);
    // The buffer is handed over in whole bytes, 48 for 377 bits, so the end has to be set in bits.
    // At 376 the last field, zoneID, lacks a single bit.
    cut.SetWriteOffset(s.GetNumberOfBitsUsed() - 1);
    TransferToZone received;
    // Neither zero nor the 1100 that was sent, so a 9 afterwards shows that the failed read did
    // not write the field.
    received.zoneID = 9;
    EXPECT_FALSE(received.unserialize(cut));
    EXPECT_EQ(received.cloneID, 7u);
    EXPECT_EQ(received.spawnPoint, u"gate");
    EXPECT_EQ(received.zoneID, 9) << "the field the payload ran out in keeps its value";
}

// Covers an empty list, a count larger than the entries present, keys out of order and a repeated
// key. Only the count that is too large makes the read fail.
TEST(Payloads436To575, LootListsCutShortKeepTheEntriesReadAndTheFirstOfTwoEqualKeys)
{
    BitStream none;
    WriteCount(none, 0);
    LootSelectionUpdate empty;
    EXPECT_TRUE(empty.unserialize(none));
    EXPECT_TRUE(empty.lootList.empty());

    BitStream promised;
    // Promises three entries while two follow, so the stream runs out at the key of the third.
    WriteCount(promised, 3);
    WriteLootEntry(promised, 11, 1);
    WriteLootEntry(promised, 12, 2);
    LootSelectionUpdate shortList;
    EXPECT_FALSE(shortList.unserialize(promised));
    ASSERT_EQ(shortList.lootList.size(), 2u) << "the complete entries before the cut stay";
    EXPECT_EQ(shortList.lootList[11].count, 1u);
    EXPECT_EQ(shortList.lootList[12].count, 2u);
    EXPECT_TRUE(promised.GetReadError());

    BitStream two;
    WriteCount(two, 2);
    // The larger key goes first here, to show that entries are found by key and not by their place
    // on the wire.
    WriteLootEntry(two, 12, 2);
    WriteLootEntry(two, 11, 1);
    LootSelectionUpdate both;
    ASSERT_TRUE(both.unserialize(two));
    ASSERT_EQ(both.lootList.size(), 2u);
    EXPECT_EQ(both.lootList[12].count, 2u);

    BitStream twice;
    WriteCount(twice, 2);
    WriteLootEntry(twice, 11, 1);
    // The second entry for key 11 is read and dropped: the count stays 1 and does not become 9,
    // and the read still succeeds with one entry for a wire count of 2.
    WriteLootEntry(twice, 11, 9);
    LootSelectionUpdate doubled;
    EXPECT_TRUE(doubled.unserialize(twice));
    ASSERT_EQ(doubled.lootList.size(), 1u);
    EXPECT_EQ(doubled.lootList[11].count, 1u);

    // Written back in key order: count, then key and record per entry.
    BitStream out;
    both.serialize(out);
    // 32 bits of count and two entries of 640 bits make 1312.
    EXPECT_EQ(out.GetNumberOfBitsUsed(), 32u + 2u * (64u + 72u * 8u));
}

// A text is a 32-bit count and its units. Zero is a valid count and replaces the old text with an
// empty one; a count beyond the payload also empties the text, but fails.
TEST(Payloads436To575, HugeOrShortTextCountsFailAtOnceAndEmptyTheText)
{
    BitStream zero;
    WriteCount(zero, 0);
    ShowFlashingText emptied;
    emptied.text = u"old";
    EXPECT_TRUE(emptied.unserialize(zero));
    EXPECT_TRUE(emptied.text.empty());

    // Three is one unit more than the two present. 2147483647 units would need 34359738352 bits, a
    // length that no longer fits in 32 bits, so a bounds check has to survive that product.
    for (uint32_t count : {3u, 2147483647u})
    {
        SCOPED_TRACE(count);
        BitStream s;
        WriteCount(s, count);
        WriteUnits(s, u"ab", 2);
        ShowFlashingText m;
        m.text = u"old";
        EXPECT_FALSE(m.unserialize(s));
        EXPECT_TRUE(m.text.empty());
        // The limit is loose because a standard string may have some built-in capacity even when
        // it is empty.
        EXPECT_LT(m.text.capacity(), 64u) << "nothing reserved for the promised count";
        EXPECT_TRUE(s.GetReadError());
    }

    BitStream reticule;
    WriteCount(reticule, 2);
    WriteUnits(reticule, u"cd", 2);
    // The first text is complete and the second has a count with nothing behind it, so
    // cooldownType is kept while inRangeType loses its old value.
    WriteCount(reticule, 2147483647u);
    SetShootingGalleryReticuleEffect effect;
    effect.inRangeType = u"old";
    EXPECT_FALSE(effect.unserialize(reticule));
    EXPECT_EQ(effect.cooldownType, u"cd");
    EXPECT_TRUE(effect.inRangeType.empty());
}

TEST(Payloads436To575, ActivitySummaryCutInsideATextEmptiesItAndKeepsTheFieldsBefore)
{
    ShowActivitySummary sent;
    // The lambda keeps the stream of the untouched message apart from the one below. 544 bits is
    // the length before any text is filled in.
    EXPECT_EQ(
        [&]
        {
            BitStream s;
            sent.serialize(s);
            return s.GetNumberOfBitsUsed();
        }(),
        544u);
    sent.rewardItem1Image = u"abc";
    sent.numKills = 4;
    sent.rewardItem2Name = u"sword";
    BitStream s;
    sent.serialize(s);
    // 592 is the 544 from above plus 48 for the three units of "abc"; the five units of "sword"
    // add 80 more, 672 in all.
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 592u + 5u * 16u);

    // Up to and with the count of rewardItem2Name, then two of its five units.
    const uint32_t before = 64 + 3 * 32 + (32 + 48) + 32 + 32 + 32 + 32;
    BitStream cut(s.GetData(), s.GetNumberOfBytesUsed(), true);
    // The sum above is 368, so the payload ends at bit 400. Two units of "sword" could still be
    // read, yet no partial "sw" may remain in the field.
    cut.SetWriteOffset(before + 32);
    ShowActivitySummary received;
    received.rewardItem2Name = u"old";
    // This field comes after the cut, so it must still hold 3 when the read has failed.
    received.rewardMoney = 3;
    EXPECT_FALSE(received.unserialize(cut));
    EXPECT_EQ(received.numKills, 4);
    EXPECT_EQ(received.rewardItem1Image, u"abc");
    EXPECT_TRUE(received.rewardItem2Name.empty()) << "too short for its count: the text is emptied";
    EXPECT_EQ(received.rewardMoney, 3);
}

TEST(Text436To575, IdsPrintUnsignedAndSmallNumbersAsDecimals)
{
    GuildSetStatus status;
    // All 64 bits set would print as -1 if the id were treated as signed. The rank of 200 likewise
    // tells an unsigned byte from a signed one, which would give -56.
    status.i64GuildID = ~KYNOBJID(0);
    status.ucRank = 200;
    status.wsGuildName = u"Bricks";
    EXPECT_EQ(Printed(status),
              "GuildSetStatus{ i64GuildID=18446744073709551615; ucRank=200; wsGuildName=Bricks;  }");

    SetLastPropModDisplayTime time;
    time.lastDisplayTime = -5;
    EXPECT_EQ(Printed(time), "SetLastPropModDisplayTime{ lastDisplayTime=-5;  }");

    TransferToZone zone;
    // 65 is the code of the letter A, so this fails if the byte is printed as a character. 65535
    // would show as -1 in a signed 16-bit field.
    zone.ucInstanceType = 65;
    zone.zoneID = 65535;
    EXPECT_NE(Printed(zone).find("ucInstanceType=65; zoneID=65535; "), std::string::npos);
}

// Numbers too large for a field lose their high bits without an error: 300 - 256 = 44 in 8 bits
// and 70000 - 65536 = 4464 in 16 bits. A -1 sets all bits of an unsigned field.
TEST(Lua436To575, NumbersFromScriptsAreCutToTheFieldWidth)
{
    LuaState lua;
    TransferToZone zone;
    lua.Eval("return {ucInstanceType = 300, zoneID = 70000, cloneID = -1}");
    zone.fromLua(lua.L);
    EXPECT_EQ(zone.ucInstanceType, 44);
    EXPECT_EQ(zone.zoneID, 4464);
    EXPECT_EQ(zone.cloneID, 4294967295u);

    SwapDecalAndColor swap;
    lua.Eval("return {color = -1}");
    swap.fromLua(lua.L);
    EXPECT_EQ(swap.color, 4294967295u);

    const struct
    {
        const char* table;
        // 7.9 loses its fraction before the cut to 8 bits, and -1 wraps around to 255.
        uint8_t rank;
    } kRanks[] = {{"return {ucRank = 300}", 44}, {"return {ucRank = 7.9}", 7}, {"return {ucRank = -1}", 255}};
    for (const auto& c : kRanks)
    {
        GuildSetStatus status;
        lua.Eval(c.table);
        status.fromLua(lua.L);
        EXPECT_EQ(status.ucRank, c.rank) << c.table;
    }
    GuildSetStatus status;
    lua.Eval("return {ucRank = 300}");
    status.fromLua(lua.L);
    EXPECT_NE(Printed(status).find("ucRank=44; "), std::string::npos);
}

TEST(Lua436To575, SixtyFourBitTimesReachScriptsInSinglePrecision)
{
    LuaState lua;
    SetLastPropModDisplayTime time;
    // 2^24 + 1 is the first whole number that single precision cannot hold; it rounds to 16777216.
    time.lastDisplayTime = 16777217;
    time.toLua(lua.L);
    lua_getfield(lua.L, -1, "lastDisplayTime");
    EXPECT_EQ(lua_tonumber(lua.L, -1), 16777216.0f);
    // Removes the number and the table under it, so the next Eval starts from a clear stack.
    lua_pop(lua.L, 2);

    // The fraction is dropped toward zero, giving -12 and not -13.
    lua.Eval("return {lastDisplayTime = -12.9}");
    time.fromLua(lua.L);
    EXPECT_EQ(time.lastDisplayTime, -12);
}

// The Lua form has a member the others lack: toLua adds rerouteID as "sender", while fromLua and
// toGFx leave it out.
TEST(Lua436To575, MessageBoxAnswersTellScriptsWhoSentThem)
{
    LuaState lua;
    // Id 0 is included because the sender member must be present even when no sender is set.
    for (KYNOBJID sender : {KYNOBJID(0), KYNOBJID(42)})
    {
        MessageBoxRespond respond;
        respond.rerouteID = sender;
        respond.iButton = 1;
        respond.identifier = u"confirm";
        lua_settop(lua.L, 0);
        respond.toLua(lua.L);
        EXPECT_EQ(LuaMemberCount(lua.L), 3);
        lua_getfield(lua.L, -1, "sender");
        EXPECT_EQ(HandleID(lua.L, -1), sender);
        lua_pop(lua.L, 1);
        lua_getfield(lua.L, -1, "identifier");
        EXPECT_STREQ(lua_tostring(lua.L, -1), "confirm");
    }

    MessageBoxRespond back;
    lua.Eval("return {iButton = 2, identifier = 'ok', sender = 9}");
    back.fromLua(lua.L);
    EXPECT_EQ(back.iButton, 2);
    EXPECT_EQ(back.identifier, u"ok");
    // The script's sender of 9 is ignored, so the field keeps its default.
    EXPECT_EQ(back.rerouteID, 0u);

    GFxValue ui;
    back.rerouteID = 5;
    back.toGFx(ui);
    EXPECT_EQ(ui.GetMemberCount(), 2u);
    EXPECT_EQ(ui.FindMember("sender"), nullptr);
}

TEST(Lua436To575, MissionDataTakesOnlyTheIdAndGivesOnlyTheChatLines)
{
    LuaState lua;
    GetMissionData mission;
    mission.chat1 = u"hello";
    mission.chat4 = u"bye";
    mission.missionID = 3;
    mission.bActive = true;
    // These fields are set only to show that they stay out of the table; the count of 4 below
    // leaves room for the chat lines alone.
    mission.iTaskType = {1, 2};
    mission.toLua(lua.L);
    EXPECT_EQ(LuaMemberCount(lua.L), 4);
    for (const char* name : {"chat1", "chat2", "chat3", "chat4"})
    {
        lua_getfield(lua.L, -1, name);
        // chat2 and chat3 were not set, yet they must arrive as strings and not be left out as
        // nil.
        EXPECT_TRUE(lua_isstring(lua.L, -1)) << name;
        lua_pop(lua.L, 1);
    }
    lua_getfield(lua.L, -1, "chat4");
    EXPECT_STREQ(lua_tostring(lua.L, -1), "bye");
    lua_pop(lua.L, 2);

    GetMissionData asked;
    lua.Eval("return {missionID = 77, chat1 = 'x', bActive = true, iGold = 5, type = 't'}");
    asked.fromLua(lua.L);
    GetMissionData expected;
    expected.missionID = 77;
    // Comparing the printed forms checks the other printed fields at once: chat1, bActive, iGold
    // and type from the script must have left no trace.
    EXPECT_EQ(Printed(asked), Printed(expected));
}

// Both messages can be written to scripts or the UI, but ChildLoaded takes nothing back: fromGFx
// and fromLua leave its fields as they were.
TEST(Lua436To575, ParentAndChildNoticesGoOutOnly)
{
    LuaState lua;
    ParentRemoved removed;
    removed.parentID = 31;
    removed.toLua(lua.L);
    EXPECT_EQ(LuaMemberCount(lua.L), 1);
    lua_getfield(lua.L, -1, "parentID");
    EXPECT_EQ(HandleID(lua.L, -1), 31u);
    lua_pop(lua.L, 2);

    ChildLoaded loaded;
    loaded.childID = 8;
    loaded.templateID = 4;
    GFxValue ui;
    loaded.toGFx(ui);
    ASSERT_NE(ui.FindMember("childID"), nullptr);
    // The id reaches the UI as decimal text, while templateID goes as a number.
    EXPECT_STREQ(ui.FindMember("childID")->GetString(), "8");
    EXPECT_EQ(ui.FindMember("templateID")->GetNumber(), 4.0);

    GFxValue other;
    other.GetOrCreateMember("childID").SetString("99");
    other.GetOrCreateMember("templateID").SetNumber(1);
    loaded.fromGFx(other);
    lua.Eval("return {childID = 99, templateID = 1}");
    loaded.fromLua(lua.L);
    EXPECT_EQ(loaded.childID, 8u);
    EXPECT_EQ(loaded.templateID, 4);
}

TEST(GFx436To575, MissionListsBecomeArraysOnlyWhenTheyHoldSomething)
{
    GetMissions missions;
    GFxValue ui;
    missions.toGFx(ui);
    ASSERT_EQ(ui.GetMemberCount(), 3u);
    EXPECT_EQ(ui.GetMemberName(0), "activeMissions");
    EXPECT_EQ(ui.GetMemberName(1), "completedMissions");
    EXPECT_EQ(ui.GetMemberName(2), "achievements");
    // An empty list still gets its member, so the UI sees three names, but the value is undefined
    // and not an array of size 0.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ui.GetMemberValue(i).GetType(), GFxValue::VT_Undefined);

    missions.activeMissions = {7, 9};
    GFxValue filled;
    missions.toGFx(filled);
    const GFxValue* active = filled.FindMember("activeMissions");
    ASSERT_EQ(active->GetType(), GFxValue::VT_Array);
    ASSERT_EQ(active->GetSize(), 2u);
    // Elements count from 0 here, unlike Lua tables, so index 1 is the second mission.
    EXPECT_EQ(active->GetElement(1)->GetNumber(), 9.0);

    GetMissions back;
    back.achievements = {4};
    back.fromGFx(filled);
    EXPECT_EQ(back.achievements, std::vector<int32_t>{4}) << "the UI form reads nothing back";
    EXPECT_TRUE(back.activeMissions.empty());
}

// The two directions do not match: toGFx writes text, but fromGFx accepts only a number, so a
// value sent out and read back is lost.
TEST(GFx436To575, DisplayTimesGoOutAsTextAndComeBackOnlyFromNumbers)
{
    SetLastPropModDisplayTime time;
    time.lastDisplayTime = -1234567890123;
    GFxValue ui;
    time.toGFx(ui);
    EXPECT_STREQ(ui.FindMember("lastDisplayTime")->GetString(), "-1234567890123");

    SetLastPropModDisplayTime fromText;
    // Starting from 5 shows that text is not skipped: it overwrites the field with 0.
    fromText.lastDisplayTime = 5;
    fromText.fromGFx(ui);
    EXPECT_EQ(fromText.lastDisplayTime, 0);

    GFxValue number;
    number.GetOrCreateMember("lastDisplayTime").SetNumber(12.7);
    fromText.fromGFx(number);
    EXPECT_EQ(fromText.lastDisplayTime, 12);
}

TEST(Held436To575, ChatBubbleElementsAreHeldByReference)
{
    NiScreenElementsPtr element = new NiScreenElements(new NiScreenElementsData());
    // The smart pointer already holds a reference, so the test compares with the count at this
    // point and assumes no fixed number.
    const unsigned int before = element->GetRefCount();
    {
        // The inner block ends the life of the request, which must give its reference back; the
        // count is checked again after it. The printed form shows only a label for the pointer,
        // not its contents.
        RequestChatBubbleElement request;
        request.pkElement = element;
        EXPECT_EQ(element->GetRefCount(), before + 1);
        EXPECT_NE(Printed(request).find("pkElement=NiScreenElementsPtr (]; "), std::string::npos);
    }
    EXPECT_EQ(element->GetRefCount(), before);
}
