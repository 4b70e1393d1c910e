#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynutil/GFxValue.h"

#include <cstdint>

// The layout UISendMessage and UIServiceCall share: the message or service name and the argument object as
// two values, reached through name and args.
class UIValuePairMessage : public BaseMessage
{
public:
    explicit UIValuePairMessage(uint32_t id) : BaseMessage(id), name(values[0]), args(values[1]) {}
    UIValuePairMessage(uint32_t id, const char* serviceName) : UIValuePairMessage(id)
    {
        FromServiceName(serviceName);
    }
    // The references always name this message's own values, also in a copy.
    UIValuePairMessage(const UIValuePairMessage& other)
        : BaseMessage(other), values{other.values[0], other.values[1]}, name(values[0]), args(values[1])
    {
    }
    UIValuePairMessage& operator=(const UIValuePairMessage& other)
    {
        BaseMessage::operator=(other);
        values[0] = other.values[0];
        values[1] = other.values[1];
        return *this;
    }

    // Stores the name as a narrow string into the first value.
    void FromServiceName(const char* serviceName) { values[0].SetString(serviceName); }

    // Index 0: the name as a narrow string; index 1: the arguments, undefined until set.
    GFxValue values[2];
    GFxValue& name;
    GFxValue& args;
};
