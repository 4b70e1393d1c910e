#pragma once

#include "kyninterface/BaseMessage.h"
#include <cstdint>

// Logs out; with 1 the client goes back to the login screen.
class NetworkLogoutMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8005;
    NetworkLogoutMsg() : BaseMessage(kID) {}

    int32_t flag = 1;
};
