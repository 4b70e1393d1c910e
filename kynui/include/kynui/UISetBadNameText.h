#pragma once

#include "kyninterface/BaseMessage.h"
#include <string>

// Tells character creation why the name was refused.
class UISetBadNameText final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14083;
    UISetBadNameText() : BaseMessage(kID) {}

    std::u16string text;
};
