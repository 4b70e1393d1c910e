#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkpVehicleDriverInput.h"
#include "platform/physics/hkpVehicleTransmission.h"

// Gives the engine's torque and speed from the accelerator and the speed the transmission turns it at.
class hkpVehicleEngine : public hkReferencedObject
{
public:
    struct EngineOutput
    {
        float m_torque = 0.0f;
        float m_rpm = 0.0f;
    };

    virtual void calcEngineInfo(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                                const hkpVehicleDriverInput::FilteredDriverInputOutput& filteredInput,
                                const hkpVehicleTransmission::TransmissionOutput& transmission,
                                EngineOutput& out) = 0;
};
