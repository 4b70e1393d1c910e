/*
 * Keeps state and value pairs in a flat list searched from the front; setting a state already
 * listed overwrites its value, so these methods never list one twice.
 */
#include "platform/engine/NiRenderStateGroup.h"

#include <algorithm>

void NiRenderStateGroup::SetRenderState(unsigned int uiState, unsigned int uiValue)
{
    for (auto& k : m_kStates)
    {
        if (k.first == uiState)
        {
            k.second = uiValue;
            return;
        }
    }
    m_kStates.emplace_back(uiState, uiValue);
}

bool NiRenderStateGroup::GetRenderState(unsigned int uiState, unsigned int& uiValue) const
{
    for (const auto& k : m_kStates)
    {
        if (k.first == uiState)
        {
            uiValue = k.second;
            return true;
        }
    }
    // On a miss uiValue stays untouched, so a default the caller put there survives.
    return false;
}

void NiRenderStateGroup::RemoveRenderState(unsigned int uiState)
{
    m_kStates.erase(std::remove_if(m_kStates.begin(), m_kStates.end(),
                                   [uiState](const auto& k) { return k.first == uiState; }),
                    m_kStates.end());
}
