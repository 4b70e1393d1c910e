#include "gamemessages/GameMessageScriptBridge.h"

#include <lua.hpp>

namespace
{
std::unique_ptr<GameMessageScriptBridge>& Slot()
{
    static std::unique_ptr<GameMessageScriptBridge> bridge = std::make_unique<GameMessageScriptBridge>();
    return bridge;
}
} // namespace

const GameMessageScriptBridge& GameMessageScriptBridge::Get()
{
    return *Slot();
}

void GameMessageScriptBridge::Install(std::unique_ptr<GameMessageScriptBridge> bridge)
{
    if (bridge)
        Slot() = std::move(bridge);
}

void GameMessageScriptBridge::PushObjectID(lua_State* L, KYNOBJID id) const
{
    auto* slot = static_cast<KYNOBJID*>(lua_newuserdata(L, sizeof(KYNOBJID)));
    *slot = id;
    luaL_newmetatable(L, kProxyTypeName);
    lua_setmetatable(L, -2);
}

KYNOBJID GameMessageScriptBridge::CheckObjectID(lua_State* L, int index) const
{
    return *static_cast<KYNOBJID*>(luaL_checkudata(L, index, kProxyTypeName));
}

KYNOBJID GameMessageScriptBridge::ResolveObjectName(const char*) const
{
    return 0;
}
