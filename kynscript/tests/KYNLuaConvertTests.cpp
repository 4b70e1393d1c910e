/*
 * Checks the conversions that carry vectors, quaternions, name/value sets, UI values and path
 * waypoints between Lua and native code. The tests share one Lua state held by the fixture: Push
 * leaves the value of an expression on the stack for a reader to take, and Eval takes what a push
 * function left, binds it to a global and returns an expression over it as text. A refused table
 * is recognised by the message the reader leaves on top of the stack, which is why the stack is
 * emptied between cases.
 */
#include "FakeGameObjects.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelPath.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNLuaConvert.h"
#include "kynscript/KYNScriptObject.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/LuaToString.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace
{
struct ConvertFixture : ::testing::Test
{
    lua_State* L = luaL_newstate();

    ConvertFixture()
    {
        luaL_openlibs(L);
        KYNScriptObject::CreateUserdataTable(L);
    }
    ~ConvertFixture() override { lua_close(L); }

    // Leaves the value of the expression on the stack.
    void Push(const char* expression)
    {
        const std::string chunk = std::string("return ") + expression;
        // A failed assertion here returns from Push only, so the calling test would go on with the
        // error text on the stack instead of its value.
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << LuaToString(L, -1);
    }
    // The value of the expression over the table on top of the stack, bound as "t".
    std::string Eval(const char* expression)
    {
        // Setting the global pops the table, so a successful Eval leaves the stack one value lower
        // than it found it.
        lua_setglobal(L, "t");
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(L, chunk.c_str()) != 0)
            return "error";
        std::string text = LuaToString(L, -1);
        lua_pop(L, 1);
        return text;
    }
};
} // namespace

TEST_F(ConvertFixture, VectorsAndQuaternionsTravelAsNamedFields)
{
    // The text 'abc' and the missing z both read as 0. The same table serves both readers, since
    // the vector takes no notice of w.
    Push("{x = 1.5, y = 'abc', w = 4}");
    const NiPoint3 vector = ReadVectorFromLua(L, -1);
    EXPECT_FLOAT_EQ(vector.x, 1.5f);
    EXPECT_FLOAT_EQ(vector.y, 0.0f);
    EXPECT_FLOAT_EQ(vector.z, 0.0f);
    const NiQuaternion quaternion = ReadQuaternionFromLua(L, -1);
    EXPECT_FLOAT_EQ(quaternion.m_fW, 4.0f);
    EXPECT_FLOAT_EQ(quaternion.m_fX, 1.5f);
    lua_settop(L, 0);

    PushVectorToLua(L, NiPoint3{1, 2, 3});
    EXPECT_EQ(Eval("t.x .. ',' .. t.y .. ',' .. t.z"), "1,2,3");
    NiQuaternion turn;
    turn.m_fW = 0.5f;
    turn.m_fX = 0.25f;
    PushQuaternionToLua(L, turn);
    EXPECT_EQ(Eval("t.w .. ',' .. t.x .. ',' .. t.y"), "0.5,0.25,0");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ConvertFixture, ConfigDataIsAListOfPairs)
{
    // A list reads when it holds at least one entry and its entries are pairs of a string or
    // number key and a value. An empty list, a pair without a value, a boolean key and a plain
    // keyed table are refused.
    const struct
    {
        const char* list;
        bool read;
    } cases[] = {
        {"{}", false},
        {"{{'Var1', 1}}", true},
        {"{{'Var1', 1}, {2, 'two'}}", true},
        {"{{'Var1', 1}, {'Var2'}}", false},
        {"{{true, 1}}", false},
        {"{Var1 = 1}", false},
        // The nested table is refused and logged; the pairs around it are read and the stack stays as it was.
        {"{{'Var1', 1}, {'t', {{1}}}, {'after', 2}}", true},
        {"'Var1'", false},
    };
    for (const auto& c : cases)
    {
        // Emptying the stack puts the table at index 1, the index handed to the reader.
        lua_settop(L, 0);
        Push(c.list);
        KynNameValue set;
        EXPECT_EQ(ReadConfigDataFromLua(L, set, 1), c.read) << c.list;
        if (c.read)
        {
            EXPECT_EQ(lua_gettop(L), 1) << c.list;
            EXPECT_FLOAT_EQ(set.GetFloat(u"Var1"), 1.0f) << c.list;
        }
        else
        {
            // Searching backwards from position 0 gives 0 exactly when the text begins with the
            // message.
            EXPECT_EQ(LuaToString(L, -1).rfind("Error getting config data from Lua.", 0), 0u) << c.list;
        }
    }
    lua_settop(L, 0);
    KynNameValue empty;
    PushKynNameValueToLua(L, empty);
    // An empty set arrives as an empty table. If nil arrived instead, next would raise and Eval
    // would answer "error".
    EXPECT_EQ(Eval("next(t) == nil"), "true");
}

TEST_F(ConvertFixture, UIValuesFromAndToTables)
{
    KYNInterfaceTable table;
    FakeGameObjects world;
    table.RegisterInterface(&world);
    world.Add(77);
    KYNGameObjProxy::PushNew(L, 77, &table);
    lua_setglobal(L, "obj");

    GFxValue object;
    // Text that looks like a number turns into one, so '12' arrives as 12.0; a leading bar keeps
    // it text and is dropped, so '|12' arrives as "12". A proxy becomes its object ID as text, and
    // a function becomes an undefined member.
    Push("{{'n', '12'}, {'s', '|12'}, {'plain', 'text'}, {'b', false}, {'id', obj}, {'f', print}}");
    ASSERT_TRUE(GfxValue::get(L, object, -1));
    EXPECT_EQ(object.GetMember("n").GetType(), GFxValue::VT_Number);
    EXPECT_DOUBLE_EQ(object.GetMember("n").GetNumber(), 12.0);
    EXPECT_STREQ(object.GetMember("s").GetString(), "12");
    EXPECT_STREQ(object.GetMember("plain").GetString(), "text");
    EXPECT_EQ(object.GetMember("b").GetType(), GFxValue::VT_Boolean);
    EXPECT_STREQ(object.GetMember("id").GetString(), "77");
    EXPECT_EQ(object.GetMember("f").GetType(), GFxValue::VT_Undefined);

    const struct
    {
        const char* data;
        const char* error;
    } refused[] = {
        {"'flat'", "GfxValue::get - Provided data was not a table."},
        {"{{1, 2}}", "GfxValue::get - The provided table was not of the correct format."},
        {"{{'short'}}", "GfxValue::get - The provided table was not of the correct format."},
        {"{{'t', {}}}", "GfxValue::get - The value associated with name t is a table."},
    };
    for (const auto& c : refused)
    {
        lua_settop(L, 0);
        Push(c.data);
        GFxValue target;
        EXPECT_FALSE(GfxValue::get(L, target, 1)) << c.data;
        EXPECT_EQ(LuaToString(L, -1).rfind(c.error, 0), 0u) << LuaToString(L, -1);
    }
    lua_settop(L, 0);

    GFxValue shown;
    shown.GetOrCreateMember("flag").SetBoolean(true);
    shown.GetOrCreateMember("count").SetNumber(3);
    shown.GetOrCreateMember("name").SetString("crate");
    shown.GetOrCreateMember("wide").SetStringW(u"caf\u00e9");
    shown.GetOrCreateMember("inner").GetOrCreateMember("x").SetNumber(1);
    // The wide text comes back with é as the single byte E9, not as UTF-8, and the nested object
    // is left out, so t.inner is nil.
    PushGFxObjectToLua(L, shown);
    EXPECT_EQ(Eval("tostring(t.flag) .. t.count .. t.name .. t.wide .. tostring(t.inner)"),
              "true3cratecaf\xe9nil");
    // The proxy in this state was made with the local interface table, so the state is closed
    // while that table still lives. The new state gives the fixture's destructor something to
    // close.
    lua_close(L);
    L = luaL_newstate();
}

TEST_F(ConvertFixture, PathWaypointsTellTheLastPointAndTheirActions)
{
    LevelPath path;
    path.SetName(u"ridge");
    path.AddWaypoint({1, 2, 3});
    LevelPathWaypoint& middle = path.AddWaypoint({4, 5, 6});
    middle.AddAction(u"wait", u"2.5");
    middle.AddAction(u"comma", u"1,5");
    middle.AddAction(u"signed", u"-3");
    middle.AddAction(u"run", u"true");
    middle.AddAction(u"Run", u"True");
    middle.AddAction(u"emote", u"");
    path.AddWaypoint({7, 8, 9});

    // Index 3 lies past the last of the three waypoints, so its table stays empty. Action values
    // are converted: "2.5" becomes a number and "true" a boolean, while "-3" and "True" stay text
    // and an empty value becomes nil.
    const struct
    {
        uint32_t index;
        const char* expression;
        const char* result;
    } cases[] = {
        {0, "t.isLastPoint", "false"},
        {0, "t.actions", "nil"},
        {2, "t.isLastPoint", "true"},
        {3, "next(t)", "nil"},
        {1, "#t.actions", "6"},
        {1, "t.actions[1].name .. '=' .. t.actions[1].value .. type(t.actions[1].value)", "wait=2.5number"},
        {1, "t.actions[2].value", "1"},
        {1, "type(t.actions[3].value)", "string"},
        {1, "t.actions[4].value == true", "true"},
        {1, "t.actions[5].value", "True"},
        {1, "t.actions[6].name .. tostring(t.actions[6].value)", "emotenil"},
    };
    for (const auto& c : cases)
    {
        // The waypoint function fills the table on top of the stack and makes none itself, so each
        // case starts from a new one.
        lua_newtable(L);
        PushPathWaypointToLua(L, path, c.index);
        EXPECT_EQ(Eval(c.expression), c.result) << c.index << ": " << c.expression;
    }

    // Fields go in raw: a table that refuses new keys still gets them.
    Push("setmetatable({}, {__newindex = function() error('refused') end})");
    PushPathWaypointToLua(L, path, 1);
    EXPECT_EQ(Eval("rawget(t, 'isLastPoint')"), "false");
    const int top = lua_gettop(L);
    // A null state is accepted and does nothing.
    PushPathWaypointToLua(nullptr, path, 0);
    EXPECT_EQ(lua_gettop(L), top);
}
