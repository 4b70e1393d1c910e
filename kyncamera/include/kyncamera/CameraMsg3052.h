#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Raises the camera along the world's up axis by value times its movement scale.
class CameraMsg3052 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3052;
    CameraMsg3052() : BaseCameraMessage(kID) {}

    float value = 0.0f;
};
