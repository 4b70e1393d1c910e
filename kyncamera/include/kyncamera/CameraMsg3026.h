#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Asks a camera for its zoom distance.
class CameraMsg3026 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3026;
    CameraMsg3026() : BaseCameraMessage(kID) {}

    float zoom = 0.0f;
};
