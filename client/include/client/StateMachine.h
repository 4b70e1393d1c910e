#pragma once

#include <cstdint>
#include <list>

// The client's top-level state: a stack of state ids whose meaning belongs to the subsystems that push them.
class StateMachine
{
public:
    virtual ~StateMachine() = default;
    virtual void PushState(int32_t state) { m_states.push_back(state); }
    virtual void PopState()
    {
        if (!m_states.empty())
        {
            m_states.pop_back();
        }
    }

protected:
    std::list<int32_t> m_states;
};
