#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynutil/KynNameValue.h"

// Asks the configuration for the values of the keys it holds, each with its type and default.
class GetCfgDataMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 4000;
    GetCfgDataMsg() : BaseMessage(kID) {}

    // The wanted keys with their types and defaults, filled in place.
    KynNameValue cfgData;
};
