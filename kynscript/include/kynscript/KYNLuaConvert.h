#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>

class GFxValue;
class KynNameValue;
class LevelPath;
struct lua_State;

// Moving program values to and from the Lua stack: vectors and quaternions as tables with named fields,
// object ids as proxies, name/value sets and UI values as tables. The readers that can fail push their error
// text and answer false; the caller decides whether to raise it.

// Fields "x", "y", "z" of the table at the index; a missing or non-numeric field reads 0.
NiPoint3 ReadVectorFromLua(lua_State* L, int index);
void PushVectorToLua(lua_State* L, const NiPoint3& vector);
// Fields "x", "y", "z", "w".
NiQuaternion ReadQuaternionFromLua(lua_State* L, int index);
void PushQuaternionToLua(lua_State* L, const NiQuaternion& quaternion);

// Adds to the table on top of the stack whether the waypoint at the 0-based index is the path's last one
// ("isLastPoint") and, when it has any, its actions as a list of {name, value} ("actions"), each value a
// number, boolean or string as its text reads, nil when the text is empty. An index past the path adds
// nothing.
void PushPathWaypointToLua(lua_State* L, const LevelPath& path, uint32_t index);

// The current id of the proxy at the index (a Lua argument error for any other value); 0 once the program
// deleted the proxy.
KYNOBJID GetObjectIDFromLua(lua_State* L, int index);
// A new Lua-owned proxy for the id; nil when none can be made.
void PushNewProxy(lua_State* L, KYNOBJID id);

// A list of {name, value} pairs, at least one, into the set.
bool ReadConfigDataFromLua(lua_State* L, KynNameValue& set, int index);
// A table keyed by name; names whose value has no script form are left out.
void PushKynNameValueToLua(lua_State* L, const KynNameValue& set);

// A table with one field per member of the UI object (booleans, numbers and strings; other kinds are left
// out).
void PushGFxObjectToLua(lua_State* L, const GFxValue& object);

// Reading a list of {name, value} pairs into the members of a UI object.
struct GfxValue
{
    static bool get(lua_State* L, GFxValue& object, int index);
};
