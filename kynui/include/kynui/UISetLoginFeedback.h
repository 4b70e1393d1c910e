#pragma once

#include "kyninterface/BaseMessage.h"
#include <cstdint>

// Shows how far the login has got (1 to 6) or that it was refused (7).
class UISetLoginFeedback final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14006;
    UISetLoginFeedback() : BaseMessage(kID) {}

    int32_t code = -1;
};
