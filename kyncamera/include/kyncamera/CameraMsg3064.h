#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Lets the camera glide back behind the player, or stops it.
class CameraMsg3064 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3064;
    CameraMsg3064() : BaseCameraMessage(kID) {}

    bool value = false;
};
