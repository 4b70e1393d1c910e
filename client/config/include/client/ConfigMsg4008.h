#pragma once

#include "kyninterface/BaseMessage.h"
#include <string>

// Deletes the older per-character settings file of a character that is being deleted.
class ConfigMsg4008 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 4008;
    ConfigMsg4008() : BaseMessage(kID) {}

    std::u16string characterName;
};
