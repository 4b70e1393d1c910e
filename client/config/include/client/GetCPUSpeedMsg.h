#pragma once

#include "kyninterface/BaseMessage.h"

// Asks for the processor count and speed the hardware tier is chosen by.
class GetCPUSpeedMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 4002;
    GetCPUSpeedMsg() : BaseMessage(kID) {}

    int32_t numProcessors = 0;
    int32_t speedMHz = 0;
};
