#pragma once

#include "kyninterface/BaseMessage.h"
#include <string>

// The world server's answer to a rename.
class UICharacterRenameResponse final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14081;
    UICharacterRenameResponse() : BaseMessage(kID) {}

    bool success = false;
    std::u16string message;
};
