#pragma once

#include "kyngame/KYNComponent.h"

#include "kynscript/KYNScriptStateOwner.h"
#include "kynutil/KynNameValue.h"

#include <memory>
#include <string>

class KYNInterfaceTable;
class KYNScript;
class KYNScriptStateMachine;

// An object's client script: the script host it runs in and, once the script asks for one, its state
// machine, which then gets the state messages and every script message the component does not handle.
class KYNScriptComponent : public KYNComponent, public KYNScriptStateOwner
{
public:
    // The script host belongs to the script system. Null table: the process's.
    KYNScriptComponent(int32_t componentID, KYNScript* script, KYNInterfaceTable* table = nullptr);
    ~KYNScriptComponent() override;

    void Startup(KYNGameObject* owner) override;
    // At the update after ReloadScript the state machine goes, for the reloaded script to build again.
    void Run(uint32_t timeMs, float frameTime) override;

    // A message the script registered a handler for: it reaches the state machine while there is one.
    void RegisterScriptMessage(const GameMessageBase& prototype);
    // The script has registered all its message handlers; its state machine may set states from now on.
    void OnHandlersRegistered();

    KYNScriptStateMachine* GetStateMachine() const { return mStateMachine.get(); }
    bool IsReloadPending() const { return mReloadPending; }

    KYNOBJID GetOwnerID() const override;
    KynNameValue* GetScriptVars() override { return &mScriptVars; }
    void SetCurrentHandlerName(const std::string& name) override { mCurrentHandler = name; }
    bool IsOverBudget(uint32_t) override { return false; }
    std::string GetBudgetReport() override { return {}; }

private:
    bool HandleStateMachineMessage(GameMessageBase& message);
    bool HandleScriptMessage(GameMessageBase& message);
    // Makes the one state machine; a second request is reported to the script host.
    bool UseStateMachine();

    KYNScript* mScript;
    KYNInterfaceTable* mTable;
    std::unique_ptr<KYNScriptStateMachine> mStateMachine;
    KynNameValue mScriptVars;
    std::string mCurrentHandler;
    bool mReloadPending = false;
};
