#pragma once

#include "bricklib/PhysicsCollisionCallback.h"

namespace BRIK
{

// The contact test of a joint move: a knob touching a field it would join is excused.
class MoveTogetherPhysicsCollisionCallback : public PhysicsCollisionCallback
{
public:
    bool OnContact(PhysicsPrimitiveElement* elementA, uint32_t shapeIndexA, PhysicsPrimitiveElement* elementB,
                   uint32_t shapeIndexB) override;

    // Exactly one of the two shapes is a knob, and the knob's field joins a field of the other element at
    // that knob (no field of it blocking first).
    static bool IsKnobInItsPlace(PhysicsPrimitiveElement* elementA, uint32_t shapeIndexA,
                                 PhysicsPrimitiveElement* elementB, uint32_t shapeIndexB);
};

} // namespace BRIK
