/*
 * Measures what a guarded script call costs beside a bare lua_pcall of the same handler. Both
 * loops push the function, a nil and a fresh message table, so the gap between the two figures
 * comes from what the script classes put round the call. The handler's text is served from memory,
 * which keeps file reading out of it.
 */
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNNullInterface.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptSystem.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <lua.hpp>

namespace
{
const char* kHandler = "function onMessage(self, msg) return msg.amount + 1 end\n";

// The resource manager's file read, answering every name with the handler.
class HandlerResources : public KYNNullInterface
{
public:
    int32_t GetInterfaceID() override { return KYN_INTERFACE_RESMGR; }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != ResMgrOpenFileMsg::kID)
            return false;
        const auto* text = reinterpret_cast<const uint8_t*>(kHandler);
        // The text is copied without its terminating zero, so the data holds just the script's
        // characters.
        static_cast<ResMgrOpenFileMsg*>(message)->data =
            new ResMgrFileData(std::vector<uint8_t>(text, text + std::strlen(kHandler)));
        return true;
    }
};

// Leaves one new table on top of the stack: each setfield pops the value just pushed, and -2 is
// the table beneath it.
void PushMessageTable(lua_State* L)
{
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, 12);
    lua_setfield(L, -2, "amount");
    lua_pushstring(L, "coins");
    lua_setfield(L, -2, "kind");
}

// One guarded call: frame, context, instruction hook, warning flush and the closing of the frame.
void BM_GuardedCallWithMessageTable(benchmark::State& state)
{
    KYNInterfaceTable table;
    HandlerResources resources;
    table.RegisterInterface(&resources);
    KYNScriptSystem system(&table);
    KYNScript* script = system.GetScript(u"scripts/bench.lua", false);
    if (script == nullptr)
    {
        state.SkipWithError("script did not load");
        return;
    }
    lua_State* L = script->GetState();
    for (auto _ : state)
    {
        script->PushFunction("onMessage");
        lua_pushnil(L);
        PushMessageTable(L);
        benchmark::DoNotOptimize(script->Call(1, nullptr, nullptr, false));
    }
}
BENCHMARK(BM_GuardedCallWithMessageTable)->Unit(benchmark::kMicrosecond);

void BM_BarePcallWithMessageTable(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kHandler);
    for (auto _ : state)
    {
        lua_getglobal(L, "onMessage");
        lua_pushnil(L);
        PushMessageTable(L);
        benchmark::DoNotOptimize(lua_pcall(L, 2, LUA_MULTRET, 0));
        // With LUA_MULTRET the result, 13 for an amount of 12, stays on the stack; without this
        // the stack would grow with each round.
        lua_settop(L, 0);
    }
    lua_close(L);
}
BENCHMARK(BM_BarePcallWithMessageTable)->Unit(benchmark::kMicrosecond);
} // namespace
