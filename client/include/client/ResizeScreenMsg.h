#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Asks the render interface to resize the screen; it answers whether it did.
class ResizeScreenMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 10031;

    ResizeScreenMsg() : BaseMessage(kID) {}

    uint16_t width = 100;
    uint16_t height = 100;
    bool resized = false;
};
