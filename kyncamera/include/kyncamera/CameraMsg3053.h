#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Rolls the camera about its view axis by value times its rotation scale.
class CameraMsg3053 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3053;
    CameraMsg3053() : BaseCameraMessage(kID) {}

    float value = 0.0f;
};
