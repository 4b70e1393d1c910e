#pragma once

#include "gamemessages/GameIds.h"
#include "kynscript/KYNScriptObject.h"

#include <string>

class KYNInterfaceTable;
class KynNameValue;

// A script's handle on one game object by id: it outlives the object (it then answers Exists with false),
// sends the object every game message scripts may send, and reads and writes the object's script variables.
//
// While its object exists a proxy is kept in the game-object interface's registry (interface messages 5023
// and 5024); when the object is deleted the interface calls OnObjectDeleted on every proxy of it. Program
// code that holds a proxy (a timer callback, for instance) tests Exists or GetCurrentID before it acts for
// the object.
class KYNGameObjProxy : public KYNScriptObject
{
public:
    static constexpr const char kTypeName[] = "KYNGameObjProxy";

    // Registers the proxy at once; without an object of that id it is gone from the start. vars, when given,
    // is the object's set of script variables (it stays the caller's). Null table: the process's table.
    explicit KYNGameObjProxy(KYNOBJID id, KynNameValue* vars = nullptr, KYNInterfaceTable* table = nullptr);
    ~KYNGameObjProxy() override;

    const char* GetTypeName() const override { return kTypeName; }
    const luaL_Reg* GetMethodTable() const override;

    KYNOBJID GetInitialID() const { return mInitialID; }
    KYNOBJID GetCurrentID() const { return mCurrentID; }
    bool Exists() const { return mCurrentID != 0; }
    // Registers a gone proxy again; it comes back when an object with its first id exists again.
    void Refresh();

    // Called by the registry only: an unknown id, or the object was deleted. The variables went with the
    // object, so the proxy forgets them.
    void MarkGone();
    void OnObjectDeleted();

    // Creates the proxy metatable of a state: one method per game message scripts may send, named after the
    // message, then GetVar, SetVar, GetID, Exists, RefreshProxy and GetNetworkVar. False when the stack has
    // no room.
    static bool RegisterType(lua_State* L);
    // Registers the type unless the state has it: a proxy pushed without its metatable is never collected.
    static void EnsureTypeRegistered(lua_State* L);
    // The proxy of the userdata at the index (a Lua argument error for any other value); null once the
    // program has deleted the proxy.
    static KYNGameObjProxy* Check(lua_State* L, int index);
    // Pushes a new Lua-owned proxy for the id; nil when none can be made.
    static void PushNew(lua_State* L, KYNOBJID id, KYNInterfaceTable* table = nullptr);
    // The current id of the proxy at the index (a Lua argument error for any other value); 0 when the program
    // has deleted the proxy.
    static KYNOBJID GetObjectID(lua_State* L, int index);

    // The text of a game-data column the object's template gives a script variable it never set; false when
    // the template defines none.
    bool GetVarFromDB(const std::u16string& name, std::string& text);

private:
    KynNameValue* GetVars();
    KynNameValue* AskVars(bool networkVars);
    std::string GetDBVal(int32_t componentID, const char16_t* tableName, const std::u16string& column);

    static int l2cFunc(lua_State* L);
    static int l2cGetVar(lua_State* L);
    static int l2cSetVar(lua_State* L);
    static int l2cGetID(lua_State* L);
    static int l2cExists(lua_State* L);
    static int l2cRefreshProxy(lua_State* L);
    static int l2cGetNetworkVar(lua_State* L);

    KYNInterfaceTable& mTable;
    KYNOBJID mInitialID;
    KYNOBJID mCurrentID;
    KynNameValue* mVars;
};
