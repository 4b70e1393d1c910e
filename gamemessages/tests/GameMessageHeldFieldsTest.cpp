/*
 * Covers fields whose forms differ between targets: maps, id lists, held values, lenient booleans
 * and a quaternion spread over the message's top level. The messages pass through text, Lua, GFx
 * and the bit stream, and some fields go out to a target but cannot be set from it. The last test
 * calls the payload reader directly with a stream that ends early, to fix what the map holds after
 * a failed read.
 */
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMessagePayload.h"
#include "gamemessages/TestHeld.h"
#include "gamemessages/TestInlineRotation.h"

#include "GameMessageTestLua.h"

#include <gtest/gtest.h>

#include "kynutil/GFxValue.h"

#include <lua.hpp>

#include <cstring>
#include <list>
#include <string>

namespace
{
std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return std::string(out.begin(), out.end());
}

} // namespace

TEST(GameMessageHeldFields, MapsListsAndHeldValuesPrintTheirLabels)
{
    TestHeld m;
    // The maps and the list are filled to show that their contents stay out of the text; only the
    // type label is printed.
    m.bagIncrease[1] = 5;
    m.loot[6086] = 2;
    m.users = {7, 8};
    EXPECT_EQ(Printed(m),
              "TestHeld{ bLenient=false; bagIncrease=std::map<int,__int64> (]; loot=LOOT_RETURN (]; "
              "size=NiPoint2 (]; users=std::list<KYNOBJID> (];  }");
}

TEST(GameMessageHeldFields, IdListsGoToScriptsAsHandleArraysAndNeverComeBack)
{
    LuaState lua;
    TestHeld m;
    m.users = {30, 10, 20};
    m.toLua(lua.L);
    ASSERT_EQ(lua_gettop(lua.L), 1);
    lua_getfield(lua.L, -1, "users");
    ASSERT_TRUE(lua_istable(lua.L, -1));
    EXPECT_EQ(lua_objlen(lua.L, -1), 3u);
    lua_rawgeti(lua.L, -1, 1);
    ASSERT_TRUE(lua_isuserdata(lua.L, -1));
    // The userdata block begins with the id itself, so it can be read straight through the
    // pointer.
    EXPECT_EQ(*static_cast<KYNOBJID*>(lua_touserdata(lua.L, -1)), 30u) << "list order, not sorted";
    lua_pop(lua.L, 2);
    lua_getfield(lua.L, -1, "bagIncrease");
    EXPECT_TRUE(lua_isnil(lua.L, -1)) << "maps have no script form";
    lua_pop(lua.L, 1);

    TestHeld back;
    // Seeded with an id that is not in the table, so both clearing the list and importing 30, 10,
    // 20 would show.
    back.users = {1};
    back.fromLua(lua.L);
    EXPECT_EQ(back.users, (std::list<KYNOBJID>{1})) << "scripts cannot set the list";
}

TEST(GameMessageHeldFields, LenientSwitchesIgnoreWhatIsNotABoolean)
{
    LuaState lua;
    TestHeld m;
    lua.Eval("return {bLenient = 1}");
    m.fromLua(lua.L);
    EXPECT_FALSE(m.bLenient);
    // Each Eval leaves its table above the previous one; fromLua reads the top, so the older
    // tables do no harm.
    lua.Eval("return {bLenient = true}");
    m.fromLua(lua.L);
    EXPECT_TRUE(m.bLenient);
    // The switch is true by now, so a text read as false would show. A strict field such as
    // TestFieldTypes::bFlag raises a script error for a wrong type.
    lua.Eval("return {bLenient = 'yes'}");
    m.fromLua(lua.L);
    EXPECT_TRUE(m.bLenient) << "keeps its value";
}

TEST(GameMessageHeldFields, AnInlineQuaternionIsFourTopLevelNumbers)
{
    TestInlineRotation m;
    EXPECT_EQ(Printed(m), "TestInlineRotation{ pos=NiPoint3{ x=0; y=0; z=0;  }; w=0; x=0; y=0; z=0;  }");
    m.rot = NiQuaternion(1, 2, 3, 4);
    m.pos = NiPoint3(5, 6, 7);
    BitStream s;
    m.serialize(s);
    // Seven floats of 32 bits, three for the point and four for the quaternion: 7 * 32 = 224, with
    // no bits for lengths or flags.
    ASSERT_EQ(s.GetNumberOfBitsUsed(), 224u);
    float first = 0;
    // Skips the 12 bytes of the point's three floats. Looking at the buffer does not move the read
    // position, so unserialize below still starts at the first bit.
    std::memcpy(&first, s.GetData() + 12, 4);
    EXPECT_EQ(first, 1.0f) << "w follows the point on the wire";

    LuaState lua;
    m.toLua(lua.L);
    lua_getfield(lua.L, -1, "w");
    EXPECT_EQ(lua_tonumber(lua.L, -1), 1.0);
    lua_pop(lua.L, 1);
    lua_getfield(lua.L, -1, "rot");
    EXPECT_TRUE(lua_isnil(lua.L, -1)) << "the quaternion has no key of its own";
    lua_pop(lua.L, 1);
    TestInlineRotation fromScript;
    fromScript.fromLua(lua.L);
    EXPECT_EQ(fromScript.rot.m_fZ, 4.0f);

    GFxValue value;
    m.toGFx(value);
    EXPECT_EQ(value.FindMember("x")->GetNumber(), 2.0);
    // The point keeps an object of its own, so its x (5) does not collide with the quaternion's x
    // (2) at the top level.
    EXPECT_EQ(value.FindMember("pos")->FindMember("x")->GetNumber(), 5.0);
    TestInlineRotation fromUI;
    fromUI.fromGFx(value);
    EXPECT_EQ(fromUI.rot.m_fY, 3.0f);

    TestInlineRotation back;
    ASSERT_TRUE(back.unserialize(s));
    EXPECT_EQ(back.rot.m_fW, 1.0f);
    EXPECT_EQ(back.rot.m_fZ, 4.0f);
}

TEST(GameMessageHeldFields, ItemMapCutShortKeepsTheEntriesThatArrived)
{
    BitStream s;
    // Announces three entries, each a 64-bit key followed by the raw item, but just one complete
    // entry follows.
    s.Write(uint32_t(3));
    s.Write(uint64_t(42));
    InventoryItem item;
    item.count = 6;
    GameMessagePayload::WriteRaw(s, item);
    // These 32 bits are half of a key, so the read fails inside the second entry, before anything
    // is added for it.
    s.Write(uint32_t(0)); // part of a second entry

    TMapItem items;
    InventoryItem earlier;
    earlier.count = 1;
    // An entry from before the read shows that a failing Read neither clears the map nor rolls it
    // back.
    items[7] = earlier;
    EXPECT_FALSE(GameMessagePayload::Read(s, items));
    EXPECT_TRUE(s.GetReadError());
    ASSERT_EQ(items.size(), 2u) << "the map keeps what it held and adds the entry that arrived";
    EXPECT_EQ(items[7].count, 1u);
    EXPECT_EQ(items[42].count, 6u);

    // A count the data holds adds to the map.
    BitStream whole;
    whole.Write(uint32_t(1));
    whole.Write(uint64_t(42));
    GameMessagePayload::WriteRaw(whole, item);
    EXPECT_TRUE(GameMessagePayload::Read(whole, items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[42].count, 6u);
}
