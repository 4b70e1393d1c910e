#pragma once

#include "kynphysics/VehicleMotionParams.h"
#include "platform/physics/hkQuaternion.h"
#include "platform/physics/hkpCharacterOutput.h"

// What a vehicle state answers: the velocity (the kit output's), the new axes and orientation, and the
// working copy of the motion block the vehicle keeps after the step.
struct VehicleStepOutput : hkpCharacterOutput
{
    hkVector4 m_forward;
    hkVector4 m_up;
    hkVector4 m_side;
    hkQuaternion m_orientation;
    VehicleMotionParams m_motion;
};
