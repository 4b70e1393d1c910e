#pragma once

#include <string>

struct lua_State;

// The text of a string or number on the script stack with its full length (a number is converted in place, as
// the script library does); empty for every other value.
std::string LuaToString(lua_State* L, int index);
