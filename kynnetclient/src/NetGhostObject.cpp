#include "kynnetclient/NetGhostObject.h"

#include "kynnetclient/KynClientGhostManager.h"

NetGhostObject::NetGhostObject(KynClientGhostManager& manager, PlatformNetwork::NetworkIDManager* idManager)
    : KYNGhostReplica(idManager, &manager), mGhostManager(manager)
{
}

NetGhostObject::~NetGhostObject()
{
    mGhostManager.Unregister(this);
}
