#pragma once

#include "kyninterface/BaseMessage.h"

// Restarts the zone-loading progress: counters cleared, measured from now.
class ResMgrMsg11028 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11028;
    ResMgrMsg11028() : BaseMessage(kID) {}
};
