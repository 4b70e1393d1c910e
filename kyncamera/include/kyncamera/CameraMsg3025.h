#pragma once

#include "kyninterface/BaseCameraMessage.h"
#include "platform/engine/NiPoint3.h"

// Asks a camera for the axes of its last look-at.
class CameraMsg3025 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3025;
    CameraMsg3025() : BaseCameraMessage(kID) {}

    // The opposite of the viewing direction.
    NiPoint3 backward;
    // The up axis crossed with the viewing direction.
    NiPoint3 side;
    // The viewing direction crossed with side.
    NiPoint3 up;
};
