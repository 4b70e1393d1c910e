/*
 * Runs a character's state machine and then filters the velocity it produces. In update the
 * current state may first switch through setState, then steps if no switch is pending, and the
 * filter limits speed and acceleration last. The context holds a reference to its manager for its
 * whole life; the constructor accepts a null manager, but setState and update need a real one.
 */
#include "platform/physics/hkpCharacterContext.h"

#include "platform/physics/hkpCharacterInput.h"
#include "platform/physics/hkpCharacterOutput.h"
#include "platform/physics/hkpCharacterState.h"
#include "platform/physics/hkpCharacterStateManager.h"

hkpCharacterContext::hkpCharacterContext(hkpCharacterStateManager* manager, int32_t initialState)
    : m_stateManager(manager), m_currentState(initialState), m_previousState(initialState)
{
    if (m_stateManager != nullptr)
        m_stateManager->addReference();
}

hkpCharacterContext::~hkpCharacterContext()
{
    if (m_stateManager != nullptr)
        m_stateManager->removeReference();
}

void hkpCharacterContext::setFilterParameters(float gain, float maxVelocity, float maxAcceleration)
{
    m_gain = gain;
    m_maxVelocity = maxVelocity;
    m_maxAcceleration = maxAcceleration;
}

void hkpCharacterContext::setFilterExempt(int32_t state, bool exempt)
{
    // Numbers outside the set are ignored here and count as not exempt in update.
    if (state >= 0 && state < static_cast<int32_t>(m_filterExempt.size()))
        m_filterExempt.set(static_cast<size_t>(state), exempt);
}

void hkpCharacterContext::setState(int32_t state, const hkpCharacterInput& input, hkpCharacterOutput& output)
{
    const int32_t previous = m_currentState;
    // m_currentState still names the old state during leaveState and already the new one during
    // enterState. A number with no state behind it just skips its callback.
    if (hkpCharacterState* leaving = m_stateManager->getState(previous); leaving != nullptr)
        leaving->leaveState(*this, state, input, output);
    m_currentState = state;
    if (hkpCharacterState* entering = m_stateManager->getState(state); entering != nullptr)
        entering->enterState(*this, previous, input, output);
    output.m_newState = state;
    output.m_stateChanged = true;
}

void hkpCharacterContext::update(const hkpCharacterInput& input, hkpCharacterOutput& output)
{
    // The default result, kept if no state writes a velocity.
    output.m_velocity = input.m_velocity;
    if (hkpCharacterState* state = m_stateManager->getState(m_currentState); state != nullptr)
        state->change(*this, input, output);
    // A state just switched to (here or from outside since the last update) steps from the next update on.
    if (m_currentState == m_previousState)
    {
        if (hkpCharacterState* state = m_stateManager->getState(m_currentState); state != nullptr)
            state->update(*this, input, output);
    }
    m_previousState = m_currentState;
    if (!m_filterEnabled)
        return;
    const float speed = output.m_velocity.length3();
    if (speed > m_maxVelocity)
        output.m_velocity = output.m_velocity * (m_maxVelocity / speed);
    const hkVector4 acceleration = (output.m_velocity - input.m_velocity) * input.m_stepInfo.m_invDeltaTime;
    // A limit of zero or less gives ratio 0, which turns the acceleration limit off.
    const float ratio = m_maxAcceleration > 0.0f ? acceleration.length3() / m_maxAcceleration : 0.0f;
    const bool exempt = m_currentState >= 0 && m_currentState < static_cast<int32_t>(m_filterExempt.size()) &&
                        m_filterExempt.test(static_cast<size_t>(m_currentState));
    // With limit 10, gain 0.5 and a wanted acceleration of 40, ratio is 4 and scale 0.125, so 5 is
    // applied: the gain times the limit. An exempt state keeps the plain gain and gets 20.
    const float scale = ratio > 1.0f && !exempt ? m_gain / ratio : m_gain;
    output.m_velocity = input.m_velocity + acceleration * (input.m_stepInfo.m_deltaTime * scale);
}
