#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynutil/KynNameValue.h"

// Stores configuration values, in the sets the three flags choose.
class SetCfgDataMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 4001;
    SetCfgDataMsg() : BaseMessage(kID) {}

    KynNameValue cfgData;
    // Store keys that the sets do not hold yet.
    bool create = false;
    // Belongs to the current character only.
    bool characterSpecific = false;
    // For this run only: never saved and not among the values in force.
    bool systemOnly = false;
};
