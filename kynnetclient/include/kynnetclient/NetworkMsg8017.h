#pragma once

#include "kyninterface/BaseMessage.h"

#include <string>

// Asks whether a typed text equals this session's login password, without regard to letter case.
class NetworkMsg8017 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8017;
    NetworkMsg8017() : BaseMessage(kID) {}

    // The typed text is never part of the printed form.
    void toString(std::u16string& out) const override;

    std::u16string text;
    bool matches = false;
};
