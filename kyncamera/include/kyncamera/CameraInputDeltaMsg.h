#pragma once

#include "kyninterface/BaseCameraMessage.h"

// The player's camera input of one frame: yaw, pitch and zoom deltas (0.00001 or less is ignored), a
// step-zoom value and three flags, the last asking for the next zoom step.
class CameraInputDeltaMsg final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3063;
    CameraInputDeltaMsg() : BaseCameraMessage(kID) {}

    float yawInput = 0.0f;
    float pitchInput = 0.0f;
    float zoomInput = 0.0f;
    float stepZoomInput = 0.0f;
    bool skipYawWrap = false;
    bool skipPitchClamp = false;
    bool useStepZoom = false;
};
