#pragma once

#include "kynutil/LuaToString.h"

#include <lua.hpp>
#include <string>

// Runs a chunk; its error text, or empty when it ran.
inline std::string RunChunk(lua_State* L, const std::string& chunk)
{
    if (luaL_dostring(L, chunk.c_str()) == 0)
        return {};
    std::string error = LuaToString(L, -1);
    lua_pop(L, 1);
    return error;
}

// Runs a chunk and reads the global "result" as text ("nil", "true", "false", or the string or number);
// "error: " and the text when the chunk fails.
inline std::string ChunkResult(lua_State* L, const std::string& chunk)
{
    std::string error = RunChunk(L, chunk);
    if (!error.empty())
        return "error: " + error;
    lua_getglobal(L, "result");
    std::string text = lua_isnil(L, -1)       ? "nil"
                       : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                              : LuaToString(L, -1);
    lua_pop(L, 1);
    return text;
}
