#include "kynutil/KynProcess.h"

#include "kynutil/KynStringConvert.h"

#include <lua.hpp>
#include <unistd.h>

#include <cstdlib>

std::u16string ExecutableBaseNameOf(const std::u16string& path)
{
    const size_t sep = path.find_last_of(u"\\/");
    const std::u16string name = sep == std::u16string::npos ? path : path.substr(sep + 1);
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos)
        return name;
    return name.compare(dot, std::u16string::npos, u".exe") == 0 ? name.substr(0, dot) : std::u16string();
}

std::u16string GetExecutableBaseName()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::u16string();
    return ExecutableBaseNameOf(UTF8ToWString(std::string_view(path, static_cast<size_t>(length))));
}

void RaiseLuaError(lua_State* state, const char* message)
{
    if (message != nullptr)
        lua_pushstring(state, message);
    lua_error(state);
    std::abort(); // lua_error does not return; this keeps the promise to the compiler
}

void RaiseLuaErrorWide(lua_State* state, const char16_t* message)
{
    if (message != nullptr)
    {
        // Pushed in its own scope: the error leaves by a long jump, which would skip the string's destructor.
        const std::string narrow = WStringToString(message);
        lua_pushlstring(state, narrow.data(), narrow.size());
    }
    RaiseLuaError(state, nullptr);
}
