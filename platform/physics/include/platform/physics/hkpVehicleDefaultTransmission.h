#pragma once

#include "platform/physics/hkpVehicleTransmission.h"

#include <vector>

// Forward gears shifted by engine speed, a reverse gear while the driver is trying to reverse, and a fixed
// share of the torque for each wheel.
class hkpVehicleDefaultTransmission : public hkpVehicleTransmission
{
public:
    void calcTransmission(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                          const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput,
                          TransmissionOutput& out) override;
    void calcTransmittedTorque(const hkpVehicleInstance& vehicle, float engineTorque,
                               TransmissionOutput& out) override;

    // The primary ratio at which the engine reaches maxRPM in the top gear just as the vehicle reaches its
    // top speed, given in miles per hour (x 0.44704 to units per second):
    //   ratio = (maxRPM x 2 pi / 60) x wheelRadius / (topSpeed x 0.44704 x topGearRatio).
    // Zero when the speed or the gear ratio is not positive.
    static float calculatePrimaryTransmissionRatio(float vehicleTopSpeedMph, float wheelRadius, float maxRPM,
                                                   float topGearRatio);

    float m_downshiftRPM = 3500.0f;
    float m_upshiftRPM = 6500.0f;
    float m_primaryTransmissionRatio = 1.0f;
    float m_clutchDelayTime = 0.0f;
    float m_reverseGearRatio = 1.0f;
    std::vector<float> m_gearsRatio;
    std::vector<float> m_wheelsTorqueRatio;
};
