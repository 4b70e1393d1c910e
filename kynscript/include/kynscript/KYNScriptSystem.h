#pragma once

#include "gamemessages/GameIds.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

struct lua_State;
class KYNInterfaceTable;
class KYNScript;

// Owner of every script (one per file name), the stack of running script calls so that errors name their
// object, and the error and warning blocks scripts produce.
class KYNScriptSystem
{
public:
    static constexpr size_t kMaxWarningChars = 1023;

    // Null table: the process's table, whose interfaces publish their script functions into every state.
    explicit KYNScriptSystem(KYNInterfaceTable* table = nullptr);
    ~KYNScriptSystem();
    KYNScriptSystem(const KYNScriptSystem&) = delete;
    KYNScriptSystem& operator=(const KYNScriptSystem&) = delete;

    // The system of the script interface (interface 11) of the table; null without one. Null table: the
    // process's table.
    static KYNScriptSystem* GetInstance(KYNInterfaceTable* table = nullptr);

    // Null when the file cannot be loaded or run; with reload set a kept script is loaded anew.
    KYNScript* GetScript(const std::u16string& fileName, bool reload);
    // Loads the script anew and runs its "onStartup" without the instruction limit.
    bool RunScript(const std::u16string& fileName);
    void DeleteAllScripts();
    // Deletes every script, then lets every game object load its script again.
    void ReloadScripts();
    size_t GetScriptCount() const { return m_scripts.size(); }

    void PushContext(KYNOBJID objectId, lua_State* L);
    void PopContext();
    KYNOBJID GetCurrentObjectID() const;
    lua_State* GetCurrentLuaState() const;

    // The table whose interfaces the scripts reach.
    KYNInterfaceTable& GetTable() const { return *m_table; }

    // Publishes the globals every script state gets.
    void RegisterGlobals(lua_State* L);

    void ReportWarning(const char* format, ...);
    void FlushWarnings();
    void PrintErrorMsg(const char* format, ...);
    void PrintErrorMsgNoArgs(const std::string& text);
    void FlushError(const std::string& text);
    // FlushError of the text formatted from the arguments, cut to 1,022 characters. Texts that come from
    // scripts go to FlushError itself, never here as the format.
    void FlushErrorF(const char* format, ...);

    static std::string GetTemplateFileName(lua_State* L);
    static void SetTemplateFileName(lua_State* L, const char* name);

    // Scripts get only base, table, string, math, a clock-and-date os and a require limited to the scripts
    // folder; tools that need io, os, debug and native modules switch the full set on.
    void SetFullLibraries(bool full) { m_fullLibraries = full; }
    bool GetFullLibraries() const { return m_fullLibraries; }
    void SetDebugScripts(bool on) { m_debugScripts = on; }

    // The last block handed to FlushError, for whoever shows it besides the log.
    const std::string& GetLastError() const { return m_lastError; }

private:
    struct CallContext
    {
        KYNOBJID objectId;
        lua_State* L;
    };

    void SendChat(int channel, const std::string& text);
    // "ZIM:", "Name:" and "Position:" lines of the object, as it answers them.
    std::string DescribeObject(KYNOBJID id);
    static int l2cPrint(lua_State* L);
    static int l2cLocalize(lua_State* L);

    KYNInterfaceTable* m_table;
    std::map<std::u16string, std::unique_ptr<KYNScript>> m_scripts;
    std::deque<CallContext> m_contexts;
    std::deque<std::string> m_warnings;
    std::string m_lastError;
    bool m_flushingWarnings = false;
    bool m_debugScripts = false;
    bool m_fullLibraries = false;
};
