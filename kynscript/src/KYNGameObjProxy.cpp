/*
 * Gives scripts a handle to a game object, whose methods send game messages or read and write the
 * object's variables. RegisterType builds the metatable from the message registry plus a few fixed
 * methods, and l2cFunc serves every registry message through the id bound to its closure. A proxy
 * announces itself to the game-object interface and withdraws when destroyed. It keeps two ids:
 * the initial one stays for Refresh and GetID, while the current one turns 0 once the object is
 * gone.
 */
#include "kynscript/KYNGameObjProxy.h"

#include "gamemessages/GameMessageLuaOwner.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetScriptVarsPtr.h"
#include "gamemessages/GetZIM.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5023.h"
#include "kyngame/KYNMsg5024.h"
#include "kyngame/KYNMsg5025.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynProcess.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/LuaToString.h"

#include <cstdio>
#include <lua.hpp>
#include <sstream>

namespace
{
// Keys under which GetVarFromDB finds a template's components in the answer to KYNMsg5025.
constexpr int32_t kScriptComponentType = 5;
constexpr int32_t kDestructibleComponentType = 7;

const luaL_Reg kNoMethods[] = {{nullptr, nullptr}};

// The last argument as a variable name, byte by byte as the variable sets key their names.
std::u16string LastArgumentName(lua_State* L)
{
    return StringToWString(LuaToString(L, lua_gettop(L)));
}

// Booleans become "1" or "0", so a false column still gives non-empty text and counts as found; an
// unhandled tag gives empty text, which counts as not found.
std::string ColumnText(const KynTypedValue& value)
{
    switch (value.GetTag())
    {
    case KynTypedValue::kBool:
        return value.ReadBool() ? "1" : "0";
    case KynTypedValue::kInt32:
        return std::to_string(value.ReadInt32());
    case KynTypedValue::kInt64:
        return std::to_string(value.ReadInt64());
    case KynTypedValue::kUInt64:
        return std::to_string(value.ReadUInt64());
    case KynTypedValue::kFloat:
    {
        // The stream writes a float without padding zeros: 0.5 gives "0.5", where std::to_string
        // would give "0.500000".
        std::ostringstream out;
        out << value.ReadFloat();
        return out.str();
    }
    case KynTypedValue::kNarrow:
    case KynTypedValue::kWide:
        return value.ReadString();
    default:
        return {};
    }
}

// An optional proxy field of the message table: its current id, 0 when absent or gone.
KYNOBJID ProxyField(lua_State* L, const char* name)
{
    // Expects the message table on top of the stack and leaves it there again. A field that is
    // neither nil nor a proxy raises a Lua argument error through Check.
    lua_getfield(L, -1, name);
    KYNOBJID id = 0;
    if (!lua_isnil(L, -1))
        id = KYNGameObjProxy::GetObjectID(L, lua_gettop(L));
    lua_pop(L, 1);
    return id;
}
} // namespace

// Registers the proxy with the game-object interface. If that is refused, the current id becomes 0
// but the initial id stays, so Refresh can try again later.
KYNGameObjProxy::KYNGameObjProxy(KYNOBJID id, KynNameValue* vars, KYNInterfaceTable* table)
    : mTable(table != nullptr ? *table : GetKYNInterfaceTable()), mInitialID(id), mCurrentID(id), mVars(vars)
{
    KYNMsg5023 add;
    add.proxy = this;
    if (!mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE))
        mCurrentID = 0;
}

// Withdraws the pointer handed over on registration; without this the game-object interface could
// be left holding a destroyed proxy.
KYNGameObjProxy::~KYNGameObjProxy()
{
    KYNMsg5024 remove;
    remove.proxy = this;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
}

const luaL_Reg* KYNGameObjProxy::GetMethodTable() const
{
    return kNoMethods;
}

void KYNGameObjProxy::Refresh()
{
    if (mCurrentID != 0)
        return;
    // The message carries just the proxy pointer, so the id has to be back in place before the
    // message is sent.
    mCurrentID = mInitialID;
    KYNMsg5023 add;
    add.proxy = this;
    if (!mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE))
        mCurrentID = 0;
}

void KYNGameObjProxy::MarkGone()
{
    mCurrentID = 0;
}

// Drops the cached variable set along with the id. GetVars then returns null instead of a pointer
// into the deleted object, and with id 0 it does not ask again.
void KYNGameObjProxy::OnObjectDeleted()
{
    mCurrentID = 0;
    mVars = nullptr;
}

bool KYNGameObjProxy::RegisterType(lua_State* L)
{
    if (!KYNScriptObject::RegisterType(L, kTypeName, nullptr))
        return false;
    luaL_getmetatable(L, kTypeName);
    const auto& creators = GameMessageRegistry::Instance().GetCreators();
    for (const auto& creator : creators)
    {
        if (creator == nullptr)
            continue;
        uint32_t flags = 0;
        creator->GetFlags(flags);
        const char* name = creator->GetName();
        if ((flags & GameMessageBase::kHasFromLua) == 0 || name == nullptr)
            continue;
        // The message id travels as the closure's upvalue, which lets one C function stand behind
        // every message name.
        lua_pushnumber(L, static_cast<lua_Number>(creator->GetID()));
        lua_pushcclosure(L, &KYNGameObjProxy::l2cFunc, 1);
        lua_setfield(L, -2, name);
    }
    static const luaL_Reg kMethods[] = {
        {"GetVar", &KYNGameObjProxy::l2cGetVar},
        {"SetVar", &KYNGameObjProxy::l2cSetVar},
        {"GetID", &KYNGameObjProxy::l2cGetID},
        {"Exists", &KYNGameObjProxy::l2cExists},
        {"RefreshProxy", &KYNGameObjProxy::l2cRefreshProxy},
        {"GetNetworkVar", &KYNGameObjProxy::l2cGetNetworkVar},
        {nullptr, nullptr},
    };
    // With a null library name the functions go into the table on top of the stack, here the
    // metatable. They are added after the messages, so a message of the same name, such as
    // "GetID", would be replaced by the fixed method.
    luaL_openlib(L, nullptr, kMethods, 0);
    lua_pop(L, 1);
    return true;
}

void KYNGameObjProxy::EnsureTypeRegistered(lua_State* L)
{
    // A state without the game-object table still gets proxies its collector deletes.
    luaL_getmetatable(L, kTypeName);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!registered)
        RegisterType(L);
}

KYNGameObjProxy* KYNGameObjProxy::Check(lua_State* L, int index)
{
    return static_cast<KYNGameObjProxy*>(KYNScriptObject::CheckObject(L, index, kTypeName));
}

void KYNGameObjProxy::PushNew(lua_State* L, KYNOBJID id, KYNInterfaceTable* table)
{
    if (!lua_checkstack(L, 4))
    {
        // The id's text is kept on this frame: the error unwinds past C++ destructors.
        char text[24];
        std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(id));
        luaL_error(L, "No room on the stack for an object of id %s", text);
        return;
    }
    // The metatable has to exist before the proxy's userdata is pushed, since it carries both the
    // methods and the collector.
    EnsureTypeRegistered(L);
    auto* proxy = new KYNGameObjProxy(id, nullptr, table);
    // Lua owns the proxy from here on: collecting the userdata deletes it, and its destructor then
    // withdraws it from the game-object interface.
    proxy->PushToLua(L, true);
}

KYNOBJID KYNGameObjProxy::GetObjectID(lua_State* L, int index)
{
    KYNGameObjProxy* proxy = Check(L, index);
    return proxy != nullptr ? proxy->mCurrentID : 0;
}

// Asks the object on each call and caches nothing; GetVars keeps the ordinary set, while the
// network set is fetched anew every time.
KynNameValue* KYNGameObjProxy::AskVars(bool networkVars)
{
    GameMsgWrapper<GetScriptVarsPtr> ask(mCurrentID);
    ask.msg.getNetworkVars = networkVars;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ask, KYN_MSG_SITE);
    return ask.msg.varPtr;
}

KynNameValue* KYNGameObjProxy::GetVars()
{
    if (mVars == nullptr && mCurrentID != 0)
        mVars = AskVars(false);
    return mVars;
}

// Reads one column of a component's row as text. A failed query, a missing table and a missing
// column all give empty text, just as an empty column does, so callers cannot tell them apart.
std::string KYNGameObjProxy::GetDBVal(int32_t componentID, const char16_t* tableName,
                                      const std::u16string& column)
{
    KYNMsg5001 query;
    query.tableName = tableName;
    query.key = componentID;
    if (!mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE) || query.row == nullptr)
        return {};
    auto table = query.row->find(std::u16string_view(tableName));
    if (table == query.row->end())
        return {};
    auto value = table->second.find(column);
    if (value == table->second.end())
        return {};
    return ColumnText(value->second);
}

// Falls back to the values stored for the object's template: the object gives its template, the
// template its components, and each component id is the key of a table row. The script component's
// column wins; the destructible component is tried when that column is missing or empty.
bool KYNGameObjProxy::GetVarFromDB(const std::u16string& name, std::string& text)
{
    GameMsgWrapper<GetZIM> zim(mCurrentID);
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &zim, KYN_MSG_SITE);
    if (zim.msg.objtemplate == -1)
        return false;
    KYNMsg5025 components;
    components.templateID = zim.msg.objtemplate;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &components, KYN_MSG_SITE);
    text.clear();
    if (auto script = components.components.find(kScriptComponentType); script != components.components.end())
        text = GetDBVal(script->second, u"ScriptComponent", name);
    if (text.empty())
    {
        auto destructible = components.components.find(kDestructibleComponentType);
        if (destructible != components.components.end())
            text = GetDBVal(destructible->second, u"DestructibleComponent", name);
    }
    return !text.empty();
}

int KYNGameObjProxy::l2cFunc(lua_State* L)
{
    KYNGameObjProxy* proxy = Check(L, 1);
    if (proxy == nullptr)
    {
        GetKynLogger().Log(u"A game object method was apparently called on nil.", 3);
        return 0;
    }
    // Recovers the message id that RegisterType bound to this closure.
    const auto id = static_cast<int32_t>(lua_tonumber(L, lua_upvalueindex(1)));
    const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByID(id);
    if (creator == nullptr)
    {
        GetKynLogger().LogNarrow("Message '" + std::to_string(id) + "' does not exist!", 3);
        return 0;
    }
    // Without a table of fields the message goes with its defaults.
    const bool withFields = lua_gettop(L) >= 2 && lua_istable(L, -1);
    // The state owns the message until the call ends, so a script error while it is filled frees it.
    GameMsgWrapperBase* wrapper = GameMessageLuaOwner::PushNew(L, *creator, proxy->mCurrentID);
    // Moves the owner to the bottom, so the field table is on top again for ProxyField and
    // fromLua. A call with a table goes from proxy, table, owner to owner, proxy, table, and index
    // 1 is what Delete gets at the end.
    lua_insert(L, 1);
    GameMessageBase& message = wrapper->GetGameMessage();
    if (withFields)
    {
        // Both ids are read first but stored after fromLua, so a proxy given in the table
        // overrides whatever fromLua put there; an id of 0 leaves the message's own value.
        const KYNOBJID rerouteID = ProxyField(L, "rerouteID");
        const KYNOBJID ignoreID = ProxyField(L, "ignoreID");
        message.fromLua(L);
        if (rerouteID != 0)
            message.rerouteID = rerouteID;
        if (ignoreID != 0)
            message.ignoreID = ignoreID;
    }
    proxy->mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, wrapper, KYN_MSG_SITE);
    int results = 0;
    if ((message.flags & GameMessageBase::kHasToLua) != 0)
    {
        message.toLua(L);
        results = 1;
    }
    // Deleted after toLua has read the message; the result stays on top of the stack for the
    // return.
    GameMessageLuaOwner::Delete(L, 1);
    return results;
}

int KYNGameObjProxy::l2cGetVar(lua_State* L)
{
    KYNGameObjProxy* proxy = Check(L, 1);
    KynNameValue* vars = proxy != nullptr ? proxy->GetVars() : nullptr;
    const std::u16string name = LastArgumentName(L);
    if (vars == nullptr || name.empty())
    {
        lua_pushnil(L);
        return 1;
    }
    // The object's own variable comes first, and the database is asked when the set pushes
    // nothing. A database value reaches the script as a string: an integer column holding 12
    // arrives as "12".
    if (vars->PushToLua(L, name) == 1)
        return 1;
    std::string text;
    if (proxy->GetVarFromDB(name, text))
        lua_pushlstring(L, text.data(), text.size());
    else
        lua_pushnil(L);
    return 1;
}

int KYNGameObjProxy::l2cSetVar(lua_State* L)
{
    KYNGameObjProxy* proxy = Check(L, 1);
    KynNameValue* vars = proxy != nullptr ? proxy->GetVars() : nullptr;
    if (vars == nullptr)
        return 0;
    // A call without a value leaves the variables alone (an explicit nil removes the name); values past the
    // third are no part of the call, so the name stays argument 2 and the value argument 3.
    if (lua_gettop(L) < 3)
        return 0;
    lua_settop(L, 3);
    vars->StoreFromLuaStack(L);
    if (vars->GetLuaError())
    {
        // The set outlives this call, so its error flag is cleared before the error leaves the
        // function; a flag left on could make a later, correct SetVar fail.
        vars->SetLuaError(false);
        RaiseLuaError(L, nullptr);
    }
    return 0;
}

int KYNGameObjProxy::l2cGetID(lua_State* L)
{
    KYNGameObjProxy* proxy = Check(L, 1);
    if (proxy == nullptr)
        return 0;
    // Given as text because a Lua number is normally a double, exact for integers up to 2^53:
    // 9007199254740993 would turn into 9007199254740992. The initial id is used, so the answer
    // stays the same after the object is gone.
    const std::string text = std::to_string(static_cast<uint64_t>(proxy->mInitialID));
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Answers false for a deleted proxy instead of raising an error, so scripts can test a handle
// before using it.
int KYNGameObjProxy::l2cExists(lua_State* L)
{
    KYNGameObjProxy* proxy = Check(L, 1);
    lua_pushboolean(L, proxy != nullptr && proxy->Exists());
    return 1;
}

int KYNGameObjProxy::l2cRefreshProxy(lua_State* L)
{
    if (KYNGameObjProxy* proxy = Check(L, 1))
        proxy->Refresh();
    return 0;
}

int KYNGameObjProxy::l2cGetNetworkVar(lua_State* L)
{
    KYNGameObjProxy* proxy = Check(L, 1);
    if (proxy == nullptr)
        return luaL_error(L, "GetNetworkVar called on an object handle the program has deleted");
    KynNameValue* vars = proxy->AskVars(true);
    const std::u16string name = LastArgumentName(L);
    // Exactly one value is returned either way, the variable or nil; unlike GetVar, there is no
    // fallback to the database.
    if (vars == nullptr || name.empty() || vars->PushToLua(L, name) == 0)
        lua_pushnil(L);
    return 1;
}
