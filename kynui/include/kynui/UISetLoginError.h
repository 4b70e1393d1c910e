#pragma once

#include "kyninterface/BaseMessage.h"
#include <cstdint>

// Shows a login error by its number.
class UISetLoginError final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14007;
    UISetLoginError() : BaseMessage(kID) {}

    int32_t code = -1;
};
