/*
 * Ties the life of a message wrapper to a Lua userdata that holds its pointer. PushNew fills the
 * slot, and either Delete or the garbage collector frees the wrapper; both null the slot, so a
 * collection after Delete deletes only null. ProtectedFromLua turns a Lua error raised while
 * reading a message into a returned text.
 */
#include "gamemessages/GameMessageLuaOwner.h"

#include "gamemessages/GameMessageBase.h"
#include "gamemessages/GameMessageCreatorBase.h"
#include "gamemessages/GameMsgWrapperBase.h"

#include <lua.hpp>

namespace
{
int Collect(lua_State* L)
{
    auto** slot = static_cast<GameMsgWrapperBase**>(luaL_checkudata(L, 1, GameMessageLuaOwner::kTypeName));
    delete *slot;
    *slot = nullptr;
    return 0;
}

int ReadMessage(lua_State* L)
{
    auto* message = static_cast<GameMessageBase*>(lua_touserdata(L, lua_upvalueindex(1)));
    message->fromLua(L);
    return 0;
}
} // namespace

GameMsgWrapperBase* GameMessageLuaOwner::PushNew(lua_State* L, const GameMessageCreatorBase& creator,
                                                 KYNOBJID target)
{
    auto** slot = static_cast<GameMsgWrapperBase**>(lua_newuserdata(L, sizeof(GameMsgWrapperBase*)));
    *slot = nullptr;
    // The metatable is pushed either way, but the result is nonzero only on first use in a Lua
    // state, so __gc is set once.
    if (luaL_newmetatable(L, kTypeName))
    {
        lua_pushcfunction(L, &Collect);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    *slot = creator.Create(target).release();
    return *slot;
}

void GameMessageLuaOwner::Delete(lua_State* L, int index)
{
    auto** slot = static_cast<GameMsgWrapperBase**>(luaL_checkudata(L, index, kTypeName));
    delete *slot;
    *slot = nullptr;
}

bool GameMessageLuaOwner::ProtectedFromLua(lua_State* L, GameMessageBase& message, std::string& error)
{
    // The value to read goes on top again, with the reader below it.
    lua_pushlightuserdata(L, &message);
    lua_pushcclosure(L, &ReadMessage, 1);
    // The call consumes this copy, so the caller's value is still on the stack afterwards.
    lua_pushvalue(L, -2);
    if (lua_pcall(L, 1, 0, 0) == 0)
        return true;
    const char* text = lua_tostring(L, -1);
    error = text ? text : "";
    lua_pop(L, 1);
    return false;
}
