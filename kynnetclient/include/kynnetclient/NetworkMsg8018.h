#pragma once

#include "kyninterface/BaseMessage.h"
#include <string>

// Asks for the login name the player logged in with.
class NetworkMsg8018 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8018;
    NetworkMsg8018() : BaseMessage(kID) {}

    std::u16string loginName;
};
