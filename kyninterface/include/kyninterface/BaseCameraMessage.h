#pragma once

#include "kyninterface/BaseMessage.h"

// Base of every camera message: which camera it addresses (-1 the active one, 0 to 12 a slot).
class BaseCameraMessage : public BaseMessage
{
public:
    // Any id the camera interface does not resolve, so an unaddressed request reaches no camera.
    static constexpr int32_t kNoCamera = -2;
    static constexpr int32_t kActiveCamera = -1;

    explicit BaseCameraMessage(uint32_t id) : BaseMessage(id) {}

    int32_t cameraIndex = kNoCamera;
};
