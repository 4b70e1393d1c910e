#pragma once

#include "kyninterface/BaseMessage.h"
#include <cstdint>

// Asks for the ping of the game connection in milliseconds (-1: no connection).
class NetworkMsg8012 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8012;
    NetworkMsg8012() : BaseMessage(kID) {}

    int32_t ping = -1;
};
