/*
 * Turns a packet header into its seven bytes and back: two of connection type, four of packet ID
 * and one of padding, low byte first whatever the machine's own order.
 */
#include "kynnetclient/PacketHeader.h"

#include "gamemessages/BitStream.h"
#include "kynnetclient/KynPacketIds.h"

#include <cstring>

void PacketHeader::InitChatServer(uint32_t id)
{
    connectionType = KYN_CONN_CHAT;
    packetID = id;
    padding = 0;
}

void PacketHeader::InitWorldServer(uint32_t id)
{
    connectionType = KYN_CONN_WORLD;
    packetID = id;
    padding = 0;
}

void PacketHeader::Write(uint8_t* out) const
{
    out[0] = static_cast<uint8_t>(connectionType);
    out[1] = static_cast<uint8_t>(connectionType >> 8);
    for (int i = 0; i < 4; ++i)
    {
        out[2 + i] = static_cast<uint8_t>(packetID >> (8 * i));
    }
    out[6] = padding;
}

bool PacketHeader::Read(const uint8_t* bytes, uint32_t length)
{
    // A short or null buffer is refused before a field is touched, so the header keeps its old
    // values.
    if (bytes == nullptr || length < kSize)
    {
        return false;
    }
    connectionType = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    // The bytes are widened to unsigned first, since a high byte of 128 or more would overflow a
    // signed int when shifted by 24.
    packetID = uint32_t(bytes[2]) | (uint32_t(bytes[3]) << 8) | (uint32_t(bytes[4]) << 16) |
               (uint32_t(bytes[5]) << 24);
    padding = bytes[6];
    return true;
}

void PacketHeader::Write(BitStream& out) const
{
    uint8_t bytes[kSize];
    Write(bytes);
    out.WriteBytes(bytes, kSize);
}
