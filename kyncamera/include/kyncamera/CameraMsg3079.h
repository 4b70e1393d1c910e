#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Tells the camera whether the player is zooming.
class CameraMsg3079 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3079;
    CameraMsg3079() : BaseCameraMessage(kID) {}

    bool value = false;
};
