#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Yaws the camera about the world's up axis by value times its rotation scale.
class CameraMsg3090 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3090;
    CameraMsg3090() : BaseCameraMessage(kID) {}

    float value = 0.0f;
};
