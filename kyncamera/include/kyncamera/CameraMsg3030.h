#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Asks a camera for its field of view in degrees.
class CameraMsg3030 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3030;
    CameraMsg3030() : BaseCameraMessage(kID) {}

    float fieldOfView = 0.0f;
};
