#pragma once

#include "kyninterface/BaseMessage.h"

// Asks the world server for the character list again, which returns the client to character selection.
class NetworkRequestCharacterListMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8006;
    NetworkRequestCharacterListMsg() : BaseMessage(kID) {}
};
