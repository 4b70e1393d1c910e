#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

#include <cstdint>
#include <string>

// Sends one chat line to the chat server (at most 512 characters; an empty text sends nothing).
class NetworkSendChatMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8002;
    static constexpr uint8_t kChannelWhisper = 7;
    NetworkSendChatMsg() : BaseMessage(kID) {}

    uint8_t channel = 4;
    int32_t value = 0;
    // Remembered with the send time until the server's receipt.
    uint16_t receiptKey = 0;
    // Only the whisper channel needs one.
    std::u16string recipient;
    // Valid during the send; not owned.
    const char16_t* text = nullptr;
    KYNOBJID sourceID = 0;
};
