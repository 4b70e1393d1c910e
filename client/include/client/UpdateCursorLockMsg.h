#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Asks the input interface to re-apply its cursor lock after a focus change.
class UpdateCursorLockMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 6017;

    UpdateCursorLockMsg() : BaseMessage(kID) {}

    bool locked = true;
};
