#pragma once

#include "gamemessages/GameIds.h"

#include <string>

class GameMessageBase;
class GameMessageCreatorBase;
class GameMsgWrapperBase;
struct lua_State;

// Owns a game message that a script call builds, fills and sends, from inside a Lua userdata: a script error
// jumps past every C++ destructor on its way to the protected call, so the message must belong to something
// the Lua state frees. The userdata deletes what it still holds when it is collected; a call that ends
// normally deletes the message at once.
class GameMessageLuaOwner
{
public:
    // Pushes a new owner holding a new wrapper of the creator's class for the target and returns the wrapper.
    // The owner is made before the message, so a failing allocation of the state leaves nothing behind.
    static GameMsgWrapperBase* PushNew(lua_State* L, const GameMessageCreatorBase& creator, KYNOBJID target);
    // Deletes the message held by the owner at the index now; the owner stays on the stack, empty.
    static void Delete(lua_State* L, int index);

    // fromLua under a protected call of its own, for readers that have no protected call around them (a
    // script handler's returned value); false with the script's error text when the conversion raised one.
    static bool ProtectedFromLua(lua_State* L, GameMessageBase& message, std::string& error);

    static constexpr const char* kTypeName = "GameMessageLuaOwner";
};
