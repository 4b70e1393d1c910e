#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Withdraws queued requests so that their completions never run: the one of a request number, or, with a
// requester, every request whose completion context is that requester.
class ResMgrCancelRequestMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11001;
    ResMgrCancelRequestMsg() : BaseMessage(kID) {}

    int32_t requestID = -1;
    const void* requester = nullptr;
};
