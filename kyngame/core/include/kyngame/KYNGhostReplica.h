#pragma once

#include "kyngame/KYNGhostReplicaHandler.h"

#include "platform/network/Replica.h"

// The replica of one game object that the server replicates to this client; it hands every call-back to the
// object's ghost component and does nothing while none is linked.
class KYNGhostReplica : public PlatformNetwork::Replica
{
public:
    static constexpr int32_t kPriority = 3;
    static constexpr int32_t kReliable = 5;
    static constexpr int32_t kUnreliable = 3;

    KYNGhostReplica(PlatformNetwork::NetworkIDManager* idManager, PlatformNetwork::ReplicaManager* manager)
        : Replica(idManager, manager, -1)
    {
    }

    // Tells the linked component that the replica is gone.
    ~KYNGhostReplica() override;

    // The component is not owned.
    void SetGhostComponent(KYNGhostReplicaHandler* component) { mGhostComponent = component; }
    KYNGhostReplicaHandler* GetGhostComponent() const { return mGhostComponent; }

    void SendConstruction(uint32_t currentTime, PlatformNetwork::NetConnection* connection, uint32_t& flags,
                          BitStream& out, bool& includeTimestamp) override;
    void SendDestruction(BitStream&, PlatformNetwork::NetConnection*, bool&) override {}
    // Deletes the replica.
    void ReceiveDestruction(BitStream& in, PlatformNetwork::NetConnection* sender,
                            uint32_t timestamp) override;
    bool Serialize(bool& sendTimestamp, uint32_t reliable, BitStream& out, uint32_t lastSendTime,
                   int32_t& priority, int32_t& reliability, uint32_t currentTime,
                   PlatformNetwork::NetConnection* connection, uint32_t& flags) override;
    void Deserialize(BitStream& in, uint32_t timestamp, uint32_t lastDeserializeTime,
                     PlatformNetwork::NetConnection* sender) override;
    int32_t GetSortPriority(PlatformNetwork::Replica* other, int32_t value) override;

protected:
    // Tells the linked component once that the replica is gone; a derived replica calls it first thing in its
    // own destructor, while the component can still see it as what it is.
    void TellComponentItIsGone();

private:
    KYNGhostReplicaHandler* mGhostComponent = nullptr;
};
