#pragma once

#include <cstdint>

struct lua_State;
struct luaL_Reg;

// Base of every native object scripts hold as a userdata: one userdata per object and state, ownership by the
// Lua side or by the program, and a null pointer in the userdata once the program has deleted the object.
class KYNScriptObject
{
public:
    KYNScriptObject() = default;
    KYNScriptObject(const KYNScriptObject&) = delete;
    KYNScriptObject& operator=(const KYNScriptObject&) = delete;
    virtual ~KYNScriptObject();

    // Name of the type's metatable in the registry.
    virtual const char* GetTypeName() const = 0;
    // Lua-callable functions of the type, ended by an empty pair.
    virtual const luaL_Reg* GetMethodTable() const = 0;
    // Pushes the object's userdata; with owned set the Lua side deletes the object when it collects it.
    virtual void PushToLua(lua_State* L, bool owned);
    // Creates a new userdata holding the object, with the type's metatable.
    virtual void RegisterMetatable(lua_State* L);

    // Shares the object with every state as the global of that name; the program keeps it.
    void SetAsGlobal(lua_State* L, const char* name);

    bool IsOwned() const { return m_owned != 0; }
    lua_State* GetState() const { return m_L; }

    // The same userdata for the same object while the state holds it.
    static void PushScriptObjectUserdata(lua_State* L, KYNScriptObject* object);
    static void DetachScriptObjectUserdata(lua_State* L, KYNScriptObject* object);
    // The per-state table of userdata by object address, with weak values.
    static void CreateUserdataTable(lua_State* L);
    // Creates the type's metatable (`__index` itself, a collector deleting Lua-owned objects) with its
    // methods; false when the stack has no room.
    static bool RegisterType(lua_State* L, const char* typeName, const luaL_Reg* methods);
    // The object of a userdata of that type at the index (a Lua argument error for anything else); null once
    // the program has deleted it.
    static KYNScriptObject* CheckObject(lua_State* L, int index, const char* typeName);

    static constexpr const char kRegistryKey[] = "KYNRegistryKey";

private:
    static int Collect(lua_State* L);

    int32_t m_owned = 0;
    lua_State* m_L = nullptr;
};
