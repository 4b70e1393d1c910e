#pragma once

#include "gamemessages/GameIds.h"
#include "platform/network/Replica.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class BitStream;
class KYNInterfaceTable;
class NetGhostObject;

// The client's replica manager: builds a ghost for every object the server constructs, holds it until the
// object exists and asks for it, and keeps the ghosts the client has.
class KynClientGhostManager : public PlatformNetwork::ReplicaManager
{
public:
    // Construction data beyond this is refused as damaged: no object's initial state comes near it.
    static constexpr uint32_t kMaxConstructionBytes = 1u << 20;
    // The longest name a construction may give its object, in UTF-16 units.
    static constexpr size_t kMaxNameUnits = 128;

    explicit KynClientGhostManager(KYNInterfaceTable& table);
    ~KynClientGhostManager() override;
    KynClientGhostManager(const KynClientGhostManager&) = delete;
    KynClientGhostManager& operator=(const KynClientGhostManager&) = delete;

    // A construction from the server: the object id (0 refused), the template number (-1 refused), the
    // object's name (empty: its template's; longer than kMaxNameUnits refused) and the object's initial
    // state up to the end of the stream. Ignored while the world editor is on. False when
    // nothing was built. The kit's replica manager (null: this one) is the ghost's.
    NetGhostObject* OnReceiveConstruction(BitStream& construction, int32_t senderNumber,
                                          PlatformNetwork::ReplicaManager* replicaManager = nullptr);
    // Hands the waiting ghost to its object: UpdateFromGhost, then OnUnserialize with the initial state.
    // False when no ghost waits for that object.
    bool AssignGhost(KYNOBJID objectID);
    // The template number the server gave a waiting ghost's object, or -1.
    ZIM GetWaitingTemplate(KYNOBJID objectID) const;
    // The name the server gave a waiting ghost's object; empty when it gave none or nothing waits.
    std::u16string GetWaitingName(KYNOBJID objectID) const;
    // Asks the resource manager for the object of every ghost that arrived since the last call, once each,
    // after the kit has taken the constructions in. The local character's object is made at the zone's
    // player spawn point as the local player and gets its ghost at once, since its ghost component never
    // asks for one; every other object asks for its ghost when it enters the world. While an object of the
    // ghost's id is still in the world (the server destroyed and made it again in one go, and its move to
    // the delete queue waits for the next frame) the request waits for a later call: a new object made now
    // would be refused as a second one under the id.
    void RequestObjects(KYNOBJID localCharacter);

    // Forgets the ghost without deleting it.
    void Unregister(NetGhostObject* ghost);
    // ORs non-zero flags into the ghost's dirty flags so that it is serialised.
    void SetDirty(NetGhostObject* ghost, uint32_t flags);
    void Dereplicate(PlatformNetwork::Replica* replica) override;

    size_t GetGhostCount() const { return mGhosts.size(); }
    size_t GetWaitingCount() const { return mWaiting.size(); }
    // Deletes every ghost (a new world or a log-out), each forgotten by its replica manager first.
    void Clear();

private:
    struct Waiting
    {
        NetGhostObject* ghost = nullptr;
        ZIM templateID = -1;
        std::u16string name;
        std::vector<uint8_t> state;
        uint32_t stateBits = 0;
        bool objectRequested = false;
    };

    bool IsInWorld(KYNOBJID objectID);
    bool IsEditorActive();

    KYNInterfaceTable& mTable;
    std::set<NetGhostObject*> mGhosts;
    std::map<KYNOBJID, Waiting> mWaiting;
};
