/*
 * Keeps a script's states and sub-states and routes game messages to the script functions that
 * handle them. Messages that add states fill the maps, and messages that set them run onExit and
 * onEnter handlers around the change. Any other message goes to the current sub-state's table,
 * then the state's, then the global functions, until a handler is found. The current state and
 * mBegun must both be set before such messages are accepted.
 */
#include "kynscript/KYNScriptStateMachine.h"

#include "gamemessages/AddState.h"
#include "gamemessages/AddSubState.h"
#include "gamemessages/SetState.h"
#include "gamemessages/SetSubState.h"
#include "gamemessages/UseStateLogger.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptStateOwner.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cstdarg>
#include <cstdio>
#include <lua.hpp>

KYNScriptStateMachine::KYNScriptStateMachine(KYNScript& script, KYNScriptStateOwner& owner,
                                             KYNInterfaceTable* table)
    : mScript(script), mOwner(owner), mTable(table)
{
}

// The text is formatted here first because ReportError takes variable arguments and cannot be
// handed a va_list.
void KYNScriptStateMachine::Error(const char* format, ...)
{
    char text[KYNScript::kMaxReportChars + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    KYNScript::ReportError(mScript.GetSystem(), &mScript, "%s", text);
}

// This is the number of the state change that last entered the state, not how often it was
// entered: after A, B, A the result is 3 for A and 2 for B. A state that is unknown or was not
// entered yet gives 0.
int32_t KYNScriptStateMachine::GetStateEntryCount(const std::string& state) const
{
    const auto found = mStates.find(state);
    return found == mStates.end() ? 0 : found->second.entryCount;
}

int32_t KYNScriptStateMachine::GetSubStateEntryCount(const std::string& subState) const
{
    if (mCurrentState == nullptr)
        return 0;
    const auto found = mCurrentState->subStates.find(subState);
    return found == mCurrentState->subStates.end() ? 0 : found->second.entryCount;
}

// True means that the message was taken, even where an error was reported, as for an unknown state
// name.
bool KYNScriptStateMachine::HandleMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case ::AddState::kID:
    {
        // The leading colons pick the message type, since plain AddState names the member function
        // inside this class.
        auto& add = static_cast<::AddState&>(message);
        AddState(WStringToString(add.stateName), WStringToString(add.functionName));
        return true;
    }
    case ::AddSubState::kID:
    {
        auto& add = static_cast<::AddSubState&>(message);
        AddSubState(WStringToString(add.subStateName), WStringToString(add.functionName));
        return true;
    }
    case SetState::kID:
    {
        if (!mBegun)
        {
            Error("SetState -- You must call beginStateMachine to set the initial state.");
            return false;
        }
        const std::string name = WStringToString(static_cast<::SetState&>(message).stateName);
        auto found = mStates.find(name);
        if (found == mStates.end())
            Error("Attempting to set state to non-existent state named %s", name.c_str());
        else
            EnterState(found->second);
        return true;
    }
    case SetSubState::kID:
    {
        if (!mBegun)
        {
            Error("SetSubState -- You must call beginStateMachine to set the initial state.");
            return false;
        }
        const std::string name = WStringToString(static_cast<::SetSubState&>(message).subStateName);
        // The empty iterator just gives both branches one type. It is not compared, because the
        // null test below comes first.
        auto found = mCurrentState != nullptr ? mCurrentState->subStates.find(name)
                                              : std::map<std::string, SubState>::iterator();
        if (mCurrentState == nullptr || found == mCurrentState->subStates.end())
            Error("Attempting to set SUB-state to non-existent SUB-state named %s", name.c_str());
        else
            EnterSubState(found->second);
        return true;
    }
    case UseStateLogger::kID:
        mLogging = true;
        GetKynLogger().Log(u"******Begin Logging state machine", 1);
        return true;
    default:
        if (mCurrentState == nullptr || !mBegun)
        {
            Error("Call SetState to set the initial state before sending any other messages to the state "
                  "machine.");
            return false;
        }
        return Dispatch(message);
    }
}

void KYNScriptStateMachine::AddState(const std::string& name, const std::string& handlerTable)
{
    if (mStates.count(name) != 0)
    {
        Error("Adding state %s more than once", name.c_str());
        return;
    }
    // mCurrentState keeps the address of this element, so the container must not move its elements
    // when more states are added.
    State& state = mStates[name];
    state.name = name;
    state.handlerTable = handlerTable;
    // Sub-states added next belong to it; nothing of the script runs yet.
    mCurrentState = &state;
}

// The sub-state joins the current state, which during setup is the one added last, so the order of
// the add messages matters.
void KYNScriptStateMachine::AddSubState(const std::string& name, const std::string& handlerTable)
{
    if (mCurrentState == nullptr)
    {
        Error("SCRIPT ERROR -- attempting to add a sub-state without adding a state first\n");
        return;
    }
    if (mCurrentState->subStates.count(name) != 0)
    {
        Error("SCRIPT ERROR -- attempting to add sub-state %s to state %s more than once.", name.c_str(),
              mCurrentState->name.c_str());
        return;
    }
    mCurrentState->subStates[name] = SubState{name, handlerTable};
}

void KYNScriptStateMachine::EnterState(State& state)
{
    // Before the first change mCurrentState is merely the state added last and was not entered, so
    // it gets no onExit.
    if (mStateChanges != 0 && mCurrentState != nullptr)
        CallHandler(mCurrentState->name.c_str(), "onExit", nullptr);
    mCurrentState = &state;
    state.currentSubState = nullptr;
    if (mLogging)
        GetKynLogger().LogNarrow("***Set State to " + state.name + " ***", 1);
    CallHandler(state.name.c_str(), "onEnter", nullptr);
    // The count rises after onEnter, so during that handler GetStateEntryCount still gives the
    // earlier value. EnterSubState sets its count before the handler runs.
    state.entryCount = ++mStateChanges;
}

// The current state must not be null, which HandleMessage has tested. The old sub-state's onExit
// runs while it is still the current one.
void KYNScriptStateMachine::EnterSubState(SubState& subState)
{
    if (mCurrentState->currentSubState != nullptr)
        CallHandler(mCurrentState->currentSubState->name.c_str(), "onExit", nullptr);
    mCurrentState->currentSubState = &subState;
    subState.entryCount = ++mSubStateChanges;
    if (mLogging)
        GetKynLogger().LogNarrow("---Set SUB-State to " + subState.name + " ---", 1);
    CallHandler(subState.name.c_str(), "onEnter", nullptr);
}

// A message named Foo looks for onFoo. The first table that has a callable handler ends the
// search, whatever that handler does with the message.
bool KYNScriptStateMachine::Dispatch(GameMessageBase& message)
{
    const std::string handler = std::string("on") + (message.getName() != nullptr ? message.getName() : "");
    if (SubState* subState = mCurrentState->currentSubState)
    {
        if (CallHandler(subState->handlerTable.c_str(), handler, &message))
            return true;
    }
    if (CallHandler(mCurrentState->handlerTable.c_str(), handler, &message))
        return true;
    return CallHandler(nullptr, handler, &message);
}

// True means that a handler was found and called, even if it raised an error. A null table stands
// for a global function.
bool KYNScriptStateMachine::CallHandler(const char* table, const std::string& function,
                                        GameMessageBase* message)
{
    if (table != nullptr)
    {
        mScript.PushTableFunction(table, function.c_str());
        mHandlerName = std::string(table) + "." + function;
    }
    else
    {
        mScript.PushFunction(function.c_str());
        mHandlerName = function;
    }
    // A missing handler shows up here, as the push then left no function on the stack. The caller
    // can go on to the next table.
    if (!mScript.IsReadyToCall())
        return false;
    lua_State* L = mScript.GetState();
    // The proxy's metatable has to be registered before the push, which looks it up by type name.
    KYNGameObjProxy::EnsureTypeRegistered(L);
    // The handler's first argument is a new proxy for the owner, which Lua's collector deletes.
    // The message, if there is one, follows as the second.
    mScript.PushScriptObject(new KYNGameObjProxy(mOwner.GetOwnerID(), mOwner.GetScriptVars(), mTable));
    if (message != nullptr)
        message->toLua(L);
    mOwner.SetCurrentHandlerName(mHandlerName);
    // The message also takes the result: if it can be read back from Lua, the handler's first
    // returned value is converted into it. The owner serves as the budget, and the instruction
    // limit applies.
    mScript.Call(mOwner.GetOwnerID(), &mOwner, message, false);
    return true;
}
