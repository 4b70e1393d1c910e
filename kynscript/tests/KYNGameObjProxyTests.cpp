/*
 * Drives game object proxies from Lua chunks against a fake world and checks both sides: what the
 * script gets back and what the world was sent or still has registered. The tests follow a proxy
 * through creation, refresh, deletion of its object and collection. They also cover message
 * methods, variables with their template fallback, and handles whose proxy the program has
 * destroyed.
 */
#include "FakeGameObjects.h"
#include "LuaChunk.h"

#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNScriptObject.h"
#include "kynutil/LuaToString.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace
{
struct ProxyFixture : ::testing::Test
{
    KYNInterfaceTable table;
    FakeGameObjects world;
    lua_State* L = nullptr;

    ProxyFixture()
    {
        table.RegisterInterface(&world);
        L = luaL_newstate();
        luaL_openlibs(L);
        // Both registrations come before a test pushes its first proxy into this state.
        KYNScriptObject::CreateUserdataTable(L);
        KYNGameObjProxy::RegisterType(L);
        LogLines::Get().Clear();
    }
    // Runs before the members are destroyed, so proxies collected while the state closes can still
    // unregister from the world through the table.
    ~ProxyFixture() override { lua_close(L); }

    // The global is the only reference left, so setting it to nil makes the proxy collectable.
    void SetProxy(const char* global, KYNOBJID id)
    {
        KYNGameObjProxy::PushNew(L, id, &table);
        lua_setglobal(L, global);
    }
    std::string Run(const char* chunk) { return RunChunk(L, chunk); }
    std::string Text(const char* chunk) { return ChunkResult(L, chunk); }
};
} // namespace

TEST_F(ProxyFixture, ExistsFollowsTheObjectWhileGetIDKeepsTheFirstId)
{
    // Object 42 does not exist yet, so the world marks this proxy gone. It stays so until
    // RefreshProxy, even after the object is added.
    SetProxy("later", 42);
    EXPECT_EQ(Text("result = later:Exists()"), "false");
    world.Add(42);
    EXPECT_EQ(Text("later:RefreshProxy() result = later:Exists()"), "true");

    SetProxy("other", 42);
    EXPECT_EQ(world.proxies.count(42), 2u);
    world.Delete(42);
    EXPECT_EQ(Text("result = tostring(later:Exists()) .. tostring(other:Exists())"), "falsefalse");
    EXPECT_EQ(Text("result = later:GetID()"), "42");

    // The id is 2^63 + 1, which a double would round to 9223372036854775808; the expected text
    // shows that no digit is lost.
    SetProxy("high", 0x8000000000000001ull);
    EXPECT_EQ(Text("result = high:GetID()"), "9223372036854775809");

    // Collected proxies leave the registry.
    world.Add(7);
    SetProxy("short", 7);
    EXPECT_EQ(world.proxies.count(7), 1u);
    Run("short = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(world.proxies.count(7), 0u);
}

TEST_F(ProxyFixture, MessageMethodsAreThoseScriptsMaySendAndAnswerOnlyWhenTheyWriteBack)
{
    world.Add(5).templateID = 1234;
    world.Add(6);
    SetProxy("obj", 5);
    SetProxy("helper", 6);
    // Id 99 is not in the world, so this proxy is gone from the start.
    SetProxy("gone", 99);

    EXPECT_EQ(Text("result = obj:GetZIM({}).objtemplate"), "1234");
    ASSERT_EQ(world.sent.size(), 1u);
    EXPECT_EQ(world.sent[0].name, "GetZIM");
    EXPECT_EQ(world.sent[0].target, 5u);

    // The handler fills the votes in, but the message has no script form to write them back.
    EXPECT_EQ(Text("result = select('#', obj:GetVotesLeft({}))"), "0");
    EXPECT_EQ(world.sent.back().name, "GetVotesLeft");
    // A message scripts may not send has no method.
    EXPECT_EQ(Text("result = obj.GetScriptVarsPtr"), "nil");
    // Without a table the message goes with its defaults.
    EXPECT_EQ(Text("result = obj:GetZIM().objtemplate"), "1234");

    world.sent.clear();
    EXPECT_EQ(Run("obj:GetZIM({rerouteID = helper, ignoreID = helper})"), "");
    EXPECT_EQ(Run("obj:GetZIM({rerouteID = gone})"), "");
    ASSERT_EQ(world.sent.size(), 2u);
    EXPECT_EQ(world.sent[0].rerouteID, 6u);
    EXPECT_EQ(world.sent[0].ignoreID, 6u);
    // A gone proxy given as an object parameter turns into id 0, and the message is still sent.
    EXPECT_EQ(world.sent[1].rerouteID, 0u);
    // A plain number is no proxy: the call raises an error and the count stays at 2.
    EXPECT_NE(Run("obj:GetZIM({rerouteID = 6})"), "");
    EXPECT_EQ(world.sent.size(), 2u);

    // A gone proxy's messages address id 0.
    world.Delete(5);
    Run("obj:GetZIM({})");
    EXPECT_EQ(world.sent.back().target, 0u);
}

TEST_F(ProxyFixture, AMessageWhoseTableRaisesAnErrorIsNeitherSentNorKept)
{
    world.Add(5);
    SetProxy("obj", 5);
    EXPECT_EQ(
        Run("obj:AddCameraEffect({configData = 5})"),
        "Error getting config data from Lua.  Make sure the configData is set as such:\nlocal config = { "
        "{\"Var1\", someValue} , {\"Var2\", otherVal} }");
    // The inner table has a name but no value.
    EXPECT_NE(Run("obj:AddCameraEffect({configData = {{'speed'}}})"), "");
    EXPECT_NE(
        Run("obj:RacingPlayerClientEvent({clientEventType = 'invalid'})").find("Unknown enum value: invalid"),
        std::string::npos);
    // All three calls failed while their tables were being read, before anything was sent.
    EXPECT_TRUE(world.sent.empty());
    EXPECT_EQ(Run("obj:AddCameraEffect({configData = {{'speed', 3}}, duration = 2})"), "");
    ASSERT_EQ(world.sent.size(), 1u);
    EXPECT_EQ(world.sent[0].name, "AddCameraEffect");
    Run("collectgarbage() collectgarbage()");
    // Neither the failed calls nor the good one left a value on the stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ProxyFixture, VariablesAreTheObjectsAndFallBackToItsTemplate)
{
    FakeGameObjects::Object& object = world.Add(5);
    object.templateID = 77;
    object.networkVars.SetInt32(u"score", 12);
    // Template 77 has component 5 with row 301 and component 7 with row 302. A lookup of 'speed'
    // goes from the object's template to row 301 of ScriptComponent and finds 2.5.
    world.templates[77] = {{5, 301}, {7, 302}};
    world.rows[{u"ScriptComponent", 301}][u"ScriptComponent"][u"speed"].SetFloat(2.5f);
    world.rows[{u"DestructibleComponent", 302}][u"DestructibleComponent"][u"armor"].SetInt32(3);
    world.rows[{u"DestructibleComponent", 302}][u"DestructibleComponent"][u"big"].SetUInt32(3);
    SetProxy("obj", 5);

    EXPECT_EQ(Text("obj:SetVar('name', 'crate') result = obj:GetVar('name')"), "crate");
    EXPECT_EQ(object.vars.GetString(u"name"), "crate");
    // Left out, the value is no nil: the variable stays. Values past the third take no part.
    EXPECT_EQ(Text("obj:SetVar('name') result = obj:GetVar('name')"), "crate");
    EXPECT_EQ(Text("obj:SetVar('name', 'lid', 'extra') result = obj:GetVar('name')"), "lid");
    // The value 'lid' must not have been taken for a variable name.
    EXPECT_FALSE(object.vars.HasKey(u"lid"));
    // An explicit nil clears the variable, unlike the left-out value above.
    EXPECT_EQ(Text("obj:SetVar('name', nil) result = obj:GetVar('name')"), "nil");
    EXPECT_EQ(Text("obj:SetVar('n', 3) result = obj:GetVar('n') + 1"), "4");
    EXPECT_EQ(Text("obj:SetVar('t', {a = {b = 1}})"),
              "error: SCRIPT ERROR - Storing nested tables is not supported");

    // Never set: the template's columns, script component first; an unsigned 32-bit column has no text.
    EXPECT_EQ(Text("result = obj:GetVar('speed')"), "2.5");
    // The column holds an integer, yet it reaches the script as a string: the type and the value
    // join to "string3".
    EXPECT_EQ(Text("result = type(obj:GetVar('armor')) .. obj:GetVar('armor')"), "string3");
    EXPECT_EQ(Text("result = obj:GetVar('big')"), "nil");
    EXPECT_EQ(Text("result = obj:GetVar('')"), "nil");

    EXPECT_EQ(Text("result = obj:GetNetworkVar('score')"), "12");
    // Network variables have no template fallback, though 'speed' is found through GetVar.
    EXPECT_EQ(Text("result = obj:GetNetworkVar('speed')"), "nil");

    // The object exists but hands out no variable store, so the write has nowhere to go and the
    // read gives nil.
    world.Add(8).hasVars = false;
    SetProxy("bare", 8);
    EXPECT_EQ(Text("bare:SetVar('x', 1) result = bare:GetVar('x')"), "nil");
}

TEST_F(ProxyFixture, DeletedObjectTakesItsVariablesAlong)
{
    // The variables belong to the object: a proxy that read them must not keep them past its deletion.
    world.Add(5).vars.SetInt32(u"hp", 9);
    SetProxy("obj", 5);
    EXPECT_EQ(Text("result = obj:GetVar('hp')"), "9");
    world.Delete(5);
    EXPECT_EQ(Text("result = obj:GetVar('hp')"), "nil");
    // Writing through a proxy whose object is gone raises no error; the chunk runs on to its last
    // statement.
    EXPECT_EQ(Text("obj:SetVar('hp', 1) result = 'stored nowhere'"), "stored nowhere");
}

TEST_F(ProxyFixture, AProxyTheProgramDeletedIsANullHandle)
{
    world.Add(5);
    auto owned = std::make_unique<KYNGameObjProxy>(5, nullptr, &table);
    // With false the program keeps ownership, so the Lua handle outlives the proxy and has to
    // notice that it is gone.
    owned->PushToLua(L, false);
    lua_setglobal(L, "held");
    owned.reset();

    // Nothing is returned or sent, and the log line is the only trace of the call.
    EXPECT_EQ(Text("result = select('#', held:GetZIM({}))"), "0");
    EXPECT_TRUE(LogLines::Get().Contains(u"A game object method was apparently called on nil.", 3));
    EXPECT_TRUE(world.sent.empty());
    EXPECT_EQ(Text("result = held:GetVar('x')"), "nil");
    EXPECT_EQ(Text("result = held:Exists()"), "false");
    EXPECT_EQ(Text("held:SetVar('x', 1) held:RefreshProxy() result = held:GetID()"), "nil");
    // Unlike GetVar, which gives nil on a null handle, GetNetworkVar raises an error.
    EXPECT_NE(Run("held:GetNetworkVar('x')"), "");
    // Another type in the proxy's place is an argument error.
    EXPECT_NE(Run("held.GetID({})"), "");
}

// With the stack full, a new proxy is a script error naming the whole id, and nothing is left behind.
TEST_F(ProxyFixture, AProxyThatFindsNoRoomOnTheStackIsAScriptError)
{
    lua_pushcfunction(L,
                      [](lua_State* state)
                      {
                          // Each round pushes one nil, until Lua refuses four more slots; PushNew
                          // then runs with the stack as good as full.
                          while (lua_checkstack(state, 4))
                              lua_pushnil(state);
                          // The id is 2^64 - 1, the largest one, so a signed or shortened
                          // conversion would show in the message.
                          KYNGameObjProxy::PushNew(state, 18446744073709551615ull, nullptr);
                          return 1;
                      });
    // The error has to arrive through pcall, which proves that it was raised as a Lua error.
    ASSERT_NE(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "No room on the stack for an object of id 18446744073709551615");
    lua_pop(L, 1);
}
