/*
 * Leaves the air model to a subclass, which reads the step and the vehicle and fills one output
 * record.
 */
#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkVector4.h"

class hkpVehicleInstance;

// The air's force and torque on the chassis.
class hkpVehicleAerodynamics : public hkReferencedObject
{
public:
    struct AerodynamicsDragOutput
    {
        hkVector4 m_aerodynamicsForce;
        hkVector4 m_aerodynamicsTorque;
    };

    // The vehicle is const here, so results leave through out.
    virtual void calcAerodynamics(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                                  AerodynamicsDragOutput& out) = 0;
};
