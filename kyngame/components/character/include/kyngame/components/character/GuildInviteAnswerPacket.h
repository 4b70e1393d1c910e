#pragma once

#include "kyngame/components/character/ChatServerRequest.h"

#include <cstddef>
#include <cstdint>

// The 16 bytes that answer a guild invitation to the server; only the answer byte changes.
class GuildInviteAnswerPacket
{
public:
    static constexpr size_t kSize = ChatServerRequest::kHeaderSize + 1;

    explicit GuildInviteAnswerPacket(uint8_t answer = 0);

    const uint8_t* GetBytes() const { return mRequest.GetBytes(); }
    void SetAnswer(uint8_t answer) { mRequest.SetByte(answer); }
    const ChatServerRequest& GetRequest() const { return mRequest; }

private:
    ChatServerRequest mRequest{ChatServerRequest::MSG_CHAT_GUILD_INVITE_RESPONSE};
};
