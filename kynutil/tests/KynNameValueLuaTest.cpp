/*
 * Checks how KynNameValue and LuaToString exchange values with a Lua stack. A small owner struct
 * supplies the interpreter state and turns an expression into one pushed value. StoreFromLua reads
 * that value into a set under a key, while PushToLua puts stored data back on the stack and
 * returns how many values it pushed. Besides types and contents, several tests check the stack
 * height or its top value, because a calling script depends on both.
 */
#include "kynutil/KynNameValue.h"
#include "kynutil/LuaToString.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace
{
// Owns one interpreter state and closes it on destruction, so a copy would close the same state
// twice. No libraries are opened, so expressions have only the bare language.
struct Lua
{
    Lua() : L(luaL_newstate()) {}
    ~Lua() { lua_close(L); }
    // An ASSERT leaves only the function it stands in, so a script that fails to compile or run
    // marks the test as failed while the caller carries on. On success the stack has grown by
    // exactly one value.
    void Push(const char* expression)
    {
        const std::string chunk = std::string("return ") + expression;
        ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    }
    lua_State* L;
};
} // namespace

TEST(KynNameValueLua, NumbersStringsAndBooleansFromScripts)
{
    // The stored type depends on the value: 5 becomes an int64 (8) and 2.5 a double (4). The
    // digits expected for 0.1 are its single-precision value written with 14 significant digits.
    // Text with a leading bar is stored as an int64 without the bar; 9007199254740993 is 2^53 + 1,
    // which a double cannot hold.
    const struct
    {
        const char* value;
        int32_t type;
        const char16_t* text;
    } cases[] = {
        {"5", 8, u"5"},
        {"2.5", 4, u"2.5"},
        {"-5", 8, u"-5"},
        {"-2.5", 8, u"-2"},
        {"0.1", 4, u"0.10000000149012"},
        {"5000000000", 9, u"5000000000"},
        {"true", 7, u"1"},
        {"'text'", 0, u"text"},
        {"'|9007199254740993'", 8, u"9007199254740993"},
    };
    for (const auto& c : cases)
    {
        Lua lua;
        KynNameValue set;
        lua.Push(c.value);
        set.StoreFromLua(lua.L, u"k");
        EXPECT_EQ(set.GetType(u"k"), c.type) << c.value;
        EXPECT_EQ(lua_gettop(lua.L), 1) << "nothing pushed or popped";
        if (c.type == 4)
        {
            const std::u16string expected(c.text);
            EXPECT_DOUBLE_EQ(set.GetDouble(u"k"), std::stod(std::string(expected.begin(), expected.end())))
                << c.value;
        }
        else
        {
            EXPECT_EQ(set.GetValueText(u"k", false), c.text) << c.value;
        }
    }
}

TEST(KynNameValueLua, LargeIdsTravelAsTextAndSmallOnesAsNumbers)
{
    Lua lua;
    KynNameValue set;
    set.SetInt64(u"big", 9007199254740993LL);
    set.SetInt64(u"small", 42);
    set.SetInt64(u"negative", -7);
    ASSERT_EQ(set.PushToLua(lua.L, u"big"), 1);
    EXPECT_EQ(lua_type(lua.L, -1), LUA_TSTRING);
    EXPECT_STREQ(lua_tostring(lua.L, -1), "9007199254740993");
    ASSERT_EQ(set.PushToLua(lua.L, u"small"), 1);
    EXPECT_EQ(lua_type(lua.L, -1), LUA_TNUMBER);
    EXPECT_EQ(lua_tonumber(lua.L, -1), 42.0f);
    ASSERT_EQ(set.PushToLua(lua.L, u"negative"), 1);
    EXPECT_EQ(lua_tonumber(lua.L, -1), -7.0f);

    set.SetBlob(u"blob", "ab", 2);
    const int top = lua_gettop(lua.L);
    EXPECT_EQ(set.PushToLua(lua.L, u"blob"), 0);
    EXPECT_EQ(set.PushToLua(lua.L, u"missing"), 0);
    EXPECT_EQ(lua_gettop(lua.L), top);
    set.SetWString(u"wide", u"w\u00e9");
    ASSERT_EQ(set.PushToLua(lua.L, u"wide"), 1);
    EXPECT_STREQ(lua_tostring(lua.L, -1), "w\xE9") << "wide text narrowed byte by byte";
}

TEST(KynNameValueLua, TablesFlattenIntoDottedKeys)
{
    Lua lua;
    KynNameValue set;
    lua.Push("{10, 20}");
    set.StoreFromLua(lua.L, u"pos");
    EXPECT_EQ(set.GetType(u"pos.1"), 8);
    EXPECT_EQ(set.GetInt64(u"pos.2"), 20);
    lua_settop(lua.L, 0);

    // No entry is keyed "pos" itself; the table is rebuilt from the entries "pos.1" and "pos.2".
    ASSERT_EQ(set.PushToLua(lua.L, u"pos"), 1);
    ASSERT_TRUE(lua_istable(lua.L, -1));
    EXPECT_EQ(lua_objlen(lua.L, -1), 2u) << "keys 1 and 2 come back as numbers";
    lua_rawgeti(lua.L, -1, 2);
    EXPECT_EQ(lua_tonumber(lua.L, -1), 20.0f);
    lua_settop(lua.L, 0);

    set.SetInt32(u"p.z", 3);
    lua.Push("{x = 1, y = true}");
    set.StoreFromLua(lua.L, u"p");
    EXPECT_FALSE(set.HasKey(u"p.z")) << "earlier sub-keys are removed first";
    EXPECT_EQ(set.GetInt64(u"p.x"), 1);
    EXPECT_TRUE(set.GetBool(u"p.y"));
    EXPECT_FALSE(set.GetLuaError());
}

TEST(KynNameValueLua, NestedTablesAreRefused)
{
    Lua lua;
    KynNameValue set;
    lua.Push("{1, {2}}");
    set.StoreFromLua(lua.L, u"p");
    EXPECT_EQ(set.GetInt64(u"p.1"), 1) << "what was stored before the refusal stays";
    EXPECT_FALSE(set.HasKey(u"p.2"));
    EXPECT_TRUE(set.GetLuaError());
    EXPECT_STREQ(lua_tostring(lua.L, -1), "SCRIPT ERROR - Storing nested tables is not supported");
    lua_settop(lua.L, 0);

    // A second set brings its own error flag, so the true result below cannot be left over from
    // the first refusal.
    KynNameValue named;
    lua.Push("{a = {1}}");
    named.StoreFromLua(lua.L, u"q");
    EXPECT_TRUE(named.GetLuaError());
    EXPECT_STREQ(lua_tostring(lua.L, -1), "SCRIPT ERROR - Storing nested tables is not supported");
}

TEST(KynNameValueLua, NilRemovesOnlyTheKey)
{
    Lua lua;
    KynNameValue set;
    set.SetInt32(u"k", 1);
    set.SetInt32(u"k.sub", 2);
    // Unlike storing a table, storing nil leaves the dotted sub-keys alone.
    lua_pushnil(lua.L);
    set.StoreFromLua(lua.L, u"k");
    EXPECT_FALSE(set.HasKey(u"k"));
    EXPECT_TRUE(set.HasKey(u"k.sub"));
}

TEST(KynNameValueLua, StoreFromStackUsesTheKeyBelowTheValue)
{
    Lua lua;
    KynNameValue set;
    // The stack holds an object, then the key, then the value. The numeric key 7 becomes the text
    // key "7".
    lua_pushstring(lua.L, "self");
    lua_pushnumber(lua.L, 7);
    lua_pushboolean(lua.L, 1);
    EXPECT_EQ(set.StoreFromLuaStack(lua.L), 0);
    EXPECT_TRUE(set.GetBool(u"7"));
    lua_settop(lua.L, 0);
    lua_pushstring(lua.L, "key");
    lua_pushboolean(lua.L, 1);
    set.StoreFromLuaStack(lua.L);
    EXPECT_FALSE(set.HasKey(u"key")) << "fewer than three values stores nothing";
}

TEST(KynNameValueLua, LuaToStringOfEachKind)
{
    Lua lua;
    lua_pushboolean(lua.L, 1);
    EXPECT_EQ(LuaToString(lua.L, -1), "");
    lua_newtable(lua.L);
    EXPECT_EQ(LuaToString(lua.L, -1), "");
    lua_pushnil(lua.L);
    EXPECT_EQ(LuaToString(lua.L, -1), "");
    lua_pushnumber(lua.L, 3);
    EXPECT_EQ(LuaToString(lua.L, -1), "3");
    EXPECT_EQ(lua_type(lua.L, -1), LUA_TSTRING) << "the number is converted in place";
    lua_pushlstring(lua.L, "a\0b", 3);
    EXPECT_EQ(LuaToString(lua.L, -1), std::string("a\0b", 3));
}
