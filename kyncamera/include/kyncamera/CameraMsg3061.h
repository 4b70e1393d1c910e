#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Sets the camera's field of view in degrees.
class CameraMsg3061 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3061;
    CameraMsg3061() : BaseCameraMessage(kID) {}

    float fieldOfView = 0.0f;
};
