#pragma once

#include "kyninterface/BaseMessage.h"

// Asks the script interface to drop every script and let every game object load its script again.
class ScriptMsg12001 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 12001;
    ScriptMsg12001() : BaseMessage(kID) {}
};
