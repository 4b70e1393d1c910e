#pragma once

#include "platform/physics/hkpVehicleSteering.h"

#include <bitset>
#include <cstdint>

// The kit vehicle's steering: the front wheels turn by the input's share of the largest angle, narrowed as
// the forward speed passes the speed limit (less during a powerslide), and never below the smallest angle
// at full lock.
class PeHavokVehicleSteering : public hkpVehicleSteering
{
public:
    static constexpr float kFullLock = 0.99f;

    void calcSteering(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                      const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput,
                      SteeringAnglesOutput& out) override;
    float
    calcMainSteeringAngle(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                          const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput) override;

    // Radians.
    float maxSteeringAngle = 0.0f;
    float speedLimitForMaxAngle = 0.0f;
    float minSteeringAngle = 0.0f;
    float lastMainAngle = 0.0f;
    // 1 while a powerslide runs.
    uint8_t powerslide = 0;
    std::bitset<hkpVehicleData::kMaxWheels> doesWheelSteer;
};
