#pragma once

#include "kyninterface/BaseCameraMessage.h"
#include "kynutil/KynNameValue.h"
#include <string>

// Adds a camera effect ("shake", "lookAt") under a name; a duration of -1 lasts until it is removed.
class CameraMsg3004 final : public BaseCameraMessage
{
public:
    static constexpr uint32_t kID = 3004;
    CameraMsg3004() : BaseCameraMessage(kID) {}

    std::u16string effectType;
    std::u16string effectId;
    float duration = -1.0f;
    KynNameValue configData;
};
