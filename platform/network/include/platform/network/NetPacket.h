#pragma once

#include "platform/network/NetAddress.h"

#include <cstdint>

namespace PlatformNetwork
{
// One packet the peer received, or one connection event: its bytes and the address it came from. Destroying
// it hands the buffer back.
class NetPacket
{
public:
    ~NetPacket();
    NetPacket(const NetPacket&) = delete;
    NetPacket& operator=(const NetPacket&) = delete;

    const uint8_t* GetData() const { return mData; }
    uint32_t GetLength() const { return mLength; }
    // The first byte (a NetMessageId), 0 for an empty packet.
    uint8_t GetMessageId() const { return mLength > 0 ? mData[0] : 0; }
    const NetAddress& GetAddress() const { return mAddress; }

private:
    friend class NetPeer;
    // A packet of the transport, kept until this packet is destroyed.
    NetPacket(const NetAddress& from, void* transportPacket, const uint8_t* data, uint32_t length);
    // A connection event of one byte.
    NetPacket(const NetAddress& from, uint8_t eventId);

    NetAddress mAddress;
    void* mTransportPacket = nullptr;
    const uint8_t* mData = nullptr;
    uint32_t mLength = 0;
    uint8_t mEvent[1] = {};
};
} // namespace PlatformNetwork
