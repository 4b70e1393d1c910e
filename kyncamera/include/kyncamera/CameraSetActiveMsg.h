#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Makes the camera of a slot the active camera.
class CameraSetActiveMsg final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3074;
    CameraSetActiveMsg() : BaseCameraMessage(kID) {}

    int32_t cameraIndex = 0;
};
