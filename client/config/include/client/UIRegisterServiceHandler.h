#pragma once

#include "client/UIServiceHandler.h"
#include "kyninterface/BaseMessage.h"

#include <string>

// Offers a service to the Flash movies under a name.
class UIRegisterServiceHandler : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14128;
    UIRegisterServiceHandler() : BaseMessage(kID) {}

    std::string serviceName;
    UIServiceHandler handler;
    // Answer: true once the UI holds the handler.
    bool registered = false;
};
