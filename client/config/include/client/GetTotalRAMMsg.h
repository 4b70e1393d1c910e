#pragma once

#include "kyninterface/BaseMessage.h"

// Asks for the machine's physical memory in KB.
class GetTotalRAMMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 4003;
    GetTotalRAMMsg() : BaseMessage(kID) {}

    uint64_t totalRAMKB = 0;
};
