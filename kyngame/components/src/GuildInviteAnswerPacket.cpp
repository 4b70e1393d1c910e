#include "kyngame/GuildInviteAnswerPacket.h"

GuildInviteAnswerPacket::GuildInviteAnswerPacket(uint8_t answer)
{
    // Packed little-endian: 16-bit 2 at byte 0, 32-bit 22 at byte 2; the rest zero up to the answer.
    mBytes[0] = 2;
    mBytes[2] = 22;
    mBytes[15] = answer;
}
