#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Moves the camera along its horizontal view direction by value times its movement scale.
class CameraMsg3040 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3040;
    CameraMsg3040() : BaseCameraMessage(kID) {}

    float value = 0.0f;
};
