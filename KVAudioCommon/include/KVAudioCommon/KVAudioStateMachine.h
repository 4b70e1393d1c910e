#pragma once

#include "KVAudioCommon/KVAudioState.h"

namespace KVAudio
{
// The base of the library's time-driven objects: states ask for the next state, and the change happens in
// the machine's Update, the old state's exit before the new state's enter, with the same time step.
class CKVAudioStateMachine
{
public:
    // Passes one Update may take before it gives up on states that keep asking for each other.
    static constexpr int kMaxPasses = 128;

    CKVAudioStateMachine();
    CKVAudioStateMachine(const CKVAudioStateMachine&) = delete;
    CKVAudioStateMachine& operator=(const CKVAudioStateMachine&) = delete;
    virtual ~CKVAudioStateMachine() = default;

    // False only for a negative time step.
    virtual bool Update(float dt);
    virtual void EnterInitialState(float dt);
    virtual void UpdateInitialState(float dt);
    virtual void ExitInitialState(float dt);

    // A later request replaces an earlier one; null cancels a pending one; the current state exits and
    // enters again.
    void SetNextState(CKVAudioStateBase* state) { m_pendingState = state; }
    CKVAudioStateBase* GetCurrentState() const { return m_currentState; }
    CKVAudioStateBase* GetPendingState() const { return m_pendingState; }
    CKVAudioStateBase* GetInitialState() { return &m_initialState; }

private:
    CKVAudioState<CKVAudioStateMachine> m_initialState;
    CKVAudioStateBase* m_currentState;
    CKVAudioStateBase* m_pendingState = nullptr;
};
} // namespace KVAudio
