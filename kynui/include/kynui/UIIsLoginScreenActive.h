#pragma once

#include "kyninterface/BaseMessage.h"

// Asks whether the login screen is up (the login scene sets the answer).
class UIIsLoginScreenActive final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14065;
    UIIsLoginScreenActive() : BaseMessage(kID) {}

    bool answer = false;
};
