#pragma once

#include "platform/physics/hkpVehicleEngine.h"

// An engine whose torque rises from the minimum to the optimal speed and falls to the maximum one, past
// which it gives none; its resistance brakes the wheels in proportion to their speed while the accelerator
// is not fully down.
class hkpVehicleDefaultEngine : public hkpVehicleEngine
{
public:
    void calcEngineInfo(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                        const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput,
                        const hkpVehicleTransmission::TransmissionOutput& transmission,
                        EngineOutput& out) override;

    float m_minRPM = 1000.0f;
    float m_optRPM = 3500.0f;
    float m_maxRPM = 7500.0f;
    float m_maxTorque = 500.0f;
    float m_torqueFactorAtMinRPM = 1.0f;
    float m_torqueFactorAtMaxRPM = 0.8f;
    float m_resistanceFactorAtMinRPM = 0.05f;
    float m_resistanceFactorAtOptRPM = 0.1f;
    float m_resistanceFactorAtMaxRPM = 0.3f;
    // Kept for the clutch's slip; the engine's speed follows the wheels exactly.
    float m_clutchSlipRPM = 2000.0f;
};
