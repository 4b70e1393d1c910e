#pragma once

#include "kyninterface/BaseMessage.h"

// Asks the render interface how many display modes the renderer offers.
class RenderGetNumValidDisplayModes : public BaseMessage
{
public:
    static constexpr uint32_t kID = 10038;
    RenderGetNumValidDisplayModes() : BaseMessage(kID) {}

    uint32_t count = 0;
};
