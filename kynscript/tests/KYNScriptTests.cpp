/*
 * Tests how scripts are loaded, called, limited and reported on by the script system. A call is
 * made in a fixed order: push the function, check that the script is ready, push the arguments,
 * then Call with an object ID, an optional budget, an optional result message and a flag that
 * turns off the instruction guard. The tests then look at the script's validity, at the height of
 * its Lua stack and at the last error kept by the system. Later tests cover the sandbox, result
 * messages, warnings, chat output and the search for modules.
 */
#include "kynresmgr2/testing/ResMgrFileDouble.h"

#include "gamemessages/GameMessageBase.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNNullInterface.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptBudget.h"
#include "kynscript/KYNScriptObject.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynui/UISendMessage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <memory>
#include <unistd.h>

namespace
{
// Calls back into the script's "recurse" from native code, the way a message handler would.
KYNScript* g_recursing = nullptr;

// Runs as a Lua function and calls the same script again with the depth it was given, so one more
// native call is nested on each round.
int CallBack(lua_State* L)
{
    int depth = static_cast<int>(lua_tonumber(L, 1));
    g_recursing->PushFunction("recurse");
    // The argument is pushed only once the function is in place; otherwise it would be left behind
    // on the stack.
    if (g_recursing->IsReadyToCall())
    {
        lua_pushnumber(g_recursing->GetState(), static_cast<lua_Number>(depth));
        g_recursing->Call(0, nullptr, nullptr, false);
    }
    return 0;
}

// The system is built without a table of its own, so the resource double is registered in the
// process-wide one, where the system finds it when a script is loaded.
struct ScriptFixture : ::testing::Test
{
    ResMgrFileDouble resources;
    KYNScriptSystem system;

    ScriptFixture() { GetKYNInterfaceTable().RegisterInterface(&resources); }
    ~ScriptFixture() override
    {
        system.DeleteAllScripts();
        // The process-wide table outlives the test, so the double has to be taken out before it is
        // destroyed. The scripts are deleted first, while their resources are still registered.
        GetKYNInterfaceTable().UnregisterInterface(&resources);
    }

    KYNScript* Load(const char* name = "scripts/guard.lua")
    {
        // Each char is widened on its own, which is right for plain ASCII names only.
        KYNScript* script = system.GetScript(std::u16string(name, name + strlen(name)), false);
        return script;
    }

    bool CallNamed(KYNScript* script, const char* name, bool noHook = false, KYNOBJID id = 0)
    {
        script->PushFunction(name);
        // This is false when the function was not found or the script has been disabled, and Call
        // is then not tried.
        if (!script->IsReadyToCall())
            return false;
        return script->Call(id, nullptr, nullptr, noHook);
    }
};
} // namespace

TEST_F(ScriptFixture, EndlessLoopIsStoppedAndDisablesTheScript)
{
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    // A normal call succeeds first, so the failure that follows is the work of the endless loop.
    EXPECT_TRUE(CallNamed(script, "answer"));
    EXPECT_FALSE(CallNamed(script, "spin"));
    const std::string& error = system.GetLastError();
    EXPECT_NE(error.find("file: [string \"scripts/guard.lua\"]\nline: "), std::string::npos) << error;
    EXPECT_NE(error.find("Script too complicated or has infinite loop. Called 3000 instructions."),
              std::string::npos);
    EXPECT_NE(error.find("Template file: scripts/guard.lua\n"), std::string::npos);
    EXPECT_FALSE(script->IsValid());
    // The file does define count, as other tests call it; a disabled script denies having any
    // function, so callers stop before they push.
    EXPECT_FALSE(script->HasFunction("count"));
    EXPECT_FALSE(CallNamed(script, "count"));
    // Neither the stopped call nor the refused one may leave values on the stack.
    EXPECT_EQ(lua_gettop(script->GetState()), 0);
}

TEST_F(ScriptFixture, GuardCountsPerCallAndNoHookRunsWithoutLimit)
{
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    // A fresh state has no hook: a long call made without one runs to its end.
    script->PushFunction("count");
    ASSERT_TRUE(script->IsReadyToCall());
    lua_pushnumber(script->GetState(), 5000);
    // The last argument switches the guard off. The same 5000 passes through the loop are stopped
    // at the end of this test, where the guard is on and allows 3000 instructions.
    EXPECT_TRUE(script->Call(0, nullptr, nullptr, true));
    EXPECT_TRUE(script->IsValid());

    // Each guarded call restarts the count, so many short calls in a row all pass.
    for (int i = 0; i < 20; ++i)
    {
        script->PushFunction("count");
        // Arguments go on after the function, as lua_pcall expects them.
        lua_pushnumber(script->GetState(), 100);
        ASSERT_TRUE(script->Call(0, nullptr, nullptr, false)) << i;
    }
    script->PushFunction("count");
    lua_pushnumber(script->GetState(), 5000);
    EXPECT_FALSE(script->Call(0, nullptr, nullptr, false));
    EXPECT_FALSE(script->IsValid());
}

TEST_F(ScriptFixture, EleventhNestedCallIsRefused)
{
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    // The script's recurse needs this native function, so it is registered before the first call.
    lua_register(script->GetState(), "callBack", &CallBack);
    g_recursing = script;
    script->PushFunction("recurse");
    lua_pushnumber(script->GetState(), 1);
    script->Call(0, nullptr, nullptr, true);
    g_recursing = nullptr;

    lua_getglobal(script->GetState(), "calls");
    // The script counts its entries in the global calls. Ten calls run, the outermost included,
    // and the eleventh is refused before it reaches the script.
    EXPECT_EQ(lua_tonumber(script->GetState(), -1), 10);
    lua_pop(script->GetState(), 1);
    EXPECT_FALSE(script->IsValid());
    EXPECT_NE(system.GetLastError().find("Lua call stack limit reached."), std::string::npos);
    EXPECT_NE(system.GetLastError().find("Max call depth is 10"), std::string::npos);
    // The refused call also takes its function and argument off the stack.
    EXPECT_EQ(lua_gettop(script->GetState()), 0);
}

TEST_F(ScriptFixture, ScriptsThatDoNotLoadAreNotKept)
{
    struct Case
    {
        const char* file;
        const char* expected;
    };
    // Three ways to fail: the file is missing, the text does not compile, or the chunk compiles
    // but raises an error when it is first run.
    const Case cases[] = {
        {"scripts/missing.lua",
         "In KYNScript constructor, error: Could not load script file scripts/missing.lua\n"},
        {"scripts/syntax.lua", "In KYNScript constructor, error: "},
        {"scripts/loaderror.lua", "boom at load"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Load(c.file), nullptr) << c.file;
        EXPECT_NE(system.GetLastError().find(c.expected), std::string::npos) << c.file << "\n"
                                                                             << system.GetLastError();
        // A load error has the same header as an error raised during a call.
        EXPECT_EQ(system.GetLastError().rfind("SCRIPT ERROR ---", 0), 0u);
    }
    EXPECT_EQ(system.GetScriptCount(), 0u);
}

TEST_F(ScriptFixture, ErrorTextIsNeverTakenAsAFormat)
{
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    script->PushFunction("fail");
    // The text holds printf conversions. Taken as a format, %s and %n would reach for arguments
    // that were not passed.
    lua_pushstring(script->GetState(), "100% done %s %n %d");
    // The ID has its top bit set. It must print as 9223372036854775809; read as a signed number it
    // would come out negative.
    EXPECT_FALSE(script->Call(0x8000000000000001ll, nullptr, nullptr, false));
    const std::string& error = system.GetLastError();
    EXPECT_NE(error.find("100% done %s %n %d"), std::string::npos) << error;
    EXPECT_NE(error.find("KYNOBJID: 9223372036854775809\n"), std::string::npos) << error;
}

TEST_F(ScriptFixture, SandboxRefusesFilesProcessesAndNativeModules)
{
    // Each chunk compiles but has to raise an error when run. The second string.dump case hands
    // the precompiled chunk to load through a reader function, which returns the whole of it once
    // and then nil to mark the end.
    const char* refused[] = {
        "io.open('/etc/passwd')",
        "os.execute('true')",
        "package.loadlib('libc.so.6', 'puts')",
        "debug.getinfo(1)",
        "os.remove('x')",
        "require('no_such_native_module')",
        "dofile('scripts/helper.lua')",
        "loadfile('scripts/helper.lua')",
        // Precompiled chunks are refused; a changed search path does not lead out of the scripts folder.
        "assert(loadstring(string.dump(function() end)))",
        "local given = false assert(load(function() if given then return nil end given = true "
        "return string.dump(function() end) end))",
        "package.path = './?.lua' require('outside')",
    };
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    lua_State* L = script->GetState();
    for (const char* code : refused)
    {
        // The chunk is compiled from C, so the refusal can come only from running it, not from the
        // script's own loadstring.
        ASSERT_EQ(luaL_loadstring(L, code), 0) << code;
        EXPECT_NE(lua_pcall(L, 0, 0, 0), 0) << code;
        lua_settop(L, 0);
    }
    // What stays open is checked as well, so that a stricter sandbox does not break scripts
    // unnoticed. Plain Lua 5.1 has four package loaders; here two are left and the search path for
    // native modules is empty.
    const char* allowed[] = {
        "assert(os.clock() >= 0)",
        "assert(#package.loaders == 2 and package.cpath == '')",
        "assert(os.date('%Y') ~= nil)",
        "assert(os.difftime(os.time(), os.time()) == 0)",
        "assert(require('helper').name == 'helper')",
        "assert(loadstring('return 1')() == 1)",
        "local given = false assert(load(function() if given then return nil end given = true return 'return "
        "2' end)() == 2)",
        "assert(string.format('%d', 3) == '3' and math.floor(2.5) == 2 and table.concat({1, 2}) == '12')"};
    for (const char* code : allowed)
    {
        ASSERT_EQ(luaL_loadstring(L, code), 0) << code;
        EXPECT_EQ(lua_pcall(L, 0, 0, 0), 0) << code << ": " << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    // The setting takes effect for states made afterwards, so the script is loaded anew with true.
    // The earlier script pointer and its state are not used after this.
    system.SetFullLibraries(true);
    KYNScript* full = system.GetScript(u"scripts/guard.lua", true);
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(
        luaL_loadstring(full->GetState(), "assert(io.open and os.execute and package.loadlib and debug)"), 0);
    EXPECT_EQ(lua_pcall(full->GetState(), 0, 0, 0), 0);
}

// Errors raised while a module or a reader's text is being gathered: the script sees them, and nothing of the
// gathered text is left behind (which the address sanitizer's leak check shows).
TEST_F(ScriptFixture, LoadingErrorsReachTheScriptAndLeaveNothingBehind)
{
    struct Case
    {
        const char* code;
        const char* error;
    };
    // In the second case the reader first returns 64 dashes, which is a valid Lua comment, and
    // raises on its next call, so the error arrives when some text has already been gathered. The
    // third reader returns a table where a string is needed.
    const Case cases[] = {
        {"require('syntax')", "error loading module 'syntax' from file './scripts/syntax.lua':"},
        {"local given = false load(function() if given then error('reader failed') end given = true "
         "return string.rep('-', 64) end)",
         "reader failed"},
        {"load(function() return {} end)", "reader function must return a string"},
    };
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    lua_State* L = script->GetState();
    for (const Case& c : cases)
    {
        ASSERT_EQ(luaL_loadstring(L, c.code), 0) << c.code;
        ASSERT_NE(lua_pcall(L, 0, 0, 0), 0) << c.code;
        // The text is copied because the pointer from Lua is good only while the value stays on
        // the stack, and the stack is cleared below.
        const std::string error = lua_tostring(L, -1);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        lua_settop(L, 0);
    }
}

namespace
{
// A result message that records whether it was read. The flags passed in tell the script call
// which directions the message supports.
struct AnswerMessage : GameMessageBase
{
    explicit AnswerMessage(uint32_t flagsWord) : GameMessageBase(1, flagsWord) {}
    void fromLua(lua_State* L) override
    {
        read = true;
        // The result table is on top of the stack. The field pushed here is popped again, so the
        // stack is left as it was found.
        lua_getfield(L, -1, "value");
        value = static_cast<int>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    bool read = false;
    int value = 0;
};

// Adds up the instructions reported to it over several calls. Reaching the limit exactly is still
// allowed; the first count above it is over budget.
struct CountingBudget : KYNScriptBudget
{
    bool IsOverBudget(uint32_t used) override
    {
        total += used;
        return total > limit;
    }
    std::string GetBudgetReport() override { return "budget of " + std::to_string(limit) + " passed"; }
    uint32_t total = 0;
    uint32_t limit = 0;
};
} // namespace

TEST_F(ScriptFixture, ResultMessageReadsTheFirstResultOnlyWhenItCan)
{
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    AnswerMessage readable(GameMessageBase::kHasFromLua);
    script->PushFunction("answer");
    EXPECT_TRUE(script->Call(0, nullptr, &readable, false));
    EXPECT_TRUE(readable.read);
    EXPECT_EQ(readable.value, 42);

    // This message declares only the direction to Lua. The call still succeeds, but the result is
    // dropped without being read.
    AnswerMessage unreadable(GameMessageBase::kHasToLua);
    script->PushFunction("answer");
    EXPECT_TRUE(script->Call(0, nullptr, &unreadable, false));
    EXPECT_FALSE(unreadable.read);
    // The result is taken off the stack in both cases, read or not.
    EXPECT_EQ(lua_gettop(script->GetState()), 0);
}

TEST_F(ScriptFixture, AResultThatRaisesWhileItIsReadEndsTheCallCleanly)
{
    struct RaisingMessage : GameMessageBase
    {
        RaisingMessage() : GameMessageBase(1, GameMessageBase::kHasFromLua) {}
        // A Lua error does not return here but jumps out to the nearest protected call, so Call
        // has to read the result under protection. No local object with a destructor may be alive
        // in fromLua at that point.
        void fromLua(lua_State* L) override { luaL_error(L, "no such value"); }
    };
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    RaisingMessage raising;
    script->PushFunction("answer");
    EXPECT_TRUE(script->Call(0, nullptr, &raising, false)) << "the handler itself ran";
    EXPECT_EQ(lua_gettop(script->GetState()), 0);
}

TEST_F(ScriptFixture, PassingTheBudgetDisablesTheScript)
{
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    CountingBudget budget;
    budget.limit = 1500;
    script->PushFunction("count");
    lua_pushnumber(script->GetState(), 50);
    EXPECT_TRUE(script->Call(0, &budget, nullptr, false));
    EXPECT_TRUE(script->IsValid());
    // One call costs more than 50 instructions, one or more for each pass through the loop, yet
    // stays well below the limit of 1500.
    EXPECT_GT(budget.total, 50u);
    EXPECT_LT(budget.total, 1500u);
    // The total carries over from call to call. At more than 50 instructions a call, 100 calls use
    // over 5000, so the budget is sure to be passed, and the bound keeps the loop finite if it
    // were not.
    for (int i = 0; i < 100 && script->IsValid(); ++i)
    {
        script->PushFunction("count");
        lua_pushnumber(script->GetState(), 50);
        script->Call(0, &budget, nullptr, false);
    }
    EXPECT_FALSE(script->IsValid());
    EXPECT_NE(system.GetLastError().find("budget of 1500 passed"), std::string::npos);
}

namespace
{
// A function registered with lua_register is given the Lua state and nothing else, so the system
// reaches it through this pointer, which is set just for the call.
KYNScriptSystem* g_warningSystem = nullptr;

int RaiseWarning(lua_State*)
{
    // Formatted in printf style: the doubled percent sign prints as one, giving "warning of 5%".
    g_warningSystem->ReportWarning("%s of %d%%", "warning", 5);
    return 0;
}
} // namespace

TEST_F(ScriptFixture, WarningsArePrintedAfterTheCallInTheirOwnFrame)
{
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    // No call is running here, so this text must not turn up later in the block of the call below.
    system.ReportWarning("outside any call");
    g_warningSystem = &system;
    lua_register(script->GetState(), "raiseWarning", &RaiseWarning);
    EXPECT_TRUE(CallNamed(script, "warn"));
    g_warningSystem = nullptr;
    const std::string& block = system.GetLastError();
    EXPECT_EQ(block.rfind("SCRIPT WARNING ******************************\n", 0), 0u) << block;
    EXPECT_NE(block.find("warning of 5%\n*********************************************\n"), std::string::npos)
        << block;
    EXPECT_NE(block.find("Template file: scripts/guard.lua\nfile: [C]\nline: -1\nfile: [string "
                         "\"scripts/guard.lua\"]\nline: 30\n"),
              std::string::npos)
        << block;
    EXPECT_EQ(block.find("outside any call"), std::string::npos);
}

TEST_F(ScriptFixture, RunScriptLoadsAnewAndRunsStartupWithoutLimit)
{
    KYNScript* first = Load();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(system.RunScript(u"scripts/guard.lua"));
    // The new script takes the place of the old one under the same name, so the count stays at 1
    // and the first pointer is not to be used again.
    EXPECT_EQ(system.GetScriptCount(), 1u);
    // A file that other tests load as a module is answered with false.
    EXPECT_FALSE(system.RunScript(u"scripts/helper.lua"));
    // Once the run is over, no object and no Lua state count as current.
    EXPECT_EQ(system.GetCurrentObjectID(), 0u);
    EXPECT_EQ(system.GetCurrentLuaState(), nullptr);
}

namespace
{
// An interface that publishes a table, as the level, camera or game-object interfaces do.
class PublishingInterface : public KYNNullInterface
{
public:
    int32_t GetInterfaceID() override { return 8; }
    // Builds the table on the stack and hands it over to a global, so the state's stack ends as it
    // began.
    void RegisterScriptFunctions(lua_State* L) override
    {
        lua_newtable(L);
        lua_pushnumber(L, 8);
        lua_setfield(L, -2, "id");
        lua_setglobal(L, "LEVEL");
    }
};
} // namespace

TEST(ScriptSystem, EveryStateGetsTheInterfacesTables)
{
    KYNInterfaceTable table;
    PublishingInterface level;
    ResMgrFileDouble resources;
    // The interfaces are registered before the script is loaded, because its state is given their
    // tables when it is made.
    ASSERT_TRUE(table.RegisterInterface(&level));
    ASSERT_TRUE(table.RegisterInterface(&resources));
    KYNScriptSystem system(&table);
    KYNScript* script = system.GetScript(u"scripts/guard.lua", false);
    ASSERT_NE(script, nullptr);
    // A key without a translation comes back as it is. The Latin-1 byte 233 for é comes back as
    // the UTF-8 pair 195 and 169, which is what the last assertion compares.
    ASSERT_EQ(luaL_loadstring(script->GetState(), "assert(LEVEL.id == 8 and type(print) == 'function')"
                                                  "assert(Localize('UI_UNKNOWN_KEY') == 'UI_UNKNOWN_KEY')"
                                                  "assert(Localize('caf\\233') == 'caf\\195\\169')"),
              0);
    EXPECT_EQ(lua_pcall(script->GetState(), 0, 0, 0), 0) << lua_tostring(script->GetState(), -1);
    // Scripts go before the interface is unregistered and before the local objects they were made
    // with are destroyed.
    system.DeleteAllScripts();
    table.UnregisterInterface(&level);
}

namespace
{
// Records the chat lines the script side sends to the UI.
class ChatRecorder : public KYNNullInterface
{
public:
    int32_t GetInterfaceID() override { return KYN_INTERFACE_UI; }
    // Accepts the SendChat message and answers false to anything else. The cast pointer is read
    // only after the message ID has matched, which the order of the condition ensures.
    bool iSendMessage(BaseMessage* message) override
    {
        auto* chat = static_cast<UISendMessage*>(message);
        if (message->msgID != UISendMessage::kID || std::string(chat->name.GetString()) != "SendChat")
            return false;
        lines.push_back({static_cast<int>(chat->args.GetMember("chatChannel").GetNumber()),
                         chat->args.GetMember("chatVal").GetString()});
        return true;
    }
    // The channel and text of each accepted line, in the order received.
    std::vector<std::pair<int, std::string>> lines;
};
} // namespace

TEST(ScriptSystem, PrintGoesToChatAndErrorsOnlyWhileDebugging)
{
    KYNInterfaceTable table;
    ChatRecorder ui;
    ResMgrFileDouble resources;
    ASSERT_TRUE(table.RegisterInterface(&ui));
    ASSERT_TRUE(table.RegisterInterface(&resources));
    KYNScriptSystem system(&table);
    KYNScript* script = system.GetScript(u"scripts/guard.lua", false);
    ASSERT_NE(script, nullptr);
    // Only the last argument reaches the chat, on channel 1, and its %s is sent as plain text.
    ASSERT_EQ(luaL_dostring(script->GetState(), "print('first', 'last %s')"), 0);
    ASSERT_EQ(ui.lines.size(), 1u);
    EXPECT_EQ(ui.lines[0], (std::pair<int, std::string>{1, "last %s"}));

    // While debugging is off, an error does not go to chat. Once it is on, the same call adds a
    // line on channel 2 that equals the last error kept by the system.
    system.PrintErrorMsg("%s", "quiet");
    EXPECT_EQ(ui.lines.size(), 1u);
    system.SetDebugScripts(true);
    system.PrintErrorMsg("%s", "shown");
    ASSERT_EQ(ui.lines.size(), 2u);
    EXPECT_EQ(ui.lines[1].first, 2);
    EXPECT_EQ(ui.lines[1].second, system.GetLastError());
    // This one stores the formatted text alone, without the frame of an error block.
    system.FlushErrorF("%s of %d", "line", 3);
    EXPECT_EQ(system.GetLastError(), "line of 3");
    system.DeleteAllScripts();
    table.UnregisterInterface(&ui);
}

namespace
{
// Gives the native function below its system, since a Lua function is passed only the state.
KYNScriptSystem* g_reportingSystem = nullptr;

// A component's report of a failed command, made while a script runs and without that script at hand.
int ReportWithoutScript(lua_State*)
{
    // The null pointer says that no script is known; the report then has to find the one that is
    // running.
    KYNScript::ReportError(*g_reportingSystem, nullptr, "%s", "PATH ERROR -- GoTo failed.");
    return 0;
}
} // namespace

TEST_F(ScriptFixture, AnErrorReportedWithoutItsScriptNamesTheRunningOne)
{
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    g_reportingSystem = &system;
    lua_State* L = script->GetState();
    lua_register(L, "reportWithoutScript", ReportWithoutScript);
    ASSERT_EQ(luaL_dostring(L, "function commandFails() reportWithoutScript() end"), 0);
    // The name is changed from guard.lua to walker.lua, so the report shows that it takes the name
    // kept with the running state.
    KYNScriptSystem::SetTemplateFileName(L, "scripts/walker.lua");
    // Reporting an error does not raise one in Lua, so the call itself succeeds.
    EXPECT_TRUE(CallNamed(script, "commandFails"));
    const std::string& error = system.GetLastError();
    EXPECT_NE(error.find("Template file: scripts/walker.lua\n"), std::string::npos) << error;
    EXPECT_NE(error.find("commandFails"), std::string::npos) << "the call stack: " << error;
    EXPECT_NE(error.find("PATH ERROR -- GoTo failed."), std::string::npos) << error;
}

// A folder standing where a module's file should be is a module that is not there.
TEST_F(ScriptFixture, AFolderInAModulesPlaceIsNoModule)
{
    KYNScript* script = Load();
    ASSERT_NE(script, nullptr);
    // A writable array is needed, because mkdtemp replaces the trailing X characters in place.
    char pattern[] = "/tmp/kyn-script-modules-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::filesystem::create_directories(std::filesystem::path(pattern) / "scripts" / "folder.lua");
    // Modules are found from the current folder.
    const std::filesystem::path tests = std::filesystem::current_path();
    std::filesystem::current_path(pattern);
    lua_State* L = script->GetState();
    ASSERT_EQ(luaL_loadstring(L, "require('folder')"), 0);
    const int status = lua_pcall(L, 0, 0, 0);
    // Status and text are kept, so that they can be checked after the folder is restored and the
    // temporary tree is gone.
    const std::string error = status != 0 ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    std::filesystem::current_path(tests);
    std::filesystem::remove_all(pattern);
    EXPECT_NE(status, 0);
    // The folder is listed among the places tried, in the same words as a file that does not
    // exist.
    EXPECT_NE(error.find("no file './scripts/folder.lua'"), std::string::npos) << error;
}
