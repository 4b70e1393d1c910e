#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstdint>

// One camera set of the vehicle follow camera: where the camera stands and looks relative to the vehicle, its
// field of view, how it chases the vehicle's heading, and how long a change to or from the set blends.
struct PeFollowCameraSet
{
    NiPoint3 positionOffset = NiPoint3(0.0f, 12.0f, 5.5f);
    NiPoint3 lookAtOffset = NiPoint3(0.0f, 0.0f, 0.0f);
    float fov = 1.0f;
    float speedInfluenceOnDir = 0.01f;
    float angularRelaxation = 4.0f;
    // Radians.
    float maxYawAngle = 0.3f;
    int32_t fadeInTime = 0;
    int32_t fadeOutTime = 0;
};
