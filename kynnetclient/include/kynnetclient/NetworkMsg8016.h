#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>

// Asks for the statistics of the server connection, each under its two-letter key (empty: no connection).
class NetworkMsg8016 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8016;
    NetworkMsg8016() : BaseMessage(kID) {}

    uint8_t everyKey = 1;
    KynNameValue statistics;
};
