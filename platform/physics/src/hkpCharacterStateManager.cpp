/*
 * Holds a reference-counted table of character states indexed by id; an id outside the table is
 * ignored on registration and looked up as null.
 */
#include "platform/physics/hkpCharacterStateManager.h"

#include "platform/physics/hkpCharacterState.h"

hkpCharacterStateManager::~hkpCharacterStateManager()
{
    for (hkpCharacterState* state : m_states)
    {
        if (state != nullptr)
            state->removeReference();
    }
}

void hkpCharacterStateManager::registerState(hkpCharacterState* state, int32_t id)
{
    if (id < 0 || id >= kMaxStates)
        return;
    // Added before the old one is released, so registering the same state again cannot destroy it.
    // Null empties the slot.
    if (state != nullptr)
        state->addReference();
    if (m_states[static_cast<size_t>(id)] != nullptr)
        m_states[static_cast<size_t>(id)]->removeReference();
    m_states[static_cast<size_t>(id)] = state;
}

hkpCharacterState* hkpCharacterStateManager::getState(int32_t id) const
{
    return id >= 0 && id < kMaxStates ? m_states[static_cast<size_t>(id)] : nullptr;
}
