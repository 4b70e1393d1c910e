#pragma once

#include "kyninterface/BaseMessage.h"

// Asks the input interface for the cursor position in window pixels.
class InputMsg6010 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 6010;
    InputMsg6010() : BaseMessage(kID) {}

    int32_t x = 0;
    int32_t y = 0;
};
