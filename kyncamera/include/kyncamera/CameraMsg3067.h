#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Sets a camera's movement, rotation and zoom scales.
class CameraMsg3067 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3067;
    CameraMsg3067() : BaseCameraMessage(kID) {}

    float moveScale = 1.0f;
    float rotateScale = 1.0f;
    float zoomScale = 1.0f;
};
