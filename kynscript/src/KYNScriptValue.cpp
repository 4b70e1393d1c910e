#include "kynscript/KYNScriptValue.h"

#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <lua.hpp>
#include <new>

extern "C"
{
#include "lstate.h"
}

namespace
{
constexpr const char* kAliveKey = "KYNStateAlive";

using AliveFlag = std::shared_ptr<bool>;

// Runs when the state is closed: every value kept in it learns that it is gone.
int CloseAliveFlag(lua_State* L)
{
    auto* flag = static_cast<AliveFlag*>(lua_touserdata(L, 1));
    **flag = false;
    flag->~AliveFlag();
    return 0;
}

// The state's flag, made on first use and kept in its registry.
AliveFlag StateAliveFlag(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kAliveKey);
    if (auto* flag = static_cast<AliveFlag*>(lua_touserdata(L, -1)))
    {
        AliveFlag shared = *flag;
        lua_pop(L, 1);
        return shared;
    }
    lua_pop(L, 1);
    auto* flag = new (lua_newuserdata(L, sizeof(AliveFlag))) AliveFlag(std::make_shared<bool>(true));
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &CloseAliveFlag);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kAliveKey);
    return *flag;
}
} // namespace

// A value kept from inside a coroutine is still called on the state's main thread: the coroutine may be
// suspended or collected by the time the program pushes the value.
KYNScriptValue::KYNScriptValue(lua_State* L, int index, KYNInterfaceTable* table) : mL(G(L)->mainthread)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    KYNGetNewObjectIDMsg newID;
    newID.kind = 0;
    (table != nullptr ? *table : GetKYNInterfaceTable())
        .SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    mKey = std::to_string(static_cast<int64_t>(newID.newID));
    mAlive = StateAliveFlag(L);
    lua_pushvalue(L, index);
    lua_setfield(L, LUA_REGISTRYINDEX, mKey.c_str());
}

KYNScriptValue::~KYNScriptValue()
{
    if (!*mAlive)
        return;
    lua_pushnil(mL);
    lua_setfield(mL, LUA_REGISTRYINDEX, mKey.c_str());
}

bool KYNScriptValue::Push() const
{
    if (!*mAlive)
        return false;
    lua_getfield(mL, LUA_REGISTRYINDEX, mKey.c_str());
    return true;
}
