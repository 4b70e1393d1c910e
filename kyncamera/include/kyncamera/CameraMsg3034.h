#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Asks a camera for its movement, rotation and zoom scales.
class CameraMsg3034 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3034;
    CameraMsg3034() : BaseCameraMessage(kID) {}

    float moveScale = 1.0f;
    float rotateScale = 1.0f;
    float zoomScale = 1.0f;
};
