#pragma once

#include "kyninterface/BaseCameraMessage.h"
#include <string>

// Removes the camera effect of that name.
class CameraMsg3013 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3013;
    CameraMsg3013() : BaseCameraMessage(kID) {}

    std::u16string name;
};
