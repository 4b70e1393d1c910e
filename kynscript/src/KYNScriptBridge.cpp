#include "kynscript/KYNScriptBridge.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5005.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynscript/KYNGameObjProxy.h"

#include <cstring>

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
