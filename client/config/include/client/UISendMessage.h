#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynutil/GFxValue.h"

// Passes a named UI message with its parameter tree to the current Flash movie.
class UISendMessage : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14124;
    UISendMessage() : BaseMessage(kID) {}

    // The message name as a narrow string.
    GFxValue name;
    GFxValue parameters;
    int32_t reply0 = 0;
    int32_t reply1 = 0;
};
