#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// One typed character for the input interface, with its repeat count and scan code.
class SendWMCharMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 6004;

    SendWMCharMsg() : BaseMessage(kID) {}

    uint32_t character = 0;
    bool flag = false;
    uint16_t repeatCount = 0;
    uint8_t scanCode = 0;
};
