#pragma once

#include "kyninterface/BaseMessage.h"
#include <string>

// Shows a text in the generic popup with one button.
class UIShowMessageBoxMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14071;
    UIShowMessageBoxMsg() : BaseMessage(kID) {}

    std::u16string text;
    std::u16string buttonLabel;
};
