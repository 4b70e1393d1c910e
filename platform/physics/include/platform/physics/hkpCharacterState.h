#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <cstdint>

class hkpCharacterContext;
struct hkpCharacterInput;
struct hkpCharacterOutput;

// One state of a character's state machine: its id, what it does on entering and leaving, its step and its
// transition check.
class hkpCharacterState : public hkReferencedObject
{
public:
    virtual int32_t getType() const = 0;
    virtual void enterState(hkpCharacterContext&, int32_t /*previousState*/, const hkpCharacterInput&,
                            hkpCharacterOutput&)
    {
    }
    virtual void leaveState(hkpCharacterContext&, int32_t /*nextState*/, const hkpCharacterInput&,
                            hkpCharacterOutput&)
    {
    }
    virtual void update(hkpCharacterContext& context, const hkpCharacterInput& input,
                        hkpCharacterOutput& output) = 0;
    virtual void change(hkpCharacterContext& context, const hkpCharacterInput& input,
                        hkpCharacterOutput& output) = 0;
};
