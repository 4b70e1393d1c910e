#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Base of the world server's blueprint answers that the network client hands to the build mode as they
// arrived.
class BBBBlueprintAnswerMsg : public BaseMessage
{
public:
    explicit BBBBlueprintAnswerMsg(uint32_t id) : BaseMessage(id) {}

    // The received packet from its connection type on; valid only during the send.
    const uint8_t* packet = nullptr;
    uint32_t length = 0;
};
