#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// A double click for the input interface: 223 left, 224 right, 225 middle button.
class SetDoubleClickMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 6005;

    SetDoubleClickMsg() : BaseMessage(kID) {}

    uint8_t button = 0;
};
