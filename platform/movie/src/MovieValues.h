#pragma once

#include "kynutil/GFxValue.h"

#include <string>

struct lua_State;

// Values between a movie's Lua state and the program: undefined is nil, null the movie's ui.null, narrow
// strings their bytes, wide strings UTF-8, objects keyed tables, arrays sequences.
class MovieValues
{
public:
    // Deeper trees than the AMF3 reader takes do not reach a movie or leave one.
    static constexpr int kMaxDepth = 64;
    static constexpr const char* kNullKey = "kyn.movie.null";

    // Pushes the value; a tree deeper than kMaxDepth is cut there (nil) and refused is set.
    static void Push(lua_State* L, const GFxValue& value, bool& refused);
    // The value at the index. Table keys become members in ascending order, so a tree encodes alike each
    // time; a deeper or cyclic table gives undefined and sets refused. Functions and other values give
    // undefined.
    static GFxValue Read(lua_State* L, int index, bool& refused);
};
