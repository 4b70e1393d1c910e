#pragma once

#include <string>

struct lua_State;

// The running program's file name without its folder and without a ".exe" ending. A Linux program has no
// ending, so a name without any "." is taken whole; a name with another ending (".EXE" too) gives the empty
// text.
std::u16string GetExecutableBaseName();
// The rule above applied to a given file name (or path with "/" or "\" separators).
std::u16string ExecutableBaseNameOf(const std::u16string& path);

// Raise a Lua error with the message (or with the value on top of the stack when it is null); never returns.
[[noreturn]] void RaiseLuaError(lua_State* state, const char* message);
[[noreturn]] void RaiseLuaErrorWide(lua_State* state, const char16_t* message);
