#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynutil/KynNameValue.h"

// Tells the render interface the configuration values after they were saved.
class RenderConfigurationChangedMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 10069;
    RenderConfigurationChangedMsg() : BaseMessage(kID) {}

    KynNameValue cfgData;
};
