#pragma once

#include <algorithm>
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
    // Takes out the first entry, from the bottom of the stack, that holds the state; false when none does.
    virtual bool RemoveState(int32_t state)
    {
        const auto found = std::find(m_states.begin(), m_states.end(), state);
        if (found == m_states.end())
        {
            return false;
        }
        m_states.erase(found);
        return true;
    }
    // Bottom first.
    const std::list<int32_t>& GetStates() const { return m_states; }

protected:
    std::list<int32_t> m_states;
};
