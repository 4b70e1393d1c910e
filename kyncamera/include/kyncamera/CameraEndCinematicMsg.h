#pragma once

#include "kyninterface/BaseCameraMessage.h"

// Ends the running cinematic of the cinematic camera.
class CameraEndCinematicMsg final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3014;
    // The camera type of the cinematic camera.
    static constexpr int32_t kCinematicCamera = 10;
    CameraEndCinematicMsg() : BaseCameraMessage(kID) { cameraID = kCinematicCamera; }

    float time = -1.0f;
};
