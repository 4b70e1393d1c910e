#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Asks the world server to create a character of that name and look.
class NetworkCreateCharacterMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8003;
    static constexpr int kValueCount = 12;
    NetworkCreateCharacterMsg() : BaseMessage(kID) {}

    // Valid during the send; not owned.
    const char16_t* name = nullptr;
    uint32_t values[kValueCount] = {};
};
