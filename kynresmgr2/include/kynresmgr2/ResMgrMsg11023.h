#pragma once

#include "kyninterface/BaseMessage.h"

// Cancels every delayed object creation of the current zone.
class ResMgrMsg11023 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11023;
    ResMgrMsg11023() : BaseMessage(kID) {}
};
