#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/GameMessageNumber.h"

#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <lua.hpp>

class KynNameValue;
class LevelPath;

// The Lua table form of game-message fields, shared by every generated toLua and fromLua. Setters work on the
// table at the top of the stack; getters on the table at the top of the stack and leave the stack as found.
class GameMessageLua
{
public:
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
    template <typename T> static std::enable_if_t<std::is_arithmetic_v<T>> Push(lua_State* L, T v)
    {
        lua_pushnumber(L, static_cast<lua_Number>(v));
    }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static void Push(lua_State* L, const std::u16string& v);
    static void Push(lua_State* L, const NiPoint2& v);
    static void Push(lua_State* L, const NiPoint3& v);
    static void Push(lua_State* L, const NiQuaternion& v);

    template <typename T> static void SetField(lua_State* L, const char* name, const T& v)
    {
        lua_pushstring(L, name);
        Push(L, v);
        lua_settable(L, -3);
    }
    // The classes of ids 870 and up build and read a point's table "y", "x", "z" and a quaternion's "m_fW",
    // "m_fZ", "m_fX", "m_fY", in that order (which value raises first, which keys a script's pairs sees
    // first).
    template <typename T> static void SetFieldYXZ(lua_State* L, const char* name, const T& v)
    {
        lua_pushstring(L, name);
        PushYXZ(L, v);
        lua_settable(L, -3);
    }
    template <typename T> static void GetFieldYXZ(lua_State* L, const char* name, T& v)
    {
        if (!FetchField(L, name))
            return;
        TakeYXZ(L, v);
        lua_pop(L, 1);
    }
    // A vector of numbers as an array table (keys 1, 2, ...).
    template <typename T> static void SetArrayField(lua_State* L, const char* name, const std::vector<T>& v)
    {
        lua_pushstring(L, name);
        lua_createtable(L, 0, 0);
        for (size_t i = 0; i < v.size(); ++i)
        {
            Push(L, v[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        lua_settable(L, -3);
    }
    // One member of each record as an array table (keys 1, 2, ...), in the vector's order.
    template <typename R, typename M>
    static void SetMemberArrayField(lua_State* L, const char* name, const std::vector<R>& v, M R::*member)
    {
        lua_pushstring(L, name);
        lua_createtable(L, 0, 0);
        for (size_t i = 0; i < v.size(); ++i)
        {
            Push(L, v[i].*member);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        lua_settable(L, -3);
    }
    // The path a notice is about: nothing without a path; else "wayPoint" and what the script host adds about
    // the path and that waypoint.
    static void SetWaypointFields(lua_State* L, const LevelPath* path, uint32_t wayPoint);
    // Replaces the vector by the array part of the table (elements 1 to its length).
    template <typename T> static void GetArrayField(lua_State* L, const char* name, std::vector<T>& v)
    {
        if (!FetchField(L, name))
            return;
        if (lua_istable(L, -1))
        {
            v.clear();
            const size_t length = lua_objlen(L, -1);
            for (size_t i = 1; i <= length; ++i)
            {
                lua_rawgeti(L, -1, static_cast<int>(i));
                v.push_back(GameMessageNumber::FromDouble<T>(static_cast<double>(lua_tonumber(L, -1))));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    static void SetObjectIDField(lua_State* L, const char* name, KYNOBJID id);
    // The ids in the collection's order as an array table of object handles (keys 1, 2, ...); an id whose
    // handle cannot be made leaves nil in its place.
    template <typename Ids> static void SetObjectIDArrayField(lua_State* L, const char* name, const Ids& ids)
    {
        lua_pushstring(L, name);
        lua_createtable(L, 0, 0);
        int key = 0;
        for (KYNOBJID id : ids)
        {
            PushObjectID(L, id);
            lua_rawseti(L, -2, ++key);
        }
        lua_settable(L, -3);
    }
    static void SetNameValueField(lua_State* L, const char* name, const KynNameValue& v);
    // A value without a name is left out of the table.
    static void SetEnumField(lua_State* L, const char* name, int32_t value, const char* const* names,
                             int32_t count);

    template <typename T> static void GetField(lua_State* L, const char* name, T& v)
    {
        if (!FetchField(L, name))
            return;
        Take(L, name, v);
        lua_pop(L, 1);
    }
    static void GetObjectIDField(lua_State* L, const char* name, KYNOBJID& id);
    // Takes a boolean and leaves the field as it was for any other value, without raising an error.
    static void GetBoolFieldIfBoolean(lua_State* L, const char* name, bool& v);
    // Takes a number or numeric string; any other value gives 0 instead of raising an error.
    template <typename T> static void GetNumberFieldOrZero(lua_State* L, const char* name, T& v)
    {
        if (!FetchField(L, name))
            return;
        v = GameMessageNumber::FromDouble<T>(static_cast<double>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
    // An id that scripts hand over as signed decimal text (a number counts as its text); a handle or any
    // other value gives 0.
    static void GetObjectIDTextField(lua_State* L, const char* name, KYNOBJID& id);
    static void GetNameValueField(lua_State* L, const char* name, KynNameValue& v);
    static void GetEnumField(lua_State* L, const char* name, int32_t& value, const char* const* names,
                             int32_t count);

    static void Take(lua_State* L, const char* name, bool& v);
    template <typename T>
    static std::enable_if_t<std::is_arithmetic_v<T>> Take(lua_State* L, const char*, T& v)
    {
        // Numbers and numeric strings; any other value raises the library's argument error.
        v = GameMessageNumber::FromDouble<T>(static_cast<double>(luaL_checknumber(L, -1)));
    }
    static void Take(lua_State* L, const char* name, std::string& v);
    static void Take(lua_State* L, const char* name, std::u16string& v);
    static void Take(lua_State* L, const char* name, NiPoint2& v);
    static void Take(lua_State* L, const char* name, NiPoint3& v);
    static void Take(lua_State* L, const char* name, NiQuaternion& v);

private:
    static void PushYXZ(lua_State* L, const NiPoint2& v);
    static void PushYXZ(lua_State* L, const NiPoint3& v);
    static void PushYXZ(lua_State* L, const NiQuaternion& v);
    static void TakeYXZ(lua_State* L, NiPoint2& v);
    static void TakeYXZ(lua_State* L, NiPoint3& v);
    static void TakeYXZ(lua_State* L, NiQuaternion& v);
    static void PushObjectID(lua_State* L, KYNOBJID id);
    // Pushes the table's entry of that name; false (and nothing left pushed) when it is nil.
    static bool FetchField(lua_State* L, const char* name);
};
