#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Keeps the camera turned with the player, or lets it go.
class CameraMsg3045 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3045;
    CameraMsg3045() : BaseCameraMessage(kID) {}

    bool value = false;
};
