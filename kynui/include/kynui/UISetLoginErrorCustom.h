#pragma once

#include "kyninterface/BaseMessage.h"
#include <string>

// Shows a login error in words of its own.
class UISetLoginErrorCustom final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14008;
    UISetLoginErrorCustom() : BaseMessage(kID) {}

    std::u16string text;
};
