/*
 * Moves message fields between C++ values and Lua tables. The pushers leave one new value on top
 * of the stack, the setters store a member in the table on top, and the field readers look a
 * member up in the value on top. Most named readers go through FetchField, which treats nil as
 * absent, so the C++ value then keeps what it held. Object ids, name-value sets and path fields
 * pass through the installed script bridge, which decides their Lua form.
 */
#include "gamemessages/GameMessageLua.h"

#include "gamemessages/GameMessageScriptBridge.h"
#include "kynutil/KynStringConvert.h"

#include <cstdlib>
#include <cstring>

void GameMessageLua::Push(lua_State* L, const std::u16string& v)
{
    // Lua strings are byte strings, so the text is converted first; the explicit length keeps an
    // embedded NUL from ending it early.
    const std::string utf8 = WStringToUTF8(v);
    lua_pushlstring(L, utf8.data(), utf8.size());
}

void GameMessageLua::Push(lua_State* L, const NiPoint2& v)
{
    lua_createtable(L, 0, 0);
    SetField(L, "x", v.x);
    SetField(L, "y", v.y);
}

void GameMessageLua::Push(lua_State* L, const NiPoint3& v)
{
    lua_createtable(L, 0, 0);
    SetField(L, "x", v.x);
    SetField(L, "y", v.y);
    SetField(L, "z", v.z);
}

void GameMessageLua::Push(lua_State* L, const NiQuaternion& v)
{
    lua_createtable(L, 0, 0);
    SetField(L, "m_fW", v.m_fW);
    SetField(L, "m_fX", v.m_fX);
    SetField(L, "m_fY", v.m_fY);
    SetField(L, "m_fZ", v.m_fZ);
}

// Stores the same members as Push, so a lookup by name cannot tell them apart. Only the insertion
// order differs, which can change the order in which a traversal such as pairs meets the keys.
void GameMessageLua::PushYXZ(lua_State* L, const NiPoint2& v)
{
    lua_createtable(L, 0, 0);
    SetField(L, "y", v.y);
    SetField(L, "x", v.x);
}

void GameMessageLua::PushYXZ(lua_State* L, const NiPoint3& v)
{
    lua_createtable(L, 0, 0);
    SetField(L, "y", v.y);
    SetField(L, "x", v.x);
    SetField(L, "z", v.z);
}

void GameMessageLua::PushYXZ(lua_State* L, const NiQuaternion& v)
{
    lua_createtable(L, 0, 0);
    SetField(L, "m_fW", v.m_fW);
    SetField(L, "m_fZ", v.m_fZ);
    SetField(L, "m_fX", v.m_fX);
    SetField(L, "m_fY", v.m_fY);
}

// The lookup order shows when a lookup raises an error: y has then already been replaced while x
// still holds its old value.
void GameMessageLua::TakeYXZ(lua_State* L, NiPoint2& v)
{
    GetField(L, "y", v.y);
    GetField(L, "x", v.x);
}

void GameMessageLua::TakeYXZ(lua_State* L, NiPoint3& v)
{
    GetField(L, "y", v.y);
    GetField(L, "x", v.x);
    GetField(L, "z", v.z);
}

void GameMessageLua::TakeYXZ(lua_State* L, NiQuaternion& v)
{
    GetField(L, "m_fW", v.m_fW);
    GetField(L, "m_fZ", v.m_fZ);
    GetField(L, "m_fX", v.m_fX);
    GetField(L, "m_fY", v.m_fY);
}

void GameMessageLua::SetObjectIDField(lua_State* L, const char* name, KYNOBJID id)
{
    // The key and value end up above the table, which puts it at -3 for lua_settable; the bridge
    // must therefore push exactly one value.
    lua_pushstring(L, name);
    GameMessageScriptBridge::Get().PushObjectID(L, id);
    lua_settable(L, -3);
}

void GameMessageLua::PushObjectID(lua_State* L, KYNOBJID id)
{
    GameMessageScriptBridge::Get().PushObjectID(L, id);
}

void GameMessageLua::SetWaypointFields(lua_State* L, const LevelPath* path, uint32_t wayPoint)
{
    // Without a path neither wayPoint nor the path's own fields are added.
    if (!path)
        return;
    SetField(L, "wayPoint", wayPoint);
    GameMessageScriptBridge::Get().AddPathFields(L, *path, wayPoint);
}

void GameMessageLua::SetNameValueField(lua_State* L, const char* name, const KynNameValue& v)
{
    lua_pushstring(L, name);
    GameMessageScriptBridge::Get().PushNameValue(L, v);
    lua_settable(L, -3);
}

void GameMessageLua::GetNameValueField(lua_State* L, const char* name, KynNameValue& v)
{
    if (!FetchField(L, name))
        return;
    // The index is passed as an absolute one, so it stays valid while the reader pushes values of
    // its own. A refusal leaves its message on top, and lua_error raises that and does not return,
    // so the pop below belongs to the success path alone.
    if (!GameMessageScriptBridge::Get().ReadNameValue(L, v, lua_gettop(L)))
        lua_error(L);
    lua_pop(L, 1);
}

void GameMessageLua::SetEnumField(lua_State* L, const char* name, int32_t value, const char* const* names,
                                  int32_t count)
{
    // A value outside the table of names adds no member at all. With a count of 3, 2 is written as
    // names[2], while -1 and 3 are skipped.
    if (value < 0 || value >= count)
        return;
    lua_pushstring(L, name);
    lua_pushstring(L, names[value]);
    lua_settable(L, -3);
}

// On true the member stays on top and the caller must pop it; on false the nil is already gone and
// the stack is as before. A member holding false is not nil, so it counts as present.
bool GameMessageLua::FetchField(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_gettable(L, -2);
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

void GameMessageLua::GetObjectIDField(lua_State* L, const char* name, KYNOBJID& id)
{
    if (!FetchField(L, name))
        return;
    // The bridge's own check raises a Lua error for a value of another type, in which case id is
    // not assigned.
    id = GameMessageScriptBridge::Get().CheckObjectID(L, lua_gettop(L));
    lua_pop(L, 1);
}

void GameMessageLua::GetBoolFieldIfBoolean(lua_State* L, const char* name, bool& v)
{
    if (!FetchField(L, name))
        return;
    // A member of another type is ignored and v keeps its value, unlike the bool Take, which
    // raises an error.
    if (lua_isboolean(L, -1))
        v = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
}

void GameMessageLua::GetObjectIDTextField(lua_State* L, const char* name, KYNOBJID& id)
{
    if (!FetchField(L, name))
        return;
    // lua_isstring also accepts numbers. The text belongs to Lua, so it has to be parsed before
    // the pop. Parsing stops at the first character that is no digit: "12ab" gives 12.
    const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    id = static_cast<KYNOBJID>(std::strtoll(text, nullptr, 10));
    lua_pop(L, 1);
}

void GameMessageLua::GetEnumField(lua_State* L, const char* name, int32_t& value, const char* const* names,
                                  int32_t count)
{
    if (!FetchField(L, name))
        return;
    size_t length = 0;
    // lua_tolstring turns a number into a string in its stack slot, so the type test below accepts
    // it too: 5 is compared with the names as "5".
    const char* text = lua_tolstring(L, -1, &length);
    if (text && lua_type(L, -1) == LUA_TSTRING)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // Comparing the length as well as the bytes keeps text with an embedded NUL from
            // matching a name that is only its first part.
            if (std::strlen(names[i]) == length && std::memcmp(names[i], text, length) == 0)
            {
                value = i;
                lua_pop(L, 1);
                return;
            }
        }
    }
    // A member that is neither a string nor a number names no value: its text is empty.
    luaL_error(L, "Unknown enum value: %s", text ? text : "");
}

void GameMessageLua::Take(lua_State* L, const char* name, bool& v)
{
    // luaL_error does not return, so v is assigned only from a real boolean; 0 or "true" is
    // refused.
    if (!lua_isboolean(L, -1))
        luaL_error(L, "Invalid type for argument '(*this).%s', expecting boolean", name);
    v = lua_toboolean(L, -1) != 0;
}

void GameMessageLua::Take(lua_State* L, const char*, std::string& v)
{
    size_t length = 0;
    // Numbers arrive as their text. A value with no text form gives null, and the length of 0 then
    // empties v without raising an error.
    const char* text = lua_tolstring(L, -1, &length);
    v.assign(text ? text : "", text ? length : 0);
}

void GameMessageLua::Take(lua_State* L, const char*, std::u16string& v)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // The view points into memory owned by Lua, which stays valid because the value remains on the
    // stack during the conversion.
    v = UTF8ToWString(std::string_view(text ? text : "", text ? length : 0));
}

void GameMessageLua::Take(lua_State* L, const char*, NiPoint2& v)
{
    // Indexed as Lua indexes it: a member that cannot be indexed raises Lua's own error.
    GetField(L, "x", v.x);
    GetField(L, "y", v.y);
}

void GameMessageLua::Take(lua_State* L, const char*, NiPoint3& v)
{
    GetField(L, "x", v.x);
    GetField(L, "y", v.y);
    GetField(L, "z", v.z);
}

void GameMessageLua::Take(lua_State* L, const char*, NiQuaternion& v)
{
    GetField(L, "m_fW", v.m_fW);
    GetField(L, "m_fX", v.m_fX);
    GetField(L, "m_fY", v.m_fY);
    GetField(L, "m_fZ", v.m_fZ);
}
