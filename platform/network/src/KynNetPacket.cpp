/*
 * Splits a received packet into kind, optional timestamp and data; the data pointer leads into the
 * packet this object owns.
 */
#include "platform/network/KynNetPacket.h"

#include "platform/network/NetTypes.h"

#include <cstring>

KynNetPacket::KynNetPacket(std::unique_ptr<PlatformNetwork::NetPacket> packet, int32_t connectionId)
    : mPacket(std::move(packet)), mConnectionId(connectionId)
{
    if (mPacket == nullptr || mPacket->GetLength() == 0)
    {
        return;
    }
    const uint8_t* data = mPacket->GetData();
    uint32_t length = mPacket->GetLength();
    constexpr uint32_t kStampBytes = 1 + sizeof(uint32_t);
    // A stamp takes 5 bytes and a kind must follow: 9 bytes leave 4, one for the kind and 3 of
    // data.
    if (data[0] == PlatformNetwork::kNetTimestamp && length > kStampBytes)
    {
        mHasTimestamp = true;
        std::memcpy(&mTimestamp, data + 1, sizeof(mTimestamp));
        data += kStampBytes;
        length -= kStampBytes;
    }
    mKind = data[0];
    mData = data + 1;
    mLength = length - 1;
}

bool KynNetPacket::IsUserPacket() const
{
    return mPacket != nullptr && mKind == PlatformNetwork::kNetGamePacket;
}
