#pragma once

#include "kyninterface/BaseMessage.h"

class KYNScriptSystem;

// Asks the script interface for its script system.
class ScriptMsg12004 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 12004;
    ScriptMsg12004() : BaseMessage(kID) {}

    KYNScriptSystem* system = nullptr;
};
