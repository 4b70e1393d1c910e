#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

class GameMessageBase;
class KYNInterfaceTable;
class KYNScript;
class KYNScriptStateOwner;

// The states of one game object's script: named states with optional sub-states, each with enter and exit
// functions and a table of message handlers, all global tables of the script; the object's game messages go
// to the handlers of the current sub-state, then of the current state, then to global handlers.
class KYNScriptStateMachine
{
public:
    // Null table: the process's table, through which the calls' proxies reach their object.
    KYNScriptStateMachine(KYNScript& script, KYNScriptStateOwner& owner, KYNInterfaceTable* table = nullptr);

    // The state-machine messages themselves, or any other message dispatched to the script; see the
    // answers of each in the source.
    bool HandleMessage(GameMessageBase& message);
    // Set by the owner once the script has registered its messages.
    void SetBegun(bool begun) { mBegun = begun; }
    bool IsBegun() const { return mBegun; }

    int32_t GetStateChangeCount() const { return mStateChanges; }
    int32_t GetSubStateChangeCount() const { return mSubStateChanges; }
    // The change count at which the named state (or sub-state of the current state) was last entered; 0
    // when it never was or does not exist.
    int32_t GetStateEntryCount(const std::string& state) const;
    int32_t GetSubStateEntryCount(const std::string& subState) const;
    // Entries of four integers, queued at the back.
    using PendingEntry = std::array<int32_t, 4>;
    const std::deque<PendingEntry>& GetPending() const { return mPending; }

private:
    struct SubState
    {
        std::string name;
        std::string handlerTable;
        int32_t entryCount = 0;
    };
    struct State
    {
        std::string name;
        std::string handlerTable;
        std::map<std::string, SubState> subStates;
        SubState* currentSubState = nullptr;
        int32_t entryCount = 0;
    };

    void AddState(const std::string& name, const std::string& handlerTable);
    void AddSubState(const std::string& name, const std::string& handlerTable);
    void EnterState(State& state);
    void EnterSubState(SubState& subState);
    bool Dispatch(GameMessageBase& message);
    // Prepares table.function (or the global function when table is null) and calls it with a proxy of the
    // object and the message; true once the call was made.
    bool CallHandler(const char* table, const std::string& function, GameMessageBase* message);
    void Error(const char* format, ...);

    KYNScript& mScript;
    KYNScriptStateOwner& mOwner;
    KYNInterfaceTable* mTable;
    // Declared so that the record goes in this order: the handler name, the pending entries, the states.
    std::map<std::string, State> mStates;
    State* mCurrentState = nullptr;
    bool mLogging = false;
    bool mBegun = false;
    std::deque<PendingEntry> mPending;
    int32_t mStateChanges = 0;
    int32_t mSubStateChanges = 0;
    std::string mHandlerName;
};
