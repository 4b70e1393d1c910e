/*
 * Carries no data: the id 8037 alone makes the request.
 */
#pragma once

#include "kyninterface/BaseMessage.h"

// Ends the program.
class NetworkQuitMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8037;
    NetworkQuitMsg() : BaseMessage(kID) {}
};
