#pragma once

#include "kyninterface/BaseMessage.h"

// True while the loading screen is up: the resource manager then spends its loading-screen budget per frame.
class ResMgrMsg11036 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11036;
    ResMgrMsg11036() : BaseMessage(kID) {}

    bool loadingScreenUp = false;
};
