#pragma once

#include "client/UIServiceHandler.h"
#include "kyninterface/BaseMessage.h"

#include <string>

// Withdraws the service of that name from the Flash movies.
class UIUnregisterServiceHandler : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14129;
    UIUnregisterServiceHandler() : BaseMessage(kID) {}

    std::string serviceName;
    UIServiceHandler handler;
    // Answer: true once the handler is removed.
    bool registered = false;
};
