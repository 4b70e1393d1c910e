#pragma once

#include "platform/network/Replica.h"

#include <cstdint>

class BitStream;

// What a game object's ghost component does for its replica: the replica itself only passes the calls on.
class KYNGhostReplicaHandler
{
public:
    virtual ~KYNGhostReplicaHandler() = default;
    virtual void OnGhostSendConstruction(uint32_t currentTime, PlatformNetwork::NetConnection* connection,
                                         uint32_t& flags, BitStream& out, bool& includeTimestamp) = 0;
    virtual void OnGhostReceiveDestruction(PlatformNetwork::Replica* replica,
                                           PlatformNetwork::NetConnection* sender) = 0;
    virtual void OnGhostSerialize(bool& sendTimestamp, BitStream& out, uint32_t lastSendTime,
                                  uint32_t currentTime, PlatformNetwork::NetConnection* connection,
                                  uint32_t& flags) = 0;
    // The owning object reads the data when the replica is the component's own.
    virtual void OnGhostDeserialize(PlatformNetwork::Replica* replica, BitStream& in) = 0;
    virtual int32_t GetSortPriority(KYNGhostReplicaHandler* other, int32_t value) = 0;
    // The replica is being deleted by someone else (the connection's ghost manager clearing every ghost on a
    // drop or a world change): the handler must forget it. Compare the pointer only: it is being destroyed.
    virtual void OnGhostDestroyed(PlatformNetwork::Replica* replica) = 0;
};
