/*
 * Converts values between a Lua stack and the game's C++ types. Vectors, quaternions and GFx
 * objects become a new table on top of the stack, while waypoint fields go into a table the caller
 * has already pushed. The readers fix a relative stack index before they push anything of their
 * own. A GFx object is read pair by pair through PushPair and TakeMember, and a malformed list
 * leaves its error text on top of the stack.
 */
#include "kynscript/KYNLuaConvert.h"

#include "gamemessages/GameMessageScriptBridge.h"
#include "kynlevel/LevelPath.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNScriptObject.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/LuaToString.h"

#include <cstdlib>
#include <lua.hpp>

namespace
{
// A relative index changes its meaning with each push, so it is turned into a fixed one: with 5
// values on the stack, -2 becomes 5 - 2 + 1 = 4. LUA_REGISTRYINDEX and the pseudo-indices below it
// name no stack slot and pass through unchanged.
int Absolute(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// A field that is absent or not a number reads as 0, because lua_tonumber gives 0 for what it
// cannot convert. The stack ends at the height it began.
float NumberField(lua_State* L, int table, const char* name)
{
    lua_getfield(L, table, name);
    const auto value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

void SetNumberField(lua_State* L, const char* name, float value)
{
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_setfield(L, -2, name);
}

// The text goes in with its length, so zero bytes inside it survive. The table must be on top on
// entry, which puts it at -3 under the key and the text.
void RawSetText(lua_State* L, const char* key, const std::string& text)
{
    lua_pushstring(L, key);
    lua_pushlstring(L, text.data(), text.size());
    lua_rawset(L, -3);
}

// An action's value as scripts read it: numbers and booleans by their text, nil for no text.
void PushActionValue(lua_State* L, const std::u16string& value)
{
    // Each path pushes exactly one value, which the caller's lua_rawset relies on.
    if (value.empty())
    {
        lua_pushnil(L);
        return;
    }
    const std::string text = WStringToString(value);
    if (ClassifyNumberText(value) != kNotANumber)
        lua_pushnumber(L, static_cast<lua_Number>(std::strtod(text.c_str(), nullptr)));
    else if (value == u"true" || value == u"false")
        lua_pushboolean(L, value == u"true" ? 1 : 0);
    else
        lua_pushlstring(L, text.data(), text.size());
}

constexpr const char* kGfxNotATable =
    "GfxValue::get - Provided data was not a table.\nMake sure the table is set as such:\n"
    "local myData = { {\"Var1\", someValue} , {\"Var2\", otherVal} }";
constexpr const char* kGfxBadFormat =
    "GfxValue::get - The provided table was not of the correct format.\nMake sure the table is set as such:\n"
    "local myData = { {\"Var1\", someValue} , {\"Var2\", otherVal} }";

// Pushes element i of the list and its name and value; false when it is no two-element pair with a name
// (what was pushed stays).
bool PushPair(lua_State* L, int list, int i)
{
    // On success three values are left for the caller to pop: the pair, its name at -2 and its
    // value at -1.
    lua_rawgeti(L, list, i);
    if (!lua_istable(L, -1) || lua_objlen(L, -1) != 2)
        return false;
    lua_rawgeti(L, -1, 1);
    // The exact type is compared because lua_isstring also accepts numbers: { 5, true } is
    // refused, not taken as a member named 5.
    const int nameType = lua_type(L, -1);
    if (nameType != LUA_TSTRING)
        return false;
    lua_rawgeti(L, -2, 2);
    return true;
}

// The value on top of the stack into the member; false (with the error text pushed) for a table.
bool TakeMember(lua_State* L, GFxValue& member, const std::string& name)
{
    const int type = lua_type(L, -1);
    switch (type)
    {
    case LUA_TNIL:
    {
        // An array stays an array for the movie, only without elements.
        const bool array = member.GetType() == GFxValue::VT_Array;
        member.SetUndefined();
        if (array)
            member.SetArray();
        return true;
    }
    case LUA_TNUMBER:
        member.SetNumber(lua_tonumber(L, -1));
        return true;
    case LUA_TBOOLEAN:
        member.SetBoolean(lua_toboolean(L, -1) != 0);
        return true;
    case LUA_TSTRING:
    {
        // Text that reads as a number counts here too, so "12" is stored as the number 12.
        if (lua_isnumber(L, -1))
        {
            member.SetNumber(lua_tonumber(L, -1));
            return true;
        }
        const std::string text = LuaToString(L, -1);
        // One leading bar is dropped, which lets a script keep digits as text: "|12" fails the
        // number test above and is stored as the string "12".
        member.SetString(text.c_str() + (!text.empty() && text[0] == '|' ? 1 : 0));
        return true;
    }
    // The ID is stored as text, since a double holds whole numbers exactly only up to 2^53.
    case LUA_TUSERDATA:
        // Checked by the caller before any C++ text of the element exists.
        if (auto* proxy = static_cast<KYNGameObjProxy*>(
                KYNScriptObject::CheckObject(L, lua_gettop(L), KYNGameObjProxy::kTypeName)))
            member.SetUInt64AsString(proxy->GetCurrentID());
        return true;
    case LUA_TTABLE:
    {
        const std::string text = "GfxValue::get - The value associated with name " + name +
                                 " is a table.  The valid types are nil, bool, number, and string";
        lua_pushlstring(L, text.data(), text.size());
        return false;
    }
    // Other types, such as functions, leave the member as it was and still count as success.
    default:
        return true;
    }
}
} // namespace

NiPoint3 ReadVectorFromLua(lua_State* L, int index)
{
    // One slot is enough, as NumberField pops each component before the next is read.
    lua_checkstack(L, 1);
    const int table = Absolute(L, index);
    NiPoint3 vector;
    vector.x = NumberField(L, table, "x");
    vector.y = NumberField(L, table, "y");
    vector.z = NumberField(L, table, "z");
    return vector;
}

void PushVectorToLua(lua_State* L, const NiPoint3& vector)
{
    lua_checkstack(L, 2);
    lua_createtable(L, 0, 3);
    SetNumberField(L, "x", vector.x);
    SetNumberField(L, "y", vector.y);
    SetNumberField(L, "z", vector.z);
}

// The table that receives the fields must be on top of the stack. An index without a waypoint
// leaves it untouched.
void PushPathWaypointToLua(lua_State* L, const LevelPath& path, uint32_t index)
{
    if (L == nullptr)
        return;
    const LevelPathWaypoint* waypoint = path.GetWaypoint(index);
    if (waypoint == nullptr)
        return;
    // The table, a key, a list, an action table, its key and its value.
    if (!lua_checkstack(L, 5))
        return;
    lua_pushstring(L, "isLastPoint");
    lua_pushboolean(L, index + 1 == path.GetWaypointCount() ? 1 : 0);
    lua_rawset(L, -3);
    const auto& actions = waypoint->GetActions();
    // A waypoint without actions gets no "actions" field, so a script reads nil there and not an
    // empty list.
    if (actions.empty())
        return;
    lua_pushstring(L, "actions");
    lua_createtable(L, static_cast<int>(actions.size()), 0);
    int key = 1;
    for (const LevelPathWaypoint::Action& action : actions)
    {
        lua_createtable(L, 0, 2);
        RawSetText(L, "name", WStringToString(action.name));
        lua_pushstring(L, "value");
        // For an action without text this pushes nil, and storing nil leaves the action table with
        // no "value" entry.
        PushActionValue(L, action.value);
        lua_rawset(L, -3);
        // Lua lists start at 1. Storing the action table also pops it, so the list is on top again
        // for the next round.
        lua_rawseti(L, -2, key++);
    }
    lua_rawset(L, -3);
}

// Missing components read as 0, w included, so an empty table gives 0, 0, 0, 0 and not the
// identity rotation.
NiQuaternion ReadQuaternionFromLua(lua_State* L, int index)
{
    lua_checkstack(L, 1);
    const int table = Absolute(L, index);
    NiQuaternion quaternion;
    quaternion.m_fX = NumberField(L, table, "x");
    quaternion.m_fY = NumberField(L, table, "y");
    quaternion.m_fZ = NumberField(L, table, "z");
    quaternion.m_fW = NumberField(L, table, "w");
    return quaternion;
}

void PushQuaternionToLua(lua_State* L, const NiQuaternion& quaternion)
{
    lua_checkstack(L, 2);
    lua_createtable(L, 0, 4);
    SetNumberField(L, "x", quaternion.m_fX);
    SetNumberField(L, "y", quaternion.m_fY);
    SetNumberField(L, "z", quaternion.m_fZ);
    SetNumberField(L, "w", quaternion.m_fW);
}

KYNOBJID GetObjectIDFromLua(lua_State* L, int index)
{
    return KYNGameObjProxy::GetObjectID(L, Absolute(L, index));
}

void PushNewProxy(lua_State* L, KYNOBJID id)
{
    KYNGameObjProxy::PushNew(L, id);
}

bool ReadConfigDataFromLua(lua_State* L, KynNameValue& set, int index)
{
    return GameMessageScriptBridge::ReadConfigList(L, set, Absolute(L, index));
}

void PushKynNameValueToLua(lua_State* L, const KynNameValue& set)
{
    lua_checkstack(L, 3);
    GameMessageScriptBridge::Get().PushNameValue(L, set);
}

void PushGFxObjectToLua(lua_State* L, const GFxValue& object)
{
    lua_checkstack(L, 3);
    lua_createtable(L, 0, static_cast<int>(object.GetMemberCount()));
    for (uint32_t i = 0; i < object.GetMemberCount(); ++i)
    {
        const GFxValue& member = object.GetMemberValue(i);
        switch (member.GetType())
        {
        case GFxValue::VT_Boolean:
            lua_pushboolean(L, member.GetBool() ? 1 : 0);
            break;
        case GFxValue::VT_Number:
            lua_pushnumber(L, static_cast<lua_Number>(member.GetNumber()));
            break;
        case GFxValue::VT_String:
            lua_pushstring(L, member.GetString());
            break;
        case GFxValue::VT_StringW:
            lua_pushstring(L, WStringToString(member.GetStringW()).c_str());
            break;
        default:
            // Nothing was pushed for this type, so the store below must be skipped: lua_setfield
            // would take the result table itself as the value and pop it.
            continue;
        }
        lua_setfield(L, -2, object.GetMemberName(i).c_str());
    }
}

// Fills the object from a list of pairs: { {"a", 1}, {"b", true} } sets member a to 1 and member b
// to true. Members set before a bad pair keep their new values, so after false the object may be
// half filled.
bool GfxValue::get(lua_State* L, GFxValue& object, int index)
{
    const int list = Absolute(L, index);
    if (!lua_istable(L, list))
    {
        lua_pushstring(L, kGfxNotATable);
        return false;
    }
    // Four slots cover the pair, its name, its value and a possible error text.
    if (!lua_checkstack(L, 4))
        return false;
    const int count = static_cast<int>(lua_objlen(L, list));
    for (int i = 1; i <= count; ++i)
    {
        if (!PushPair(L, list, i))
        {
            lua_pushstring(L, kGfxBadFormat);
            return false;
        }
        // Any userdata but a proxy raises a script error, which skips the destructors of what follows.
        if (lua_type(L, -1) == LUA_TUSERDATA)
            KYNGameObjProxy::Check(L, lua_gettop(L));
        const std::string name = LuaToString(L, -2);
        if (!TakeMember(L, object.GetOrCreateMember(name.c_str()), name))
            return false;
        // Popping the pair, its name and its value brings each round back to the same height, so
        // four slots do for a list of any length.
        lua_pop(L, 3);
    }
    return true;
}
