#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <memory>

class KynNameValue;
class LevelPath;

struct lua_State;

// How game messages reach the game-object side they are built before: object handles for scripts and the
// object names the UI may use. The script host installs its own bridge at start-up; until then object ids
// travel as plain userdata handles of the type "KYNGameObjProxy" holding the id, and no name resolves.
class GameMessageScriptBridge
{
public:
    virtual ~GameMessageScriptBridge() = default;

    // Pushes a new handle for the id (nil when none can be made).
    virtual void PushObjectID(lua_State* L, KYNOBJID id) const;
    // The id of the handle at the index; any other value raises a script error.
    virtual KYNOBJID CheckObjectID(lua_State* L, int index) const;

    // Pushes the set as a table keyed by name (entries without a script form left out).
    virtual void PushNameValue(lua_State* L, const KynNameValue& set) const;
    // Stores the list of {name, value} pairs at the index into the set (ReadConfigList).
    virtual bool ReadNameValue(lua_State* L, KynNameValue& set, int index) const;
    // Adds to the table at the top of the stack what scripts learn about a path and one of its waypoints when
    // an object arrives there ("pathName", "isLastPoint", "actions"); paths belong to the level side, so the
    // default adds nothing.
    virtual void AddPathFields(lua_State* L, const LevelPath& path, uint32_t wayPoint) const;
    // The id that a UI name such as "localCharacter" or "zoneControl" stands for; 0 when it names nothing.
    virtual KYNOBJID ResolveObjectName(const char* name) const;

    // Stores a non-empty list of {name, value} pairs (names strings or numbers) into the set, pair by pair,
    // and answers true with the stack as it was. A pair whose value holds a nested table keeps what came
    // before the nested table, and the refusal is logged. Anything else (not a table, an empty list, a table
    // keyed by name, an element that is no pair) answers false with kConfigDataError pushed above what the
    // faulty element left; pairs before it stay stored. Callers raise that text in the script.
    static bool ReadConfigList(lua_State* L, KynNameValue& set, int index);

    static const GameMessageScriptBridge& Get();
    static void Install(std::unique_ptr<GameMessageScriptBridge> bridge);

    static constexpr const char* kProxyTypeName = "KYNGameObjProxy";
    static constexpr const char* kConfigDataError =
        "Error getting config data from Lua.  Make sure the configData is set as such:\nlocal config = { "
        "{\"Var1\", someValue} , {\"Var2\", otherVal} }";
};
