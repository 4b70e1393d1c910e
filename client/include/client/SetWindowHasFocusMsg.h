#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Tells the input interface whether the main window has the keyboard focus.
class SetWindowHasFocusMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 6001;

    SetWindowHasFocusMsg() : BaseMessage(kID) {}

    bool hasFocus = true;
};
