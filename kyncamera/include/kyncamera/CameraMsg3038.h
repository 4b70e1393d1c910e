#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Asks a camera whether it accepts mouse rotation.
class CameraMsg3038 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3038;
    CameraMsg3038() : BaseCameraMessage(kID) {}

    bool acceptsMouseRotation = false;
};
