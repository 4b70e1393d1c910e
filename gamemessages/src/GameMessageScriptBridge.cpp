#include "gamemessages/GameMessageScriptBridge.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/LuaToString.h"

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

void GameMessageScriptBridge::AddPathFields(lua_State*, const LevelPath&, uint32_t) const {}

KYNOBJID GameMessageScriptBridge::ResolveObjectName(const char*) const
{
    return 0;
}

void GameMessageScriptBridge::PushNameValue(lua_State* L, const KynNameValue& set) const
{
    // PushToLua keeps the set's script error flag, so it works on a copy of the caller's set.
    KynNameValue copy = set;
    lua_createtable(L, 0, 0);
    for (const auto& entry : set.GetEntries())
    {
        const std::string name = WStringToString(entry.first);
        lua_pushlstring(L, name.data(), name.size());
        if (copy.PushToLua(L, entry.first) == 0)
        {
            lua_pop(L, 1);
            continue;
        }
        lua_settable(L, -3);
    }
}

bool GameMessageScriptBridge::ReadNameValue(lua_State* L, KynNameValue& set, int index) const
{
    return ReadConfigList(L, set, index);
}

bool GameMessageScriptBridge::ReadConfigList(lua_State* L, KynNameValue& set, int index)
{
    const int list = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    const int count = lua_istable(L, list) ? static_cast<int>(lua_objlen(L, list)) : 0;
    // The element, its name, its value and the refusal of a nested table.
    bool read = count > 0 && lua_checkstack(L, 4);
    for (int i = 1; read && i <= count; ++i)
    {
        lua_rawgeti(L, list, i);
        read = lua_istable(L, -1) && lua_objlen(L, -1) == 2;
        if (!read)
            break;
        lua_rawgeti(L, -1, 1);
        read = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER;
        if (!read)
            break;
        lua_rawgeti(L, -2, 2);
        set.StoreFromLuaStack(L);
        if (set.GetLuaError())
        {
            // The fields before the nested table are kept; the refusal it left on top would otherwise shift
            // every later read of the message by one slot.
            GetKynLogger().LogNarrow(LuaToString(L, -1), 3);
            lua_pop(L, 1);
            set.SetLuaError(false);
        }
        lua_pop(L, 3);
    }
    if (!read)
        lua_pushstring(L, kConfigDataError);
    return read;
}
