#pragma once

#include "gamemessages/GameMessageBase.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

// A Lua state for the message tests, with the evaluation of a table and a protected fromLua.
struct LuaState
{
    LuaState() : L(luaL_newstate()) { luaL_openlibs(L); }
    ~LuaState() { lua_close(L); }
    // Runs a chunk that returns one value and leaves it on the stack.
    void Eval(const char* code)
    {
        ASSERT_EQ(luaL_loadstring(L, code), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    }
    // fromLua under a protected call, so a raised script error comes back as its text.
    std::string FromLuaError(GameMessageBase& m)
    {
        lua_pushlightuserdata(L, &m);
        lua_pushcclosure(
            L,
            [](lua_State* state) -> int
            {
                auto* message = static_cast<GameMessageBase*>(lua_touserdata(state, lua_upvalueindex(1)));
                message->fromLua(state);
                return 0;
            },
            1);
        lua_insert(L, -2);
        if (lua_pcall(L, 1, 0, 0) == 0)
            return "";
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }
    lua_State* L;
};
