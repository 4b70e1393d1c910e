#pragma once

#include <cstdint>

namespace BRIK
{

class PhysicsPrimitiveElement;

// Asked by the physics scene for every touching pair of solids of a test: the tested element's solid first.
class PhysicsCollisionCallback
{
public:
    virtual ~PhysicsCollisionCallback() = default;
    // True: the pair does not count (a knob sitting in its tube); false: it is a collision and the test
    // fails.
    virtual bool OnContact(PhysicsPrimitiveElement* elementA, uint32_t shapeIndexA,
                           PhysicsPrimitiveElement* elementB, uint32_t shapeIndexB) = 0;
};

} // namespace BRIK
