#pragma once

#include "gamemessages/GameMessageScriptBridge.h"

class KYNInterfaceTable;

// The script side's answers to game messages that carry object ids: ids reach scripts as game-object
// proxies, and the UI's names for the local character and the zone control object are asked of the
// game-object interface.
class KYNScriptBridge : public GameMessageScriptBridge
{
public:
    // Null table: the process's table.
    explicit KYNScriptBridge(KYNInterfaceTable* table = nullptr);

    void PushObjectID(lua_State* L, KYNOBJID id) const override;
    KYNOBJID CheckObjectID(lua_State* L, int index) const override;
    // The path's name, then the waypoint's extras.
    void AddPathFields(lua_State* L, const LevelPath& path, uint32_t wayPoint) const override;
    KYNOBJID ResolveObjectName(const char* name) const override;

private:
    KYNInterfaceTable& mTable;
};
