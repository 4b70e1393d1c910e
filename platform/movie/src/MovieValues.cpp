/*
 * Turns a GFxValue tree into Lua values and back by two recursive walks that share a depth limit.
 * Going in, PushAt leaves exactly one value on the stack for each node, so its caller can store it
 * straight away. Coming back, ReadAt copies a table by raw access and leaves the stack at the
 * height it found. Null has no Lua type here, so both walks use the one value kept in the registry
 * under kNullKey. A cut anywhere in the tree sets the caller's refused flag, which nothing here
 * clears; it must be false beforehand.
 */
#include "MovieValues.h"

#include "kynutil/KynStringConvert.h"

extern "C"
{
#include "lauxlib.h"
#include "lua.h"
}

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
bool IsNull(lua_State* L, int index)
{
    lua_getfield(L, LUA_REGISTRYINDEX, MovieValues::kNullKey);
    // The getfield above pushed one value, so a relative index now lies one deeper: -1 becomes -2.
    // The raw comparison runs no metamethod.
    const bool same = lua_rawequal(L, index < 0 ? index - 1 : index, -1) != 0;
    lua_pop(L, 1);
    return same;
}

void PushAt(lua_State* L, const GFxValue& value, int depth, bool& refused)
{
    // The top is depth 0, so a value at depth 64 is still pushed and one at 65 becomes nil.
    if (depth > MovieValues::kMaxDepth || !lua_checkstack(L, 4))
    {
        refused = true;
        lua_pushnil(L);
        return;
    }
    switch (value.GetType())
    {
    case GFxValue::VT_Null:
        lua_getfield(L, LUA_REGISTRYINDEX, MovieValues::kNullKey);
        return;
    case GFxValue::VT_Boolean:
        lua_pushboolean(L, value.GetBool() ? 1 : 0);
        return;
    case GFxValue::VT_Number:
        lua_pushnumber(L, static_cast<lua_Number>(value.GetNumber()));
        return;
    case GFxValue::VT_String:
        lua_pushstring(L, value.GetString());
        return;
    case GFxValue::VT_StringW:
    {
        const std::string text = WStringToUTF8(value.GetStringW());
        lua_pushlstring(L, text.data(), text.size());
        return;
    }
    case GFxValue::VT_Object:
        lua_createtable(L, 0, static_cast<int>(value.GetMemberCount()));
        for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
        {
            const std::string& name = value.GetMemberName(i);
            lua_pushlstring(L, name.data(), name.size());
            PushAt(L, value.GetMemberValue(i), depth + 1, refused);
            // Pops key and value. An undefined member arrives as nil, and storing nil leaves the
            // key out of the table.
            lua_rawset(L, -3);
        }
        return;
    case GFxValue::VT_Array:
        lua_createtable(L, static_cast<int>(value.GetSize()), 0);
        for (uint32_t i = 0; i < value.GetSize(); ++i)
        {
            const GFxValue* element = value.GetElement(i);
            // The skipped slot stays a hole. With elements 0 and 2 only, Lua holds keys 1 and 3,
            // which ReadAt gives back as an object with members "1" and "3".
            if (element == nullptr)
                continue;
            PushAt(L, *element, depth + 1, refused);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return;
    default:
        lua_pushnil(L);
        return;
    }
}

// The key below the value at the top of the stack as a member name, without converting the key in place
// (lua_next needs it as it is).
bool KeyName(lua_State* L, std::string& name)
{
    const int type = lua_type(L, -2);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return false;
    // lua_tolstring turns a number into a string where it lies, so it works on a copy.
    lua_pushvalue(L, -2);
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    name.assign(text, size);
    lua_pop(L, 1);
    return true;
}

GFxValue ReadAt(lua_State* L, int index, int depth, std::vector<const void*>& path, bool& refused)
{
    GFxValue value;
    switch (lua_type(L, index))
    {
    case LUA_TBOOLEAN:
        value.SetBoolean(lua_toboolean(L, index) != 0);
        return value;
    case LUA_TNUMBER:
        value.SetNumber(lua_tonumber(L, index));
        return value;
    case LUA_TSTRING:
    {
        size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        value.SetString(std::string(text, size).c_str());
        return value;
    }
    case LUA_TTABLE:
        break;
    default:
        return value;
    }
    if (IsNull(L, index))
    {
        value.SetNull();
        return value;
    }
    // The path holds only the tables now being read, from the top down to this one. A table met
    // inside itself is refused, while one shared by two siblings is copied twice.
    const void* table = lua_topointer(L, index);
    if (depth >= MovieValues::kMaxDepth || std::find(path.begin(), path.end(), table) != path.end() ||
        !lua_checkstack(L, 6))
    {
        refused = true;
        return value;
    }
    path.push_back(table);
    // The pushes below move the top, so a relative index would soon point elsewhere.
    const int absolute = index < 0 ? lua_gettop(L) + index + 1 : index;
    // A sequence 1..n and nothing else is an array; any other table an object.
    const size_t length = lua_objlen(L, absolute);
    size_t count = 0;
    bool sequence = length > 0;
    std::vector<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, absolute) != 0)
    {
        ++count;
        if (lua_type(L, -2) != LUA_TNUMBER)
            sequence = false;
        std::string name;
        if (KeyName(L, name))
            names.push_back(name);
        lua_pop(L, 1);
    }
    // An extra number key such as 2.5 beside 1 and 2 gives count 3 against length 2, hence an
    // object. An empty table has length 0 and is an object too.
    sequence = sequence && count == length;
    if (sequence)
    {
        value.SetArray();
        for (size_t i = 1; i <= length; ++i)
        {
            lua_rawgeti(L, absolute, static_cast<int>(i));
            value.GetOrCreateElement(static_cast<uint32_t>(i - 1)) = ReadAt(L, -1, depth + 1, path, refused);
            lua_pop(L, 1);
        }
    }
    else
    {
        value.SetObject();
        // lua_next follows no fixed order. The names sort as text, so "10" comes before "2".
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
        {
            // A number key was read as its text; it is found again as the number.
            lua_pushlstring(L, name.data(), name.size());
            lua_rawget(L, absolute);
            if (lua_isnil(L, -1))
            {
                lua_pop(L, 1);
                lua_pushnumber(L, static_cast<lua_Number>(std::strtod(name.c_str(), nullptr)));
                lua_rawget(L, absolute);
            }
            value.GetOrCreateMember(name.c_str()) = ReadAt(L, -1, depth + 1, path, refused);
            lua_pop(L, 1);
        }
    }
    path.pop_back();
    return value;
}
} // namespace

void MovieValues::Push(lua_State* L, const GFxValue& value, bool& refused)
{
    PushAt(L, value, 0, refused);
}

GFxValue MovieValues::Read(lua_State* L, int index, bool& refused)
{
    std::vector<const void*> path;
    return ReadAt(L, index, 0, path, refused);
}
