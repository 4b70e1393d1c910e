#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// One key or hot-key event for the input interface: kind 0 key down, 1 key up, 8 hot key.
class InputEventMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 6002;

    InputEventMsg() : BaseMessage(kID) {}

    int32_t eventKind = 13;
    uint8_t key = 0;
    uint8_t second = 0;
    uint8_t previousState = 0;
};
