#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <bitset>
#include <cstdint>

class hkpCharacterStateManager;
struct hkpCharacterInput;
struct hkpCharacterOutput;

// Runs a character's state machine: the current state's transition check and step, and a filter that bounds
// the speed and acceleration of the result. A state just switched to takes its first step one update
// later; states may be exempt from the acceleration bound.
class hkpCharacterContext : public hkReferencedObject
{
public:
    // Holds a reference to the manager.
    hkpCharacterContext(hkpCharacterStateManager* manager, int32_t initialState);

    int32_t getState() const { return m_currentState; }
    hkpCharacterStateManager* getStateManager() const { return m_stateManager; }
    // Leave of the old state, the switch, enter of the new one; the output records the switch. Only ids
    // with a registered state may be given.
    void setState(int32_t state, const hkpCharacterInput& input, hkpCharacterOutput& output);
    void update(const hkpCharacterInput& input, hkpCharacterOutput& output);

    void setFilterEnable(bool enabled) { m_filterEnabled = enabled; }
    void setFilterParameters(float gain, float maxVelocity, float maxAcceleration);
    // A state whose output the acceleration bound leaves alone (the speed bound still holds).
    void setFilterExempt(int32_t state, bool exempt);

protected:
    ~hkpCharacterContext() override;

private:
    hkpCharacterStateManager* m_stateManager;
    int32_t m_currentState;
    int32_t m_previousState;
    bool m_filterEnabled = true;
    float m_maxAcceleration = 625.0f;
    float m_maxVelocity = 20.0f;
    float m_gain = 1.0f;
    std::bitset<16> m_filterExempt;
};
