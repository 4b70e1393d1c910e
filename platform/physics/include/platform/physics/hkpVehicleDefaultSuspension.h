#pragma once

#include "platform/physics/hkpVehicleSuspension.h"

#include <vector>

// A spring and damper per wheel; strengths and dampings are per unit of chassis mass, so a heavier chassis
// rides as high.
class hkpVehicleDefaultSuspension : public hkpVehicleSuspension
{
public:
    struct WheelSpringSuspensionParameters
    {
        float m_strength = 0.0f;
        float m_dampingCompression = 0.0f;
        float m_dampingRelaxation = 0.0f;
    };

    void calcSuspension(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                        float* suspensionForceOut) override;

    std::vector<WheelSpringSuspensionParameters> m_wheelSpringParams;
};
