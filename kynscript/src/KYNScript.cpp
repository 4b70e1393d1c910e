/*
 * Runs one script file in a Lua state of its own and calls its functions for the engine. Init
 * opens the libraries, registers the globals and runs the file once, which defines the script's
 * functions. A call then follows a fixed order: PushFunction or PushTableFunction opens a frame
 * and pushes the function, the caller checks IsReadyToCall and pushes the arguments, and Call runs
 * it and closes the frame. A load error, a script error, too deep nesting or an exceeded budget
 * clears m_valid, after which no function is pushed or called.
 */
#include "kynscript/KYNScript.h"

#include "gamemessages/GameMessageBase.h"
#include "gamemessages/GameMessageLuaOwner.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynscript/KYNScriptBudget.h"
#include "kynscript/KYNScriptObject.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynProcess.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/LuaToString.h"

#include <cstdarg>
#include <lua.hpp>

// GetInstructionsUsed reads hookcount straight from lua_State, whose layout is in this internal
// Lua header.
extern "C"
{
#include "lstate.h"
}

namespace
{
// Only the names listed stay in the table at the top of the stack.
void KeepOnly(lua_State* L, std::initializer_list<const char*> names)
{
    // The wanted entries are copied into a new table. The original stays unchanged beneath it and
    // is left to the caller to pop.
    lua_newtable(L);
    for (const char* name : names)
    {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
}

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

constexpr const char* kScriptFolder = "./scripts/";

// Precompiled chunks skip the compiler's checks and can corrupt the state, so text built at run time (it
// may come from the network) is compiled from source only.
bool IsBinaryChunk(const char* data, size_t size)
{
    // Lua's own loader tells binary chunks from source by this same first byte. Empty text counts
    // as source.
    return size > 0 && data[0] == LUA_SIGNATURE[0];
}

// Follows Lua's convention for load functions: one result, the compiled function, or two, nil and
// the message.
int LoadSourceBuffer(lua_State* L, const char* data, size_t size, const char* chunkName)
{
    if (IsBinaryChunk(data, size))
    {
        lua_pushnil(L);
        lua_pushstring(L, "precompiled chunks are not loaded");
        return 2;
    }
    if (luaL_loadbuffer(L, data, size, chunkName) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int SandboxLoadString(lua_State* L)
{
    size_t size = 0;
    const char* data = luaL_checklstring(L, 1, &size);
    return LoadSourceBuffer(L, data, size, luaL_optstring(L, 2, data));
}

// Calls the reader until it returns nil or an empty string, then compiles the joined pieces:
// "return " and "1" give the chunk "return 1".
int SandboxLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    // The pieces gather in a Lua buffer: the reader may raise an error, which unwinds past C++ destructors.
    luaL_Buffer data;
    luaL_buffinit(L, &data);
    for (;;)
    {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1))
            break;
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        if (lua_objlen(L, -1) == 0)
            break;
        // A luaL_Buffer may keep pieces of its own on the stack, so the stack must be level
        // between its calls. This call takes off the one value the reader returned.
        luaL_addvalue(&data);
    }
    // The closing nil or empty string has to go first, because luaL_pushresult expects the
    // buffer's own pieces on top.
    lua_pop(L, 1);
    luaL_pushresult(&data);
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    return LoadSourceBuffer(L, text, size, chunkName);
}

// The module's chunk, or its "no file" line; false with the error message pushed when it does not compile.
bool LoadScriptModule(lua_State* L)
{
    std::string name = luaL_checkstring(L, 1);
    // Dots separate folders: "ai.guard" becomes ./scripts/ai/guard.lua.
    for (char& c : name)
        if (c == '.')
            c = '/';
    const std::string path = kScriptFolder + name + ".lua";
    std::string data;
    if (!ReadWholeFile(path, data))
    {
        // A missing file is no failure here: require collects this text and goes on to its next
        // loader.
        lua_pushfstring(L, "\n\tno file '%s'", path.c_str());
        return true;
    }
    const std::string chunkName = "@" + path;
    if (IsBinaryChunk(data.data(), data.size()) ||
        luaL_loadbuffer(L, data.data(), data.size(), chunkName.c_str()) != 0)
    {
        // The position pushed here moves the compiler's message to -2, where the next call picks
        // it up.
        luaL_where(L, 1);
        lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1),
                        path.c_str(),
                        IsBinaryChunk(data.data(), data.size()) ? "precompiled" : lua_tostring(L, -2));
        lua_concat(L, 2);
        return false;
    }
    return true;
}

// require's file loader: modules come from the scripts folder whatever package.path a script sets.
int ScriptFolderLoader(lua_State* L)
{
    // A script error unwinds past C++ destructors, so it is raised only once the module's text is freed.
    if (!LoadScriptModule(L))
        RaiseLuaError(L, nullptr);
    return 1;
}
} // namespace

KYNScript::KYNScript(KYNScriptSystem& system, const char* fileName) : m_system(system)
{
    if (fileName != nullptr)
        Init(fileName);
    else
        m_valid = false;
}

// Closing the state runs the finalizers, which delete the script objects the Lua side owns, so
// pointers to them are dead afterwards.
KYNScript::~KYNScript()
{
    m_frames.clear();
    if (m_L != nullptr)
        lua_close(m_L);
}

void KYNScript::OpenLibraries()
{
    if (m_system.GetFullLibraries())
    {
        luaL_openlibs(m_L);
    }
    else
    {
        // The base library has to be opened before its functions are removed or replaced, or it
        // would put its own back.
        OpenLibrary(m_L, luaopen_base, "");
        // No reading of host files beside the scripts folder's modules.
        lua_pushnil(m_L);
        lua_setglobal(m_L, "dofile");
        lua_pushnil(m_L);
        lua_setglobal(m_L, "loadfile");
        lua_register(m_L, "loadstring", &SandboxLoadString);
        lua_register(m_L, "load", &SandboxLoad);
        OpenLibrary(m_L, luaopen_package, LUA_LOADLIBNAME);
        OpenLibrary(m_L, luaopen_table, LUA_TABLIBNAME);
        OpenLibrary(m_L, luaopen_string, LUA_STRLIBNAME);
        OpenLibrary(m_L, luaopen_math, LUA_MATHLIBNAME);
        OpenLibrary(m_L, luaopen_os, LUA_OSLIBNAME);
        lua_getglobal(m_L, LUA_OSLIBNAME);
        KeepOnly(m_L, {"clock", "date", "time", "difftime"});
        lua_setglobal(m_L, LUA_OSLIBNAME);
        lua_pop(m_L, 1);
        // require finds preloaded modules and Lua files on the search path only: no native modules.
        lua_getglobal(m_L, LUA_LOADLIBNAME);
        lua_pushnil(m_L);
        lua_setfield(m_L, -2, "loadlib");
        lua_pushstring(m_L, "");
        lua_setfield(m_L, -2, "cpath");
        lua_getfield(m_L, -1, "loaders");
        lua_pushnil(m_L);
        // require walks this list up to the first nil. With slots 3 and 4 cleared it ends after
        // the preload loader and the one set in slot 2.
        lua_rawseti(m_L, -2, 4);
        lua_pushnil(m_L);
        lua_rawseti(m_L, -2, 3);
        lua_pushcfunction(m_L, &ScriptFolderLoader);
        lua_rawseti(m_L, -2, 2);
        lua_pop(m_L, 2);
    }
    lua_getglobal(m_L, LUA_LOADLIBNAME);
    lua_pushstring(m_L, "./scripts/?.lua");
    lua_setfield(m_L, -2, "path");
    lua_pop(m_L, 1);
}

bool KYNScript::Init(const char* fileName)
{
    m_L = luaL_newstate();
    if (m_L == nullptr)
    {
        m_valid = false;
        GetKynLogger().Log(u"Cannot create a lua state", 4);
        return false;
    }
    OpenLibraries();
    // This table has to exist before objects are pushed into the state: without it a userdata is
    // not remembered, and the same object would get a new one at each push.
    KYNScriptObject::CreateUserdataTable(m_L);
    m_system.RegisterGlobals(m_L);
    KYNScriptSystem::SetTemplateFileName(m_L, fileName);

    ResMgrOpenFileMsg open;
    open.fileName = fileName;
    m_system.GetTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &open, KYN_MSG_SITE);
    const ResMgrFileData* file = open.data;
    // Each failure below leaves one message on top of the stack, which the shared error path at
    // the end reads and pops.
    if (file == nullptr || file->GetSize() <= 0 || file->GetData() == nullptr)
    {
        lua_pushstring(m_L, (std::string("Could not load script file ") + fileName).c_str());
    }
    else if (luaL_loadbuffer(m_L, reinterpret_cast<const char*>(file->GetData()),
                             static_cast<size_t>(file->GetSize()), fileName) != 0)
    {
        std::string text = LuaToString(m_L, -1) + fileName;
        lua_pop(m_L, 1);
        lua_pushlstring(m_L, text.data(), text.size());
    }
    else if (lua_pcall(m_L, 0, 0, 0) == 0)
    {
        return true;
    }
    std::string text = "In KYNScript constructor, error: " + LuaToString(m_L, -1) + "\n";
    lua_pop(m_L, 1);
    m_valid = false;
    ReportError(m_system, this, "%s", text.c_str());
    GetKynLogger().LogNarrow(text, 3);
    return false;
}

bool KYNScript::HasFunction(const char* name) const
{
    if (!m_valid || m_L == nullptr)
        return false;
    lua_getglobal(m_L, name);
    bool isFunction = lua_isfunction(m_L, -1);
    lua_pop(m_L, 1);
    return isFunction;
}

// Anything but nil counts as found. Whether it is a function is tested by IsReadyToCall.
bool KYNScript::HasTableFunction(const char* table, const char* name) const
{
    if (!m_valid || m_L == nullptr)
        return false;
    lua_getglobal(m_L, table);
    bool found = false;
    if (lua_istable(m_L, -1))
    {
        lua_getfield(m_L, -1, name);
        found = !lua_isnil(m_L, -1);
        lua_pop(m_L, 1);
    }
    lua_pop(m_L, 1);
    return found;
}

// When the function is missing or the frame limit is reached, nothing is pushed and no frame
// opens, so the caller has to ask IsReadyToCall before it pushes arguments.
void KYNScript::PushFunction(const char* name)
{
    if (!m_valid || !HasFunction(name) || !PushCallFrame())
        return;
    lua_getglobal(m_L, name);
}

void KYNScript::PushTableFunction(const char* table, const char* name)
{
    if (!m_valid || !HasTableFunction(table, name) || !PushCallFrame())
        return;
    lua_getglobal(m_L, table);
    lua_getfield(m_L, -1, name);
    // The table is taken out so that the function lands at base + 1, the slot from which
    // IsReadyToCall and Call count.
    lua_remove(m_L, -2);
}

// The frame records the stack height, so it has to be opened before the function is pushed.
bool KYNScript::PushCallFrame()
{
    if (m_frames.size() < kMaxCallFrames)
    {
        m_frames.push_back({lua_gettop(m_L), false});
        return true;
    }
    // Reaching the limit disables the whole script and not just this call, which ends a runaway
    // recursion.
    m_valid = false;
    ReportError(
        m_system, this,
        "Lua call stack limit reached.  Are you in a recursive function?\nCheck that you aren't setting the "
        "same state over and over inside itself.\n Max call depth is %u",
        static_cast<unsigned>(kMaxCallFrames));
    return false;
}

bool KYNScript::IsReadyToCall() const
{
    if (m_frames.empty() || m_frames.back().called)
        return false;
    int base = m_frames.back().base;
    return lua_gettop(m_L) > base && lua_isfunction(m_L, base + 1);
}

// The object is pushed as owned by the Lua side: the collector deletes it, so the caller must not
// delete it or rely on the pointer later.
void KYNScript::PushScriptObject(KYNScriptObject* object)
{
    if (object != nullptr && m_L != nullptr)
        object->PushToLua(m_L, true);
}

void KYNScript::CloseFrame()
{
    lua_settop(m_L, m_frames.back().base);
    m_frames.pop_back();
}

// True means that the script raised no error, even if the budget check afterwards disables the
// script. The frame is closed whether the function succeeds or fails.
bool KYNScript::Call(KYNOBJID objectId, KYNScriptBudget* budget, GameMessageBase* result, bool noHook)
{
    if (!m_valid || m_frames.empty())
        return false;
    m_system.PushContext(objectId, m_L);
    // Setting the hook restarts its count, so each hooked call begins with the full
    // kInstructionLimit.
    if (!noHook)
        lua_sethook(m_L, &KYNScript::InstructionHook, LUA_MASKCOUNT, kInstructionLimit);

    CallFrame& frame = m_frames.back();
    // With a base of 2 and 5 values on the stack, there are 5 - 2 - 1 = 2 arguments. With nothing
    // pushed the result is -1 and the call is skipped.
    int argCount = lua_gettop(m_L) - frame.base - 1;
    bool ok = false;
    if (argCount >= 0)
    {
        ok = lua_pcall(m_L, argCount, LUA_MULTRET, 0) == 0;
        frame.called = true;
        if (!ok)
        {
            // A nested call may already have disabled the script and reported why, in which case
            // this error is not reported as well.
            if (m_valid)
            {
                m_valid = false;
                ReportError(m_system, this, "%s", LuaToString(m_L, -1).c_str());
            }
            lua_pop(m_L, 1);
        }
        else if (result != nullptr)
        {
            int results = lua_gettop(m_L) - frame.base;
            if (results > 0 && (result->flags & GameMessageBase::kHasFromLua) != 0)
            {
                // Results start at base + 1, and just the first is converted: three returned
                // values are cut to one.
                lua_settop(m_L, frame.base + 1);
                // A returned value that does not convert raises outside the call's own protection.
                std::string error;
                if (!GameMessageLuaOwner::ProtectedFromLua(m_L, *result, error))
                    ReportError(m_system, this, "%s", error.c_str());
                lua_pop(m_L, 1);
            }
            else if (results > 0)
            {
                lua_pop(m_L, results);
            }
        }
    }
    m_system.FlushWarnings();
    CloseFrame();
    // The budget is measured after the call, so what the function did stands, but the script takes
    // no further calls.
    if (budget != nullptr && budget->IsOverBudget(GetInstructionsUsed()))
    {
        m_valid = false;
        ReportError(m_system, this, "%s", budget->GetBudgetReport().c_str());
    }
    m_system.PopContext();
    return ok;
}

// Lua counts hookcount down from the limit: with a limit of 1000 and 400 left, 600 instructions
// were used. Without a hook the result is 0.
uint32_t KYNScript::GetInstructionsUsed() const
{
    if (m_L == nullptr || lua_gethook(m_L) == nullptr)
        return 0;
    return static_cast<uint32_t>(lua_gethookcount(m_L) - m_L->hookcount);
}

// Runs once the count is used up. The error it raises unwinds out of the running function, to the
// lua_pcall in Call unless the script catches it first.
void KYNScript::InstructionHook(lua_State* L, lua_Debug* ar)
{
    if (ar->event != LUA_HOOKCOUNT)
        return;
    lua_getinfo(L, "Sl", ar);
    lua_pushfstring(
        L, "file: %s\nline: %d\nScript too complicated or has infinite loop. Called %d instructions.",
        ar->short_src, ar->currentline, static_cast<int>(kInstructionLimit));
    RaiseLuaError(L, nullptr);
}

std::string KYNScript::DescribeStack(lua_State* L)
{
    std::string text;
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar) != 0; ++level)
    {
        lua_getinfo(L, "Sl", &ar);
        text += "file: ";
        text += ar.short_src;
        text += "\nline: " + std::to_string(ar.currentline) + "\n";
    }
    return text;
}

// Callers pass text that comes from Lua through "%s", because a percent sign in it would otherwise
// be taken as part of the format.
void KYNScript::ReportError(KYNScriptSystem& system, const KYNScript* script, const char* format, ...)
{
    // Without a script the error is the running script's, as for a command a script gave a component.
    lua_State* L = script != nullptr ? script->m_L : system.GetCurrentLuaState();
    std::string text = "Template file: " + KYNScriptSystem::GetTemplateFileName(L) + "\n";
    if (L != nullptr)
        text += DescribeStack(L);
    va_list args;
    va_start(args, format);
    char message[kMaxReportChars + 1];
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    text += message;
    // The stack description stands before the message, so when the whole is too long, the end of
    // the message is what gets cut.
    if (text.size() > kMaxReportChars)
        text.resize(kMaxReportChars);
    system.PrintErrorMsgNoArgs(text);
}
