/*
 * Tests how messages created for a script call are owned and freed, and how errors raised while
 * they are being filled reach the caller. SendFromScript plays the part of a binding: it lets the
 * Lua state own the message, fills it from the options table, records the send and deletes the
 * message. A script error leaves that function midway, so the live count in CountedWrapper shows
 * whether the state still frees what was skipped. The remaining tests cover protected reads and
 * the list-of-pairs form of name/value sets.
 */
#include "gamemessages/GameMessageLuaOwner.h"
#include "GameMessageTestLua.h"
#include "gamemessages/AddCameraEffect.h"
#include "gamemessages/GameMessageCreatorBase.h"
#include "gamemessages/GameMessageScriptBridge.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/TestFieldTypes.h"

#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A wrapper that counts the messages alive, so a message a script error skipped over shows.
struct CountedWrapper final : GameMsgWrapperBase
{
    explicit CountedWrapper(KYNOBJID target) : GameMsgWrapperBase(target) { ++alive; }
    ~CountedWrapper() override { --alive; }
    GameMessageBase& GetGameMessage() override { return msg; }
    const GameMessageBase& GetGameMessage() const override { return msg; }

    TestFieldTypes msg;
    static int alive;
};
int CountedWrapper::alive = 0;

struct CountedCreator final : GameMessageCreatorBase
{
    std::unique_ptr<GameMsgWrapperBase> Create(KYNOBJID target) const override
    {
        return std::make_unique<CountedWrapper>(target);
    }
    int32_t GetID() const override { return TestFieldTypes::kID; }
    // Stores the flags in the caller's variable and returns a reference to that same variable.
    uint32_t& GetFlags(uint32_t& flags) const override { return flags = TestFieldTypes::kFlags; }
    const char* GetName() const override { return TestFieldTypes::getStaticName(); }
};

std::vector<KYNOBJID> gSent;

// Sends a message the way a script binding does: made, filled from the options table on top, sent, answered.
int SendFromScript(lua_State* L)
{
    static const CountedCreator creator;
    // The state owns the wrapper through the value pushed here, so the raw pointer must not be
    // deleted by hand. A local smart pointer would not do, as a Lua error raised by longjmp skips
    // destructors.
    GameMsgWrapperBase* wrapper = GameMessageLuaOwner::PushNew(L, creator, 42);
    // Moves the owner below the options table: the owner gets the fixed index 1 that Delete uses,
    // and the options end on top, where fromLua reads.
    lua_insert(L, 1);
    // May raise a script error and not return, so the send has to come after it.
    wrapper->GetGameMessage().fromLua(L);
    gSent.push_back(wrapper->targetID);
    // The answer is built from the message, so it has to be pushed before Delete destroys the
    // message.
    wrapper->GetGameMessage().toLua(L);
    GameMessageLuaOwner::Delete(L, 1);
    return 1;
}

std::string Call(LuaState& lua, const char* options)
{
    lua_pushcfunction(lua.L, &SendFromScript);
    // Pushes the options table above the function, as the single argument of the protected call.
    lua.Eval(options);
    if (lua_pcall(lua.L, 1, 1, 0) == 0)
    {
        lua_pop(lua.L, 1);
        return "";
    }
    // Copies the text before the pop, after which Lua may collect the string.
    std::string error = lua_tostring(lua.L, -1);
    lua_pop(lua.L, 1);
    return error;
}
} // namespace

TEST(GameMessageLuaOwner, AScriptErrorWhileTheMessageIsFilledSendsNothingAndLeaksNothing)
{
    LuaState lua;
    gSent.clear();
    EXPECT_EQ(Call(lua, "return {bFlag = true, iValue = 3}"), "");
    EXPECT_EQ(gSent, std::vector<KYNOBJID>{42});
    EXPECT_EQ(CountedWrapper::alive, 0) << "a call that ends normally deletes its message at once";

    EXPECT_EQ(Call(lua, "return {bFlag = 1}"),
              "Invalid type for argument '(*this).bFlag', expecting boolean");
    EXPECT_NE(Call(lua, "return {iValue = {}}").find("number expected"), std::string::npos);
    EXPECT_EQ(gSent.size(), 1u) << "nothing is sent after the error";
    // The failed calls left their owners unreachable; a full collection runs their finalizers now
    // instead of at some later time, so the count can be checked.
    lua_gc(lua.L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(CountedWrapper::alive, 0) << "the state frees the messages the errors left behind";
    EXPECT_EQ(lua_gettop(lua.L), 0);
}

TEST(GameMessageLuaOwner, AProtectedReadGivesTheErrorTextAndLeavesTheStack)
{
    LuaState lua;
    TestFieldTypes m;
    lua.Eval("return {iValue = 5, bFlag = 'yes'}");
    std::string error;
    // The error is caught inside and returned as text, and the message table is still the only
    // stack entry afterwards.
    EXPECT_FALSE(GameMessageLuaOwner::ProtectedFromLua(lua.L, m, error));
    EXPECT_EQ(error, "Invalid type for argument '(*this).bFlag', expecting boolean");
    EXPECT_EQ(lua_gettop(lua.L), 1);
    lua_settop(lua.L, 0);
    lua.Eval("return {iValue = 6}");
    EXPECT_TRUE(GameMessageLuaOwner::ProtectedFromLua(lua.L, m, error));
    EXPECT_EQ(m.iValue, 6);
    EXPECT_EQ(lua_gettop(lua.L), 1);
}

TEST(GameMessageLuaOwner, NameValueSetsComeFromScriptsAsListsOfPairsOrRaiseTheConfigurationText)
{
    LuaState lua;
    // Pairs are stored as they are read: in the second row 'first' is kept although 'broken' has
    // no value and raises the error. An empty list, a table keyed by name, a plain number and a
    // table used as a name raise the same text.
    const struct
    {
        const char* table;
        bool raises;
        const char* stored; // a name stored before the end, or null
    } cases[] = {
        {"return {configData = {{'speed', 3}, {'name', 'fast'}, {7, true}}}", false, "name"},
        {"return {configData = {{'first', 1}, {'broken'}}}", true, "first"},
        {"return {configData = {}}", true, nullptr},
        {"return {configData = {speed = 3}}", true, nullptr},
        {"return {configData = 5}", true, nullptr},
        {"return {configData = {{{}, 1}}}", true, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.table);
        AddCameraEffect m;
        lua.Eval(c.table);
        EXPECT_EQ(lua.FromLuaError(m), c.raises ? GameMessageScriptBridge::kConfigDataError : "");
        if (c.stored)
            EXPECT_TRUE(m.configData.HasKey(StringToWString(c.stored)));
        lua_settop(lua.L, 0);
    }
    // A nested table in a value is refused on its own: the fields after the set are still read from the
    // message's table.
    {
        AddCameraEffect m;
        // The value of 'a' is itself a table. It raises no error, and 'b', duration and effectID
        // are still read, which would fail if the refused value left the stack unbalanced.
        lua.Eval("return {configData = {{'a', {{1}}}, {'b', 2}}, duration = 4, effectID = 'shake'}");
        EXPECT_EQ(lua.FromLuaError(m), "");
        EXPECT_TRUE(m.configData.HasKey(u"b"));
        EXPECT_FLOAT_EQ(m.duration, 4.0f);
        EXPECT_EQ(m.effectID, u"shake");
        lua_settop(lua.L, 0);
    }
    AddCameraEffect m;
    lua.Eval("return {configData = {{'speed', 3}, {'name', 'fast'}, {7, true}}}");
    m.fromLua(lua.L);
    EXPECT_EQ(m.configData.GetValueText(u"speed", false), u"3");
    EXPECT_EQ(m.configData.GetString(u"name"), "fast");
    // The numeric name 7 was turned into the text "7" and is found under that.
    EXPECT_TRUE(m.configData.GetBool(u"7"));
}
