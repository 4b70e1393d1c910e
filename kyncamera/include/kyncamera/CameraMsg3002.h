#pragma once

#include "kyninterface/BaseCameraMessage.h"

// The camera copies its current world translation into its stored position.
class CameraMsg3002 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3002;
    CameraMsg3002() : BaseCameraMessage(kID) {}
};
