/*
 * Ties C++ objects to Lua userdata and settles which side deletes them. Each state keeps a table
 * from object address to userdata, so an object pushed twice gives the same userdata while that
 * one is alive. An object owned by the Lua side is deleted by the collector through Collect, while
 * a shared one clears its userdata's pointer when C++ destroys it.
 */
#include "kynscript/KYNScriptObject.h"

#include <lua.hpp>

namespace
{
// A userdata holds the object and whether the Lua side owns it. The collector reads the flag here, not in
// the object: a shared object may be gone before a state it was pushed into is closed.
struct Block
{
    KYNScriptObject* object;
    int32_t owned;
};

// The key is made of the pointer's own bytes, not of the object's contents. It is pushed with a
// length because those bytes may include zeros.
void PushAddressKey(lua_State* L, const KYNScriptObject* object)
{
    lua_pushlstring(L, reinterpret_cast<const char*>(&object), sizeof(object));
}

// Leaves the userdata table pushed; false (nothing pushed) when the state has none.
bool PushUserdataTable(lua_State* L)
{
    lua_pushlstring(L, KYNScriptObject::kRegistryKey, sizeof(KYNScriptObject::kRegistryKey) - 1);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}
} // namespace

// A shared object reaches into the state it was last pushed to, so that state must still be open
// here. An owned one is deleted from Collect and has nothing to detach.
KYNScriptObject::~KYNScriptObject()
{
    if (m_owned == 0 && m_L != nullptr)
        DetachScriptObjectUserdata(m_L, this);
}

void KYNScriptObject::PushToLua(lua_State* L, bool owned)
{
    m_owned = owned ? 1 : 0;
    m_L = L;
    PushScriptObjectUserdata(L, this);
    // The userdata may be an earlier one with another flag, so the latest push decides who owns
    // the object.
    static_cast<Block*>(lua_touserdata(L, -1))->owned = m_owned;
}

// RegisterType must have run for this type in this state, or no metatable is found and CheckObject
// refuses the userdata.
void KYNScriptObject::RegisterMetatable(lua_State* L)
{
    auto* block = static_cast<Block*>(lua_newuserdata(L, sizeof(Block)));
    block->object = this;
    block->owned = 0;
    luaL_getmetatable(L, GetTypeName());
    lua_setmetatable(L, -2);
}

// With m_L cleared the destructor no longer detaches the userdata, so the object has to outlive
// the script's use of the global.
void KYNScriptObject::SetAsGlobal(lua_State* L, const char* name)
{
    PushScriptObjectUserdata(L, this);
    static_cast<Block*>(lua_touserdata(L, -1))->owned = 0;
    m_L = nullptr;
    m_owned = 0;
    lua_setglobal(L, name);
}

void KYNScriptObject::PushScriptObjectUserdata(lua_State* L, KYNScriptObject* object)
{
    if (!PushUserdataTable(L))
    {
        object->RegisterMetatable(L);
        return;
    }
    PushAddressKey(L, object);
    lua_rawget(L, -2);
    if (lua_isuserdata(L, -1))
    {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    object->RegisterMetatable(L);
    PushAddressKey(L, object);
    lua_pushvalue(L, -2);
    // The stack holds the table, the new userdata, the key and the userdata again, which puts the
    // table at -4.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

void KYNScriptObject::DetachScriptObjectUserdata(lua_State* L, KYNScriptObject* object)
{
    if (!PushUserdataTable(L))
        return;
    PushAddressKey(L, object);
    lua_rawget(L, -2);
    if (auto* block = static_cast<Block*>(lua_touserdata(L, -1)))
        block->object = nullptr;
    lua_pop(L, 1);
    // A later object at the same address must get a userdata of its own, not the detached one.
    PushAddressKey(L, object);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void KYNScriptObject::CreateUserdataTable(lua_State* L)
{
    lua_pushlstring(L, kRegistryKey, sizeof(kRegistryKey) - 1);
    lua_newtable(L);
    lua_newtable(L);
    // Weak values keep this table from holding userdata alive. With strong ones no owned object
    // would be collected before the state closes.
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool KYNScriptObject::RegisterType(lua_State* L, const char* typeName, const luaL_Reg* methods)
{
    if (!lua_checkstack(L, 3))
        return false;
    luaL_newmetatable(L, typeName);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    // The name travels with the finalizer as an upvalue, so one Collect serves every type and
    // still checks for the right one.
    lua_pushstring(L, typeName);
    lua_pushcclosure(L, &KYNScriptObject::Collect, 1);
    lua_setfield(L, -2, "__gc");
    if (methods != nullptr)
        luaL_openlib(L, nullptr, methods, 0);
    lua_pop(L, 1);
    return true;
}

// A userdata of another type raises a Lua error. The result is null when the object has been
// detached, so callers have to test it.
KYNScriptObject* KYNScriptObject::CheckObject(lua_State* L, int index, const char* typeName)
{
    return static_cast<Block*>(luaL_checkudata(L, index, typeName))->object;
}

int KYNScriptObject::Collect(lua_State* L)
{
    auto* block = static_cast<Block*>(luaL_checkudata(L, 1, lua_tostring(L, lua_upvalueindex(1))));
    if (block->object != nullptr && block->owned != 0)
    {
        KYNScriptObject* object = block->object;
        // Cleared before the delete, so that a second call on the same userdata finds null and
        // deletes nothing.
        block->object = nullptr;
        delete object;
    }
    return 0;
}
