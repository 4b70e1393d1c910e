#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkVector4.h"

#include <vector>

class hkpVehicleInstance;

// Where each wheel hangs and how far it travels; the force that holds the chassis up on it.
class hkpVehicleSuspension : public hkReferencedObject
{
public:
    struct SuspensionWheelParameters
    {
        // In the chassis body's space.
        hkVector4 m_hardpointChassisSpace;
        hkVector4 m_directionChassisSpace = hkVector4(0.0f, -1.0f, 0.0f);
        float m_length = 0.5f;
    };

    // One force per wheel (0 for a wheel off the ground); positive pushes the chassis off the ground.
    virtual void calcSuspension(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                                float* suspensionForceOut) = 0;

    std::vector<SuspensionWheelParameters> m_wheelParams;
};
