#pragma once

#include "kyninterface/BaseCameraMessage.h"

#include <cstdint>

// Asks a camera for its base field of view.
class CameraGetBaseFOVMsg : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3017;

    CameraGetBaseFOVMsg() : BaseCameraMessage(kID) {}

    float fov = 90.0f;
};
