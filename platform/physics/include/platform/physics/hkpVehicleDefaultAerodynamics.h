#pragma once

#include "platform/physics/hkpVehicleAerodynamics.h"

// Drag against the travel, lift along the chassis's up axis from the forward speed, and an extra gravity
// per unit of chassis mass.
class hkpVehicleDefaultAerodynamics : public hkpVehicleAerodynamics
{
public:
    void calcAerodynamics(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                          AerodynamicsDragOutput& out) override;

    float m_airDensity = 1.3f;
    float m_frontalArea = 1.0f;
    float m_dragCoefficient = 0.7f;
    float m_liftCoefficient = -0.3f;
    hkVector4 m_extraGravityws = hkVector4(0.0f, -5.0f, 0.0f);
};
