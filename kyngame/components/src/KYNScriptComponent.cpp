/*
 * Connects a game object's messages to a script state machine that is made on demand and dropped
 * for a reload. Startup registers four messages on one handler, and three more follow once a
 * machine exists. Both handlers pass what they don't settle themselves to the machine and answer
 * false while there is none. A reload request only sets a flag; Run then destroys the machine,
 * while the registrations stay in place for the next one.
 */
#include "kyngame/KYNScriptComponent.h"

#include "kyngame/KYNGameObject.h"

#include "gamemessages/AddState.h"
#include "gamemessages/AddSubState.h"
#include "gamemessages/ReloadScript.h"
#include "gamemessages/SetState.h"
#include "gamemessages/SetSubState.h"
#include "gamemessages/UseStateLogger.h"
#include "gamemessages/UseStateMachine.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptStateMachine.h"

namespace
{
const UseStateMachine kUseStateMachine;
const AddState kAddState;
const AddSubState kAddSubState;
const SetState kSetState;
const SetSubState kSetSubState;
const ReloadScript kReloadScript;
const UseStateLogger kUseStateLogger;
} // namespace

KYNScriptComponent::KYNScriptComponent(int32_t componentID, KYNScript* script, KYNInterfaceTable* table)
    : KYNComponent(componentID), mScript(script), mTable(table)
{
}

KYNScriptComponent::~KYNScriptComponent() = default;

void KYNScriptComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // AddSubState, SetState and SetSubState are left out here; UseStateMachine registers them when
    // it makes the machine.
    RegisterMessage(kUseStateMachine, &KYNScriptComponent::HandleStateMachineMessage);
    RegisterMessage(kAddState, &KYNScriptComponent::HandleStateMachineMessage);
    RegisterMessage(kUseStateLogger, &KYNScriptComponent::HandleStateMachineMessage);
    RegisterMessage(kReloadScript, &KYNScriptComponent::HandleStateMachineMessage);
}

KYNOBJID KYNScriptComponent::GetOwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// Returns true only when this call made the machine. A second call while one exists reports an
// error through the script, if there is one, and keeps the existing machine untouched.
bool KYNScriptComponent::UseStateMachine()
{
    if (mStateMachine)
    {
        if (mScript != nullptr)
        {
            KYNScript::ReportError(mScript->GetSystem(), mScript, "%s",
                                   "Attempted to create multiple state machines.");
        }
        return false;
    }
    if (mScript == nullptr)
    {
        return false;
    }
    mStateMachine = std::make_unique<KYNScriptStateMachine>(*mScript, *this, mTable);
    // Kept from an earlier record when the script made one again after a reload.
    for (const GameMessageBase* prototype :
         {static_cast<const GameMessageBase*>(&kAddSubState), static_cast<const GameMessageBase*>(&kSetState),
          static_cast<const GameMessageBase*>(&kSetSubState)})
    {
        if (!IsMessageRegistered(prototype->messageID))
        {
            RegisterMessage(*prototype, &KYNScriptComponent::HandleStateMachineMessage);
        }
    }
    return true;
}

bool KYNScriptComponent::HandleStateMachineMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case UseStateMachine::kID:
        return UseStateMachine();
    case ReloadScript::kID:
        // The machine is not destroyed here, so messages still reach it until Run sees the flag.
        // Repeated requests before that Run end in a single drop.
        mReloadPending = true;
        Activate();
        return true;
    case AddState::kID:
    case UseStateLogger::kID:
        if (!mStateMachine && GetOwner() != nullptr)
        {
            // The record is made through the object, as the script's own UseStateMachine would be.
            ::UseStateMachine use;
            // The type needs its leading :: because the plain name finds the method inside this
            // class. The send may fill mStateMachine by coming back through this handler, so the
            // pointer is tested again below instead of being assumed.
            GetOwner()->iSendMessage(use);
        }
        break;
    default:
        break;
    }
    return mStateMachine && mStateMachine->HandleMessage(message);
}

void KYNScriptComponent::RegisterScriptMessage(const GameMessageBase& prototype)
{
    RegisterMessage(prototype, &KYNScriptComponent::HandleScriptMessage);
}

// Unlike HandleStateMachineMessage, this never causes a machine to be made.
bool KYNScriptComponent::HandleScriptMessage(GameMessageBase& message)
{
    return mStateMachine && mStateMachine->HandleMessage(message);
}

void KYNScriptComponent::OnHandlersRegistered()
{
    if (mStateMachine)
    {
        mStateMachine->SetBegun(true);
    }
}

void KYNScriptComponent::Run(uint32_t timeMs, float frameTime)
{
    if (mReloadPending)
    {
        // The flag is cleared so that a machine made later survives the following frames. Dropping
        // the old one before the base Run keeps it out of that frame's work.
        mReloadPending = false;
        mStateMachine.reset();
    }
    KYNComponent::Run(timeMs, frameTime);
}
