#pragma once

#include "client/StateMachine.h"

#include <memory>

// The main state machine the client installs at start-up; answers the state on top.
class KYNMainStateMachine : public StateMachine
{
public:
    // -1 when the stack is empty.
    int32_t GetCurrentState() const { return m_states.empty() ? -1 : m_states.back(); }
};

// The process-wide holder; filled with a plain StateMachine on first use.
std::unique_ptr<StateMachine>& GetKYNMainStateMachine();
