#pragma once

#include "kyninterface/BaseMessage.h"
#include <string>

// Reloads the configuration files, and the named character's file when a name is given.
class LoadConfigFilesMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 4005;
    LoadConfigFilesMsg() : BaseMessage(kID) {}

    std::u16string characterName;
};
