#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Hands the UI the text now on the clipboard; the pointer is valid only during the send.
class UIPasteText : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14099;

    UIPasteText() : BaseMessage(kID) {}

    const char16_t* text = nullptr;
};
