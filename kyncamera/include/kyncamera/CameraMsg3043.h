#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Locks or unlocks the camera's horizontal (yaw) follow.
class CameraMsg3043 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3043;
    CameraMsg3043() : BaseCameraMessage(kID) {}

    bool value = false;
};
