#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Moves the camera along its right direction by value times its movement scale.
class CameraMsg3081 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3081;
    CameraMsg3081() : BaseCameraMessage(kID) {}

    float value = 0.0f;
};
