/*
 * Holds one received packet: either an ENet packet, which it owns and destroys with itself, or a
 * connection event whose single byte is stored in the object.
 */
#include "platform/network/NetPacket.h"

#include <enet/enet.h>

namespace PlatformNetwork
{
NetPacket::NetPacket(const NetAddress& from, void* transportPacket, const uint8_t* data, uint32_t length)
    : mAddress(from), mTransportPacket(transportPacket), mData(data), mLength(length)
{
}

NetPacket::NetPacket(const NetAddress& from, uint8_t eventId) : mAddress(from), mData(mEvent), mLength(1)
{
    mEvent[0] = eventId;
}

NetPacket::~NetPacket()
{
    if (mTransportPacket != nullptr)
    {
        enet_packet_destroy(static_cast<ENetPacket*>(mTransportPacket));
    }
}
} // namespace PlatformNetwork
