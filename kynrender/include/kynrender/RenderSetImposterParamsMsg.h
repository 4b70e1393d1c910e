#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Switches the renderer's imposters on or off, with new distances when setDistances is set.
class RenderSetImposterParamsMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 10041;
    RenderSetImposterParamsMsg() : BaseMessage(kID) {}

    uint32_t impostersOn = 0;
    bool setDistances = false;
    float nearDistance = 300.0f;
    float farDistance = 400.0f;
};
