#pragma once

#include "platform/network/ReplicaConstructionHandler.h"

class KynClientGhostManager;
class KynNetTransport;

// Hands the kit's received constructions to the client's ghost manager, with the number of the connection
// they came over.
class KynReplicaConstructionHandler : public PlatformNetwork::ReplicaConstructionHandler
{
public:
    KynReplicaConstructionHandler(KynClientGhostManager& ghosts, const KynNetTransport& transport)
        : mGhosts(ghosts), mTransport(transport)
    {
    }

    PlatformNetwork::Replica* ReceiveConstruction(BitStream& in, uint32_t timestamp,
                                                  PlatformNetwork::NetConnection* sender,
                                                  PlatformNetwork::NetReplicaManager& manager) override;

private:
    KynClientGhostManager& mGhosts;
    const KynNetTransport& mTransport;
};
