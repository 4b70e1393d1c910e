#pragma once

#include "kyninterface/BaseMessage.h"

// Asks how far the zone loading has come, in percent.
class ResMgrMsg11025 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11025;
    ResMgrMsg11025() : BaseMessage(kID) {}

    float percentComplete = 0.0f;
};
