#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Pitches the camera by value times its rotation scale.
class CameraMsg3047 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3047;
    CameraMsg3047() : BaseCameraMessage(kID) {}

    float value = 0.0f;
};
