#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

struct lua_State;
struct lua_Debug;
class GameMessageBase;
class KYNScriptBudget;
class KYNScriptObject;
class KYNScriptSystem;

// One loaded script file with its own Lua state, and the guarded calls the program makes into it: a nesting
// limit, an instruction limit per call and disabling of the whole script after its first error.
class KYNScript
{
public:
    static constexpr uint32_t kInstructionLimit = 3000;
    static constexpr size_t kMaxCallFrames = 10;
    static constexpr size_t kMaxReportChars = 1022;

    // Without a name the script is not valid.
    KYNScript(KYNScriptSystem& system, const char* fileName);
    ~KYNScript();
    KYNScript(const KYNScript&) = delete;
    KYNScript& operator=(const KYNScript&) = delete;

    bool Init(const char* fileName);
    bool IsValid() const { return m_valid; }
    lua_State* GetState() const { return m_L; }
    KYNScriptSystem& GetSystem() const { return m_system; }

    bool HasFunction(const char* name) const;
    bool HasTableFunction(const char* table, const char* name) const;
    void PushFunction(const char* name);
    void PushTableFunction(const char* table, const char* name);
    bool PushCallFrame();
    bool IsReadyToCall() const;
    void PushScriptObject(KYNScriptObject* object);
    // Makes the call of the innermost frame and closes it; true when the function returned without error.
    bool Call(KYNOBJID objectId, KYNScriptBudget* budget, GameMessageBase* result, bool noHook);
    uint32_t GetInstructionsUsed() const;
    // Expires when the script is deleted: the system deletes its scripts on a reload and at shut-down while
    // objects may still hold them.
    std::weak_ptr<const void> GetLifetime() const { return m_lifetime; }

    // The format applies to the message only; the file and stack lines are copied as they are. A null
    // script: the one the system is running now.
    static void ReportError(KYNScriptSystem& system, const KYNScript* script, const char* format, ...);
    // "file: ...\nline: ...\n" for every level of the state's call stack, innermost first.
    static std::string DescribeStack(lua_State* L);

private:
    struct CallFrame
    {
        int base;
        bool called;
    };

    void OpenLibraries();
    void CloseFrame();
    static void InstructionHook(lua_State* L, lua_Debug* ar);

    KYNScriptSystem& m_system;
    lua_State* m_L = nullptr;
    std::deque<CallFrame> m_frames;
    bool m_valid = true;
    std::shared_ptr<const void> m_lifetime = std::make_shared<int>(0);
};
