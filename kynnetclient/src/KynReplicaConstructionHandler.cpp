/*
 * Passes a replica construction that arrives from the networking kit on to the ghost manager,
 * adding the role of the connection it came over, and returns the replica the manager answers
 * with.
 */
#include "kynnetclient/KynReplicaConstructionHandler.h"

#include "kynnetclient/KynClientGhostManager.h"
#include "kynnetclient/KynNetTransport.h"
#include "kynnetclient/NetGhostObject.h"
#include "platform/network/NetReplicaManager.h"

PlatformNetwork::Replica*
KynReplicaConstructionHandler::ReceiveConstruction(BitStream& in, uint32_t,
                                                   PlatformNetwork::NetConnection* sender,
                                                   PlatformNetwork::NetReplicaManager& manager)
{
    return mGhosts.OnReceiveConstruction(in, mTransport.GetConnectionRole(sender), &manager);
}
