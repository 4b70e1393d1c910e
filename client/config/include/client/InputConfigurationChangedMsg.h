#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynutil/KynNameValue.h"

// Tells the input interface the configuration values after they were saved.
class InputConfigurationChangedMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 6035;
    InputConfigurationChangedMsg() : BaseMessage(kID) {}

    KynNameValue cfgData;
};
