#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynutil/KynNameValue.h"

// Tells the level interface the configuration values after they were saved.
class LevelConfigurationChangedMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 7237;
    LevelConfigurationChangedMsg() : BaseMessage(kID) {}

    KynNameValue cfgData;
};
