#pragma once

#include "kyninterface/BaseMessage.h"

// Asks the render interface for the size of one display mode.
class RenderGetValidDisplayMode : public BaseMessage
{
public:
    static constexpr uint32_t kID = 10039;
    RenderGetValidDisplayMode() : BaseMessage(kID) {}

    uint32_t index = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};
