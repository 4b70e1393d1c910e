#pragma once

#include <memory>
#include <string>

class KYNInterfaceTable;
struct lua_State;

// Keeps one Lua value alive in its state's registry for the program, under a key of its own. It knows when
// its state has been closed: it then neither pushes nor releases anything.
class KYNScriptValue
{
public:
    // The value at the index. Null table: the process's table, which hands out the key.
    KYNScriptValue(lua_State* L, int index, KYNInterfaceTable* table = nullptr);
    ~KYNScriptValue();
    KYNScriptValue(const KYNScriptValue&) = delete;
    KYNScriptValue& operator=(const KYNScriptValue&) = delete;

    // False once the state has been closed.
    bool IsAlive() const { return *mAlive; }
    lua_State* GetState() const { return mL; }
    // Pushes the value; false (nothing pushed) once the state has been closed.
    bool Push() const;

private:
    lua_State* mL;
    std::string mKey;
    std::shared_ptr<bool> mAlive;
};
