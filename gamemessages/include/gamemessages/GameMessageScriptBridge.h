#pragma once

#include "gamemessages/GameIds.h"

#include <memory>

struct lua_State;

// How game messages hand object ids and name/value sets to scripts: the script host installs its own bridge
// at start-up (object handles of its own making); until then object ids travel as plain userdata handles of
// the type "KYNGameObjProxy" holding the id.
class GameMessageScriptBridge
{
public:
    virtual ~GameMessageScriptBridge() = default;

    // Pushes a new handle for the id (nil when none can be made).
    virtual void PushObjectID(lua_State* L, KYNOBJID id) const;
    // The id of the handle at the index; any other value raises a script error.
    virtual KYNOBJID CheckObjectID(lua_State* L, int index) const;

    static const GameMessageScriptBridge& Get();
    static void Install(std::unique_ptr<GameMessageScriptBridge> bridge);

    static constexpr const char* kProxyTypeName = "KYNGameObjProxy";
};
