/*
 * Gives the message code its access to script objects, path data and well-known object names.
 * Object IDs cross into Lua as proxies tied to this bridge's interface table, and names are
 * resolved by sending a message through that table and reading the answer from it.
 */
#include "kynscript/KYNScriptBridge.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5005.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelPath.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNLuaConvert.h"
#include "kynutil/KynStringConvert.h"

#include <cstring>
#include <lua.hpp>

KYNScriptBridge::KYNScriptBridge(KYNInterfaceTable* table)
    : mTable(table != nullptr ? *table : GetKYNInterfaceTable())
{
}

void KYNScriptBridge::PushObjectID(lua_State* L, KYNOBJID id) const
{
    KYNGameObjProxy::PushNew(L, id, &mTable);
}

KYNOBJID KYNScriptBridge::CheckObjectID(lua_State* L, int index) const
{
    return KYNGameObjProxy::GetObjectID(L, index);
}

void KYNScriptBridge::AddPathFields(lua_State* L, const LevelPath& path, uint32_t wayPoint) const
{
    const std::string name = WStringToUTF8(path.GetName());
    lua_pushstring(L, "pathName");
    lua_pushlstring(L, name.data(), name.size());
    lua_settable(L, -3);
    // lua_settable has popped the key and the name, so the caller's table is on top again, as this
    // call requires.
    PushPathWaypointToLua(L, path, wayPoint);
}

// The match is exact and case-sensitive. A null or unknown name gives 0.
KYNOBJID KYNScriptBridge::ResolveObjectName(const char* name) const
{
    if (name == nullptr)
        return 0;
    if (std::strcmp(name, "localCharacter") == 0)
    {
        KYNMsg5004 ask;
        mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ask, KYN_MSG_SITE);
        return ask.localCharacterID;
    }
    if (std::strcmp(name, "zoneControl") == 0)
    {
        KYNMsg5005 ask;
        mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ask, KYN_MSG_SITE);
        return ask.zoneControlID;
    }
    return 0;
}
