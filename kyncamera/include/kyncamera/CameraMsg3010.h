#pragma once

#include "kyninterface/BaseCameraMessage.h"

// The addressed camera takes over the pose, frustum and field of view of the source camera (-1 the active
// one).
class CameraMsg3010 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3010;
    CameraMsg3010() : BaseCameraMessage(kID) {}

    int32_t sourceIndex = -1;
};
