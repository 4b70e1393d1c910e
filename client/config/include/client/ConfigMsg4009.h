#pragma once

#include "kyninterface/BaseMessage.h"
#include <string>

// Asks for the user's settings folder.
class ConfigMsg4009 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 4009;
    ConfigMsg4009() : BaseMessage(kID) {}

    std::u16string folder;
};
