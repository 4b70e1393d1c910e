#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Tells the UI the size of the new client area.
class UIOnResize : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14017;

    UIOnResize() : BaseMessage(kID) {}

    uint16_t width = 0;
    uint16_t height = 0;
};
