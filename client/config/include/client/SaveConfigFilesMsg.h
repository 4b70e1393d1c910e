#pragma once

#include "kyninterface/BaseMessage.h"

// Writes the user's and the character's settings files now.
class SaveConfigFilesMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 4006;
    SaveConfigFilesMsg() : BaseMessage(kID) {}
};
