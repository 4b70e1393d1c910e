#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 16 bytes that answer a guild invitation to the server; only the answer byte changes.
class GuildInviteAnswerPacket
{
public:
    static constexpr size_t kSize = 16;

    explicit GuildInviteAnswerPacket(uint8_t answer = 0);

    const uint8_t* GetBytes() const { return mBytes.data(); }
    void SetAnswer(uint8_t answer) { mBytes[15] = answer; }

private:
    std::array<uint8_t, kSize> mBytes{};
};
