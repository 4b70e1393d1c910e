#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Tells the UI whether the pointer is over the game window.
class SetMouseOverGameMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14078;

    SetMouseOverGameMsg() : BaseMessage(kID) {}

    bool mouseOver = false;
};
