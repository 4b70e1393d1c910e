#include "kyngame/GuildInviteAnswerPacket.h"

GuildInviteAnswerPacket::GuildInviteAnswerPacket(uint8_t answer)
{
    mRequest.SetByte(answer);
}
