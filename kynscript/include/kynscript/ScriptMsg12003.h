#pragma once

#include "kyninterface/BaseMessage.h"

#include <string>

// Asks the script interface to load a script file anew and run its "onStartup".
class ScriptMsg12003 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 12003;
    ScriptMsg12003() : BaseMessage(kID) {}

    std::u16string fileName;
};
