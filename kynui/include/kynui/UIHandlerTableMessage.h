#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynui/UIDelegate.h"

#include <cstdint>
#include <string>
#include <utility>

// The layout the four handler-table messages share: the name, the delegate, and whether the receiver changed
// its table.
class UIHandlerTableMessage : public BaseMessage
{
public:
    explicit UIHandlerTableMessage(uint32_t id) : BaseMessage(id) {}
    UIHandlerTableMessage(uint32_t id, std::string handlerName, const UIDelegate& handler)
        : BaseMessage(id), name(std::move(handlerName)), delegate(handler)
    {
    }

    std::string name;
    UIDelegate delegate;
    // Answer: true when the receiver added or removed the delegate.
    bool result = false;
};
