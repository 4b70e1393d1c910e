#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <array>
#include <cstdint>

class hkpCharacterState;

// The states of a character by id, sixteen slots (0 to 15), one reference held to each registered state.
class hkpCharacterStateManager : public hkReferencedObject
{
public:
    static constexpr int32_t kMaxStates = 16;

    // A state registered again replaces the one before; an id outside the slots is ignored.
    void registerState(hkpCharacterState* state, int32_t id);
    // Null for an empty slot or an id outside them.
    hkpCharacterState* getState(int32_t id) const;

protected:
    ~hkpCharacterStateManager() override;

private:
    std::array<hkpCharacterState*, kMaxStates> m_states{};
};
