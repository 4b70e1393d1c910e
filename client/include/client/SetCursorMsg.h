#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Asks the input interface for a cursor: -1 when the pointer enters or leaves or focus returns, -2 when focus
// goes.
class SetCursorMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 6003;

    SetCursorMsg() : BaseMessage(kID) {}

    int32_t cursor = -1;
};
