#pragma once

#include "platform/physics/hkpVehicleBrake.h"

#include <vector>

// The kit vehicle's brakes: each wheel's torque stops its spin within the step, up to the pedal's share of
// its largest torque; the handbrake holds the wheels connected to it, and a pedal held past the blocking
// point for long enough holds every wheel it passes.
class PeHavokVehicleBrake : public hkpVehicleBrake
{
public:
    static constexpr float kSmallestStep = 1.1920929e-7f;

    struct WheelBrakingProperties
    {
        float maxBreakingTorque = 0.0f;
        float minPedalInputToBlock = 0.0f;
        bool isConnectedToHandbrake = false;
    };

    void calcBreakingInfo(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                          const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput,
                          WheelBreakingOutput& out) override;

    std::vector<WheelBrakingProperties> wheelBrakingProperties;
    // Seconds.
    float wheelsMinTimeToBlock = 0.0f;
};
