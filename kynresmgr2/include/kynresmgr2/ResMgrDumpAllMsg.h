#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Writes the report of every loaded resource and releases cache entries: all of them with force, else only
// those that nothing else holds.
class ResMgrDumpAllMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11014;
    ResMgrDumpAllMsg() : BaseMessage(kID) {}

    int32_t force = 0;
};
