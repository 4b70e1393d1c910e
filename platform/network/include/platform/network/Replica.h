#pragma once

#include <cstdint>

// The replica stream type is the game's bit stream; the kit only passes it through.
class BitStream;

namespace PlatformNetwork
{
class NetConnection;
class NetworkIDManager;
class Replica;

// The part of the replica manager that replicas call back into.
class ReplicaManager
{
public:
    virtual ~ReplicaManager() = default;
    // Stops replicating the replica; it is not deleted here.
    virtual void Dereplicate(Replica* replica) = 0;
};

// An object the server replicates to this client; the replica manager calls it for every event of its life.
class Replica
{
public:
    Replica(NetworkIDManager* idManager, ReplicaManager* manager, int32_t networkID)
        : mIDManager(idManager), mManager(manager), mNetworkID(networkID)
    {
    }
    virtual ~Replica();

    Replica(const Replica&) = delete;
    Replica& operator=(const Replica&) = delete;

    virtual void SendConstruction(uint32_t currentTime, NetConnection* connection, uint32_t& flags,
                                  BitStream& out, bool& includeTimestamp) = 0;
    virtual void SendDestruction(BitStream& out, NetConnection* connection, bool& includeTimestamp) = 0;
    // May delete the replica.
    virtual void ReceiveDestruction(BitStream& in, NetConnection* sender, uint32_t timestamp) = 0;
    // False: nothing to send.
    virtual bool Serialize(bool& sendTimestamp, uint32_t reliable, BitStream& out, uint32_t lastSendTime,
                           int32_t& priority, int32_t& reliability, uint32_t currentTime,
                           NetConnection* connection, uint32_t& flags) = 0;
    virtual void Deserialize(BitStream& in, uint32_t timestamp, uint32_t lastDeserializeTime,
                             NetConnection* sender) = 0;
    virtual int32_t GetSortPriority(Replica* other, int32_t value) = 0;

    ReplicaManager* GetReplicaManager() const { return mManager; }
    NetworkIDManager* GetNetworkIDManager() const { return mIDManager; }
    int32_t GetNetworkID() const { return mNetworkID; }

protected:
    void DereplicateSelf()
    {
        if (mManager != nullptr)
        {
            mManager->Dereplicate(this);
        }
    }

private:
    NetworkIDManager* mIDManager;
    ReplicaManager* mManager;
    int32_t mNetworkID;
};
} // namespace PlatformNetwork
