#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Switches the world editor off.
class DeactivateQMMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 7035;

    DeactivateQMMsg() : BaseMessage(kID) {}

    bool deactivate = false;
};
