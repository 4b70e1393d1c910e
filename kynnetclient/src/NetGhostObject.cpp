#include "kynnetclient/NetGhostObject.h"

#include "kynnetclient/KynClientGhostManager.h"

NetGhostObject::NetGhostObject(KynClientGhostManager& ghosts, PlatformNetwork::ReplicaManager* replicaManager,
                               PlatformNetwork::NetworkIDManager* idManager)
    : KYNGhostReplica(idManager, replicaManager), mGhostManager(ghosts)
{
}

NetGhostObject::~NetGhostObject()
{
    TellComponentItIsGone();
    mGhostManager.Unregister(this);
}
