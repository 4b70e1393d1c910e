#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkpVehicleData.h"
#include "platform/physics/hkpVehicleDriverInput.h"

// Turns the brake pedal and handbrake into a braking torque per wheel and the wheels held fixed.
class hkpVehicleBrake : public hkReferencedObject
{
public:
    struct WheelBreakingOutput
    {
        float m_brakingTorque[hkpVehicleData::kMaxWheels] = {};
        bool m_isFixed[hkpVehicleData::kMaxWheels] = {};
        float m_wheelsTimeSinceMaxPedalInput = 0.0f;
    };

    virtual void calcBreakingInfo(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                                  const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput,
                                  WheelBreakingOutput& out) = 0;
};
