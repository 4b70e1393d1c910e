#pragma once

#include "kyninterface/BaseMessage.h"

// Applies the hardware-tier defaults again (the chat command that recommends performance options).
class ConfigMsg4004 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 4004;
    ConfigMsg4004() : BaseMessage(kID) {}
};
