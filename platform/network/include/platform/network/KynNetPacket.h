#pragma once

#include "platform/network/NetPacket.h"

#include <cstdint>
#include <memory>

// One packet taken from the network base: the bytes after its kind byte (and after a time-stamp prefix), the
// sender's connection id, and whether it is a game packet. The packet goes back to the peer with the holder.
class KynNetPacket
{
public:
    KynNetPacket() = default;
    KynNetPacket(std::unique_ptr<PlatformNetwork::NetPacket> packet, int32_t connectionId);

    explicit operator bool() const { return mPacket != nullptr; }
    // The kind byte (a PlatformNetwork::NetMessageId); 0 for an empty holder.
    uint8_t GetKind() const { return mKind; }
    // True when the kind byte is the game packet kind 83.
    bool IsUserPacket() const;
    const uint8_t* GetData() const { return mData; }
    uint32_t GetLength() const { return mLength; }
    int32_t GetConnectionId() const { return mConnectionId; }
    bool HasTimestamp() const { return mHasTimestamp; }
    uint32_t GetTimestamp() const { return mTimestamp; }

private:
    std::unique_ptr<PlatformNetwork::NetPacket> mPacket;
    const uint8_t* mData = nullptr;
    uint32_t mLength = 0;
    int32_t mConnectionId = -1;
    uint8_t mKind = 0;
    bool mHasTimestamp = false;
    uint32_t mTimestamp = 0;
};
