#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkpVehicleData.h"
#include "platform/physics/hkpVehicleDriverInput.h"

// Chooses the gear and the driving direction, gives the engine its speed from the wheels' spin and hands
// the engine's torque on to the wheels.
class hkpVehicleTransmission : public hkReferencedObject
{
public:
    struct TransmissionOutput
    {
        // The engine speed the wheels turn it at (signed: negative while the wheels turn against the gear).
        float m_transmissionRPM = 0.0f;
        // Gear ratio times the primary ratio; negative in reverse.
        float m_totalTransmissionRatio = 0.0f;
        float m_wheelsTransmittedTorque[hkpVehicleData::kMaxWheels] = {};
        bool m_isReversing = false;
        int8_t m_currentGear = 0;
        float m_clutchDelayCountdown = 0.0f;
    };

    virtual void calcTransmission(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                                  const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput,
                                  TransmissionOutput& out) = 0;
    // The engine's torque through the ratio onto each wheel.
    virtual void calcTransmittedTorque(const hkpVehicleInstance& vehicle, float engineTorque,
                                       TransmissionOutput& out) = 0;
};
