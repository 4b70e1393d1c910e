#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNGhostReplica.h"

#include <cstddef>
#include <cstdint>
#include <set>

class KynClientGhostManager;

// The ghost of one game object in the client's replica manager: the replica's call-backs go to the object's
// ghost component, and the ghost keeps its dirty flags and the viewers that have it in scope.
class NetGhostObject : public KYNGhostReplica
{
public:
    // replicaManager: the kit's, which forgets the ghost when it is dereplicated.
    NetGhostObject(KynClientGhostManager& ghosts, PlatformNetwork::ReplicaManager* replicaManager,
                   PlatformNetwork::NetworkIDManager* idManager);
    // Tells its component it is gone and forgets itself in its ghost manager.
    ~NetGhostObject() override;

    // The server removed the object's replica: logged, then the ghost goes (it deletes itself).
    void ReceiveDestruction(BitStream& in, PlatformNetwork::NetConnection* sender, uint32_t time) override;

    // The object the server constructed this ghost for.
    void SetObjectID(KYNOBJID objectID) { mObjectID = objectID; }
    KYNOBJID GetObjectID() const { return mObjectID; }

    void AddDirtyFlags(uint32_t flags) { mDirtyFlags |= flags; }
    uint32_t GetDirtyFlags() const { return mDirtyFlags; }

    void AddViewer(const void* viewer) { mViewers.insert(viewer); }
    size_t GetViewerCount() const { return mViewers.size(); }

private:
    KynClientGhostManager& mGhostManager;
    KYNOBJID mObjectID = 0;
    uint32_t mDirtyFlags = 0;
    std::set<const void*> mViewers;
};
