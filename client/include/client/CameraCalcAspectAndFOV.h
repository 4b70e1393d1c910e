#pragma once

#include "kyninterface/BaseCameraMessage.h"

#include <cstdint>

// Asks a camera to recompute its aspect ratio and field of view for a new screen size.
class CameraCalcAspectAndFOV : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3006;

    CameraCalcAspectAndFOV() : BaseCameraMessage(kID) {}

    float baseFov = 0.0f;
    float fourth = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
