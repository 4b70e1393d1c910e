#pragma once

#include "platform/physics/hkReferencedObject.h"

class hkpVehicleInstance;

// Damps the chassis's spin each step.
class hkpVehicleVelocityDamper : public hkReferencedObject
{
public:
    virtual void applyVelocityDamping(float deltaTime, hkpVehicleInstance& vehicle) = 0;
};
