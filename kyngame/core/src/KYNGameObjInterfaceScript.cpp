#include "kyngame/KYNGameObjInterface.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5005.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5021.h"
#include "kyngame/KYNTimer.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/RollCurrency.h"
#include "gamemessages/RollLoot.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNLuaConvert.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynProcess.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/LuaToString.h"

#include <cstdlib>
#include <limits>
#include <lua.hpp>

namespace
{
KYNGameObjInterface& Self(lua_State* L)
{
    auto* self = static_cast<KYNGameObjInterface*>(KYNScriptObject::CheckObject(L, 1, "KYNGameObjInterface"));
    if (self == nullptr)
        luaL_error(L, "GAMEOBJ is no longer there");
    return *self;
}

// A script's number as a 32-bit key: truncated toward zero, and one out of range (or NaN) is the processor's
// "indefinite integer" a plain conversion gives here, without the conversion's undefined behaviour.
int32_t ScriptInt32(lua_Number number)
{
    if (!(number >= -2147483648.0f && number < 2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(number);
}

void PushText(lua_State* L, const std::string& text)
{
    lua_pushlstring(L, text.data(), text.size());
}

// A column as scripts see it; false for the kinds they do not get.
bool PushColumn(lua_State* L, const KynTypedValue& value)
{
    switch (value.GetTag())
    {
    case KynTypedValue::kUnset:
        lua_pushnil(L);
        return true;
    case KynTypedValue::kBool:
        lua_pushboolean(L, value.ReadBool() ? 1 : 0);
        return true;
    case KynTypedValue::kInt32:
        lua_pushnumber(L, static_cast<lua_Number>(value.ReadInt32()));
        return true;
    case KynTypedValue::kInt64:
        lua_pushnumber(L, static_cast<lua_Number>(value.ReadInt64()));
        return true;
    case KynTypedValue::kUInt64:
        lua_pushnumber(L, static_cast<lua_Number>(value.ReadUInt64()));
        return true;
    case KynTypedValue::kFloat:
        lua_pushnumber(L, static_cast<lua_Number>(value.ReadFloat()));
        return true;
    case KynTypedValue::kNarrow:
    {
        const char* text = nullptr;
        value.GetNarrowData(text);
        PushText(L, text != nullptr ? text : "");
        return true;
    }
    case KynTypedValue::kWide:
        PushText(L, WStringToUTF8(value.ReadWString()));
        return true;
    default:
        return false;
    }
}
} // namespace

const luaL_Reg* KYNGameObjInterface::GetMethodTable() const
{
    static const luaL_Reg kFunctions[] = {
        {"GetObjectByID", &KYNGameObjInterface::l2cGetObjectByID},
        {"GetControlledID", &KYNGameObjInterface::l2cGetControlledID},
        {"GetZoneControlID", &KYNGameObjInterface::l2cGetZoneControlID},
        {"GetDBTable", &KYNGameObjInterface::l2cGetDBTable},
        {"GetTimer", &KYNGameObjInterface::l2cGetTimer},
        {"GetLocalCharID", &KYNGameObjInterface::l2cGetLocalCharID},
        {"GetSystemTime", &KYNGameObjInterface::l2cGetSystemTime},
        {"GetWaypointPos", &KYNGameObjInterface::l2cGetWaypointLoc},
        {"DeleteObject", &KYNGameObjInterface::l2cDeleteObject},
        {"GenerateSpawnedID", &KYNGameObjInterface::l2cGenerateSpawnedID},
        {"RollLoot", &KYNGameObjInterface::l2cRollLoot},
        {"RollCurrency", &KYNGameObjInterface::l2cRollCurrency},
        {"GetObjectsByProximity", &KYNGameObjInterface::l2cGetObjectsByProximity},
        {nullptr, nullptr},
    };
    return kFunctions;
}

void KYNGameObjInterface::RegisterScriptFunctions(lua_State* L)
{
    if (!KYNScriptObject::RegisterType(L, KYNTimer::kTypeName, KYNTimer::GetScriptMethods()) ||
        !KYNGameObjProxy::RegisterType(L) ||
        !KYNScriptObject::RegisterType(L, GetTypeName(), GetMethodTable()))
    {
        return;
    }
    SetAsGlobal(L, "GAMEOBJ");
}

int KYNGameObjInterface::l2cGetObjectByID(lua_State* L)
{
    // A plain function: the id text is argument 2 whatever argument 1 is, so a call with a dot instead of a
    // colon gives a proxy for 0. Without GAMEOBJ in argument 1 the proxy belongs to the process's table.
    KYNInterfaceTable* table = nullptr;
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1) != 0)
    {
        luaL_getmetatable(L, "KYNGameObjInterface");
        const bool isGameObj = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
        if (isGameObj)
            table = &Self(L).Table();
    }
    // A Lua string, not a C++ one: making the proxy may raise a script error, which skips destructors.
    const char* text = lua_tostring(L, 2);
    KYNGameObjProxy::PushNew(L, static_cast<KYNOBJID>(std::strtoll(text != nullptr ? text : "", nullptr, 10)),
                             table);
    return 1;
}

int KYNGameObjInterface::l2cGetControlledID(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    KYNMsg5006 ask;
    self.iSendMessage(&ask);
    KYNGameObjProxy::PushNew(L, ask.controlledID, &self.Table());
    return 1;
}

int KYNGameObjInterface::l2cGetZoneControlID(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    KYNMsg5005 ask;
    self.iSendMessage(&ask);
    KYNGameObjProxy::PushNew(L, ask.zoneControlID, &self.Table());
    return 1;
}

namespace
{
// The rows of GetDBTable pushed as one table each; -1 with the error message pushed when they do not fit.
int PushDBTableRows(lua_State* L, KYNGameObjInterface& self)
{
    GameMsgWrapper<GetDataCacheObjects> query(0);
    if (lua_istable(L, 2))
    {
        lua_getfield(L, 2, "table");
        if (!lua_isnil(L, -1))
            query.msg.type = StringToWString(LuaToString(L, -1));
        lua_getfield(L, 2, "keyname");
        if (!lua_isnil(L, -1))
            query.msg.keyname = StringToWString(LuaToString(L, -1));
        lua_getfield(L, 2, "key");
        if (!lua_isnil(L, -1))
            query.msg.key = ScriptInt32(lua_tonumber(L, -1));
        lua_pop(L, 3);
    }
    self.iSendMessage(&query);
    const auto rows = static_cast<int>(query.msg.objects.size());
    // Every row is one result; a query that answers more rows than the stack holds is a script error.
    if (query.msg.objects.size() > static_cast<size_t>(LUAI_MAXCSTACK) || !lua_checkstack(L, rows + 3))
    {
        luaL_where(L, 1);
        lua_pushfstring(L, "GetDBTable: %d rows of %s do not fit on the script stack", rows,
                        WStringToString(query.msg.type).c_str());
        lua_concat(L, 2);
        return -1;
    }
    for (const auto& entry : query.msg.objects)
    {
        lua_newtable(L);
        if (entry.second == nullptr)
            continue;
        auto columns = entry.second->find(query.msg.type);
        if (columns == entry.second->end())
            continue;
        for (const auto& column : columns->second)
        {
            if (column.second.GetTag() == KynTypedValue::kUnset)
                continue;
            PushText(L, WStringToUTF8(column.first));
            if (PushColumn(L, column.second))
                lua_settable(L, -3);
            else
                lua_pop(L, 1);
        }
    }
    return rows;
}
} // namespace

int KYNGameObjInterface::l2cGetDBTable(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    // A script error unwinds past C++ destructors, so it is raised only once the query's rows are freed.
    const int rows = PushDBTableRows(L, self);
    if (rows < 0)
        RaiseLuaError(L, nullptr);
    return rows;
}

int KYNGameObjInterface::l2cGetTimer(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    KYNMsg5021 ask;
    self.iSendMessage(&ask);
    if (ask.timer == nullptr)
        lua_pushnil(L);
    else
        ask.timer->PushToLua(L, false);
    return 1;
}

int KYNGameObjInterface::l2cGetLocalCharID(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    KYNMsg5004 ask;
    self.iSendMessage(&ask);
    PushText(L, std::to_string(static_cast<uint64_t>(ask.localCharacterID)));
    return 1;
}

int KYNGameObjInterface::l2cGetSystemTime(lua_State* L)
{
    const KynFrameTimer& frameTimer = GetKynFrameTimer();
    lua_pushnumber(L, static_cast<lua_Number>(frameTimer.GetTimeMs()));
    lua_pushnumber(L, static_cast<lua_Number>(frameTimer.GetElapsed(0)));
    return 2;
}

int KYNGameObjInterface::l2cDeleteObject(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    const KYNOBJID id = KYNGameObjProxy::GetObjectID(L, 2);
    if (id == 0)
        return 0;
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = id;
    self.Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove), KYN_MSG_SITE);
    return 0;
}

int KYNGameObjInterface::l2cGenerateSpawnedID(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    KYNGetNewObjectIDMsg ask;
    ask.kind = 1;
    self.iSendMessage(&ask);
    PushText(L, std::to_string(static_cast<int64_t>(ask.newID)));
    return 1;
}

int KYNGameObjInterface::l2cRollLoot(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    // Arguments are checked before any message exists: a wrong one raises a script error past destructors.
    const int32_t lootTable = ScriptInt32(luaL_checknumber(L, 2));
    const KYNOBJID looterID = KYNGameObjProxy::GetObjectID(L, 3);
    GameMsgWrapper<RollLoot> roll(0);
    roll.msg.table = lootTable;
    roll.msg.looterID = looterID;
    self.iSendMessage(&roll);
    KynNameValue items;
    for (const auto& item : roll.msg.items)
        items.SetInt32(StringToWString(std::to_string(item.first)), item.second);
    PushKynNameValueToLua(L, items);
    return 1;
}

int KYNGameObjInterface::l2cGetWaypointLoc(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    const char* name = lua_tostring(L, 2);
    // Waypoints count from 1 for scripts.
    const auto number = static_cast<int64_t>(luaL_checkinteger(L, 3));
    if (number < 1 || name == nullptr || *name == '\0')
    {
        lua_pushnil(L);
        return 1;
    }
    NiPoint3 position;
    bool found = false;
    {
        LevelGetPathByNameMsg ask;
        ask.name = StringToWString(name);
        self.Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &ask, KYN_MSG_SITE);
        const LevelPathWaypoint* waypoint = ask.path != nullptr && number <= ask.path->GetWaypointCount()
                                                ? ask.path->GetWaypoint(static_cast<uint32_t>(number - 1))
                                                : nullptr;
        if (waypoint != nullptr)
        {
            position = waypoint->GetPosition();
            found = true;
        }
    }
    // Pushed once the request is gone: a failed push raises past its destructor.
    if (!found)
        lua_pushnil(L);
    else
        PushVectorToLua(L, position);
    return 1;
}

int KYNGameObjInterface::l2cRollCurrency(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    const int32_t currencyTable = ScriptInt32(luaL_checknumber(L, 2));
    const int32_t level = ScriptInt32(luaL_checknumber(L, 3));
    GameMsgWrapper<RollCurrency> roll(0);
    roll.msg.iTable = currencyTable;
    roll.msg.iLevel = level;
    self.iSendMessage(&roll);
    lua_pushnumber(L, static_cast<lua_Number>(roll.msg.iCurrency));
    return 1;
}

int KYNGameObjInterface::l2cGetObjectsByProximity(lua_State* L)
{
    KYNGameObjInterface& self = Self(L);
    const auto radius = static_cast<float>(luaL_checknumber(L, 2));
    // Not checked: any value with fields will do, and one without raises the script's indexing error.
    const NiPoint3 position = ReadVectorFromLua(L, 3);
    luaL_checktype(L, 4, LUA_TBOOLEAN);
    const bool secondMask = lua_toboolean(L, 4) != 0;
    // Room for the answer table and one proxy at a time, so that no push raises while the query's ids live.
    if (!lua_checkstack(L, 8))
        return luaL_error(L, "No room on the stack for the objects near a position");
    KYNMsg5002 query;
    query.radius = radius;
    query.position = position;
    query.secondMask = secondMask;
    self.iSendMessage(&query);
    lua_createtable(L, static_cast<int>(query.objectIDs.size()), 0);
    int key = 0;
    for (KYNOBJID id : query.objectIDs)
    {
        KYNGameObjProxy::PushNew(L, id, &self.Table());
        lua_rawseti(L, -2, key++);
    }
    return 1;
}
