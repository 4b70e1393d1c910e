/*
 * Gives the main state machine's current state, or -1 when there is no KYNMainStateMachine.
 */
#include "kynUISystem/KVUIClientState.h"

#include "client/KYNMainStateMachine.h"

int32_t GetKVUIClientState()
{
    const auto* machine = dynamic_cast<const KYNMainStateMachine*>(GetKYNMainStateMachine().get());
    return machine != nullptr ? machine->GetCurrentState() : -1;
}
