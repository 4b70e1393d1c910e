/*
 * Copies a Lua string or number into a std::string; other types give an empty one.
 */
#include "kynutil/LuaToString.h"

#include <lua.hpp>

std::string LuaToString(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return std::string();
    // The explicit length keeps zero bytes inside the string. For a number, lua_tolstring turns
    // the stack slot itself into a string, so do not use this on a key during lua_next.
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}
