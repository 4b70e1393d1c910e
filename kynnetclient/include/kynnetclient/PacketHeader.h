#pragma once

#include <cstdint>

class BitStream;

// The seven bytes in front of every packet body: the connection type the packet is for, its packet id and a
// zero byte, little-endian. The networking kit puts the packet-kind byte in front of it when it sends.
struct PacketHeader
{
    static constexpr uint32_t kSize = 7;

    uint16_t connectionType = 0;
    uint32_t packetID = 0;
    uint8_t padding = 0;

    void InitChatServer(uint32_t id);
    void InitWorldServer(uint32_t id);
    // Writes the seven bytes at out.
    void Write(uint8_t* out) const;
    // Starts a packet in the stream with the seven bytes.
    void Write(BitStream& out) const;
    // False when fewer than seven bytes are there.
    bool Read(const uint8_t* bytes, uint32_t length);
};
