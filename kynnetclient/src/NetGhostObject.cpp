/*
 * A ghost replica tied to the client's ghost manager: its destructor takes it out of the manager's
 * register, and a removal by the server is logged before the base class handles it.
 */
#include "kynnetclient/NetGhostObject.h"

#include "kynnetclient/KynClientGhostManager.h"
#include "kynutil/KynLogger.h"

NetGhostObject::NetGhostObject(KynClientGhostManager& ghosts, PlatformNetwork::ReplicaManager* replicaManager,
                               PlatformNetwork::NetworkIDManager* idManager)
    : KYNGhostReplica(idManager, replicaManager), mGhostManager(ghosts)
{
}

NetGhostObject::~NetGhostObject()
{
    // Both calls belong in the destructor's body, where the KYNGhostReplica part still exists.
    TellComponentItIsGone();
    mGhostManager.Unregister(this);
}

void NetGhostObject::ReceiveDestruction(BitStream& in, PlatformNetwork::NetConnection* sender, uint32_t time)
{
    GetKynLogger().LogF(2, u"Ghost of object %I64d removed by the server", static_cast<int64_t>(mObjectID));
    KYNGhostReplica::ReceiveDestruction(in, sender, time);
}
