#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Moves the camera along its view direction by value times its movement scale.
class CameraMsg3087 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3087;
    CameraMsg3087() : BaseCameraMessage(kID) {}

    float value = 0.0f;
};
