#pragma once

#include "kyninterface/BaseCameraMessage.h"
#include "platform/engine/NiPoint3.h"

// Asks a camera for the world ray through a screen point.
class CameraMsg3088 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3088;
    CameraMsg3088() : BaseCameraMessage(kID) {}

    int32_t screenX = 0;
    int32_t screenY = 0;
    NiPoint3 rayOrigin;
    NiPoint3 rayDirection;
};
