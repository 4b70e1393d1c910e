#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkpVehicleData.h"
#include "platform/physics/hkpVehicleDriverInput.h"

// Turns the steering input into the main steering angle and one angle per wheel (radians, positive to the
// right).
class hkpVehicleSteering : public hkReferencedObject
{
public:
    struct SteeringAnglesOutput
    {
        float m_mainSteeringAngle = 0.0f;
        float m_wheelsSteeringAngle[hkpVehicleData::kMaxWheels] = {};
    };

    virtual void calcSteering(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                              const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput,
                              SteeringAnglesOutput& out) = 0;
    virtual float
    calcMainSteeringAngle(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                          const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput) = 0;
};
