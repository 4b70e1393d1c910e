/*
 * Runs a state machine in which a change of state is requested by setting a pending state and
 * carried out inside Update. Each pass of the loop either performs one pending change, calling
 * Exit on the old state and then Enter on the new one, or updates the current state. The loop ends
 * once an update leaves no request behind, so several changes can follow each other in one call.
 */
#include "KVAudioCommon/KVAudioStateMachine.h"

#include "KVAudioCommon/KVAudioReportSites.h"

namespace KVAudio
{
CKVAudioStateMachine::CKVAudioStateMachine()
    : m_initialState("INITIAL", this, &CKVAudioStateMachine::EnterInitialState,
                     &CKVAudioStateMachine::UpdateInitialState, &CKVAudioStateMachine::ExitInitialState),
      m_currentState(&m_initialState)
{
}

void CKVAudioStateMachine::EnterInitialState(float) {}

void CKVAudioStateMachine::UpdateInitialState(float) {}

void CKVAudioStateMachine::ExitInitialState(float) {}

bool CKVAudioStateMachine::Update(float dt)
{
    if (dt < 0.0f)
    {
        ReportSite(KVAudioSite::StateMachine_Update_NegativeDelta, double(dt));
        return false;
    }
    for (int pass = 0; pass < kMaxPasses; ++pass)
    {
        if (m_pendingState)
        {
            CKVAudioStateBase* previous = m_currentState;
            m_currentState = m_pendingState;
            // Cleared before the handlers run, so that a request made inside Exit or Enter
            // survives and is served by the next pass.
            m_pendingState = nullptr;
            previous->Exit(dt);
            m_currentState->Enter(dt);
            // Skips the update, so a state whose Enter asks for another state is left without ever
            // being updated.
            continue;
        }
        m_currentState->Update(dt);
        if (!m_pendingState)
            return true;
    }
    // Reached when the passes run out. The call still returns true, and a request still pending is
    // served by the next Update.
    ReportSite(KVAudioSite::StateMachine_Update_SafetyLoop);
    return true;
}
} // namespace KVAudio
