/*
 * Puts the answer into the byte body of mRequest at construction.
 */
#include "kyngame/components/character/GuildInviteAnswerPacket.h"

GuildInviteAnswerPacket::GuildInviteAnswerPacket(uint8_t answer)
{
    mRequest.SetByte(answer);
}
