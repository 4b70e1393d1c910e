#pragma once

#include "kyninterface/BaseMessage.h"
#include <cstdint>

// Sets the statistics and packet-history flags; a change empties both histories.
class NetworkMsg8042 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8042;
    NetworkMsg8042() : BaseMessage(kID) {}

    uint8_t recordStatistics = 0;
    uint8_t detailedHistory = 0;
};
