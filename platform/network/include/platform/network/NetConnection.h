#pragma once

#include "platform/network/NetAddress.h"

#include <cstdint>
#include <vector>

namespace PlatformNetwork
{
// One connection of a peer, as long as it lasts: the far end's address, which side opened it, and the
// counters its statistics are made of. The peer owns it.
class NetConnection
{
public:
    NetConnection(const NetAddress& address, bool incoming, uint32_t openedMs)
        : mAddress(address), mIncoming(incoming), mOpenedMs(openedMs)
    {
    }
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    const NetAddress& GetAddress() const { return mAddress; }
    bool IsIncoming() const { return mIncoming; }

private:
    friend class NetPeer;

    NetAddress mAddress;
    bool mIncoming;
    bool mAccepted = false;
    // Set when the far end refused us or we refused it, so that the transport's own drop is not reported
    // again.
    bool mOutcomeReported = false;
    // Closed with notification: no more sending, and the drop is reported as a notification.
    bool mClosing = false;
    // A packet in the form of a connection event was dropped and said so once.
    bool mForgedEventLogged = false;
    uint32_t mOpenedMs;
    void* mTransportPeer = nullptr;

    uint32_t mMessagesSent = 0;
    uint32_t mReliableMessagesSent = 0;
    uint64_t mBytesSent = 0;
    uint64_t mReliableBytesSent = 0;
    uint32_t mMessagesReceived = 0;
    uint32_t mReliableMessagesReceived = 0;
    uint64_t mBytesReceived = 0;
    uint64_t mReliableBytesReceived = 0;
    uint32_t mMessagesDropped = 0;
    uint32_t mMessagesWaiting = 0;
    uint32_t mAcknowledgementsSent = 0;

    // What the transport did for this connection, gathered after each of its polls.
    uint32_t mDatagramsSent = 0;
    uint32_t mDatagramsReceived = 0;
    uint64_t mDatagramBytesSent = 0;
    uint64_t mDatagramBytesReceived = 0;
    uint32_t mCommandsResent = 0;
    uint64_t mBytesResent = 0;
    // Reliable commands in flight that were sent more than once, with the attempts already counted.
    struct ResendMark
    {
        const void* command;
        uint16_t sequence;
        uint8_t channel;
        uint16_t attempts;
    };
    std::vector<ResendMark> mResendMarks;
};
} // namespace PlatformNetwork
