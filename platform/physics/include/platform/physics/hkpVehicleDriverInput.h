#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkStepInfo.h"

class hkpVehicleInstance;

// What the driver's devices say; the driver input component reads it each step.
class hkpVehicleDriverInputStatus : public hkReferencedObject
{
};

// A steering wheel and a pedal axis: x in [-1, 1] steers (positive to the right), y in [-1, 1] works the
// pedals (negative accelerates, positive brakes).
class hkpVehicleDriverInputAnalogStatus : public hkpVehicleDriverInputStatus
{
public:
    float m_positionX = 0.0f;
    float m_positionY = 0.0f;
    bool m_handbrakeButtonPressed = false;
    bool m_reverseButtonPressed = false;
};

// Turns the device status into pedal, steering and handbrake inputs.
class hkpVehicleDriverInput : public hkReferencedObject
{
public:
    struct FilteredDriverInputOutput
    {
        float m_acceleratorPedalInput = 0.0f;
        float m_brakePedalInput = 0.0f;
        float m_steeringWheelInput = 0.0f;
        bool m_handbrakeOn = false;
        bool m_tryingToReverse = false;
    };

    virtual void calcDriverInput(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                                 const hkpVehicleDriverInputStatus* deviceStatus,
                                 FilteredDriverInputOutput& out) = 0;
};
