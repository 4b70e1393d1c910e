#pragma once

#include "kynphysics/VehicleMotionParams.h"
#include "platform/physics/hkpCharacterInput.h"

// What a vehicle state is told each step, on top of the kit's character input (turn in the left/right input,
// positive to the left; climb in the up/down input): the side axis, support, throttle, boost and the live
// motion block.
struct VehicleStepInput : hkpCharacterInput
{
    // up x forward, the vehicle's left.
    hkVector4 m_side;
    bool m_supported = false;
    // Negative drives forward.
    float m_throttle = 0.0f;
    bool m_boost = false;
    const VehicleMotionParams* m_motion = nullptr;
};
