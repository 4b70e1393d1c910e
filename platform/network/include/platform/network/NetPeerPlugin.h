#pragma once

namespace PlatformNetwork
{
class NetConnection;
class NetPacket;
class NetPeer;

// A part of the kit that sits on a peer and takes the packets meant for it (the replica manager).
class NetPeerPlugin
{
public:
    virtual ~NetPeerPlugin() = default;
    // True when the plugin took the packet; it then never reaches the peer's receiver.
    virtual bool OnReceive(NetPeer& peer, const NetPacket& packet, NetConnection& sender) = 0;
    virtual void OnNewConnection(NetPeer&, NetConnection&) {}
    // The connection is about to be forgotten.
    virtual void OnClosedConnection(NetPeer&, NetConnection&) {}
};
} // namespace PlatformNetwork
