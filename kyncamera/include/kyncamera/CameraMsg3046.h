#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Locks or unlocks the camera's vertical (pitch) follow.
class CameraMsg3046 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3046;
    CameraMsg3046() : BaseCameraMessage(kID) {}

    bool value = false;
};
