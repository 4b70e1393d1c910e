/*
 * Keeps the network ghosts of server objects and pairs each with its game object. A construction
 * that arrives is checked and stored in mWaiting with its template, name and initial state;
 * RequestObjects then has the missing objects loaded, and AssignGhost hands the ghost and the
 * stored state to the object. mGhosts holds the ghosts that Clear must delete, whether or not they
 * still wait, while mWaiting holds only those without an object. A ghost that goes away has to
 * leave both through Unregister.
 */
#include "kynnetclient/KynClientGhostManager.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/OnUnserialize.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/UpdateFromGhost.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/LevelMsg7069.h"
#include "kynnetclient/NetGhostObject.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UILoadInGameScenes.h"
#include "kynutil/KynLogger.h"

KynClientGhostManager::KynClientGhostManager(KYNInterfaceTable& table) : mTable(table) {}

KynClientGhostManager::~KynClientGhostManager()
{
    Clear();
}

// Every check comes before the ghost is allocated, so a refusal returns null and leaves both
// containers as they were. What is unread after the ids and the name is the object's initial
// state, kept bit for bit until the object exists.
NetGhostObject* KynClientGhostManager::OnReceiveConstruction(BitStream& construction, int32_t senderNumber,
                                                             PlatformNetwork::ReplicaManager* replicaManager)
{
    if (IsEditorActive())
    {
        return nullptr;
    }
    KYNOBJID objectID = 0;
    ZIM templateID = -1;
    if (!construction.Read(objectID) || !construction.Read(templateID))
    {
        GetKynLogger().LogF(3, u"Ghost construction from %d is too short", senderNumber);
        return nullptr;
    }
    if (objectID == 0 || templateID == -1)
    {
        GetKynLogger().LogF(3, u"Ghost construction refused: object %I64d, template %d",
                            static_cast<int64_t>(objectID), templateID);
        return nullptr;
    }
    std::u16string name;
    if (!KYNReplicaWString::Read(construction, name))
    {
        GetKynLogger().LogF(3, u"Ghost construction of object %I64d has no whole name",
                            static_cast<int64_t>(objectID));
        return nullptr;
    }
    if (name.size() > kMaxNameUnits)
    {
        GetKynLogger().LogF(3, u"Ghost construction refused: a name of %u units for object %I64d",
                            static_cast<uint32_t>(name.size()), static_cast<int64_t>(objectID));
        return nullptr;
    }
    const uint32_t stateBits = construction.GetNumberOfUnreadBits();
    if (stateBits > kMaxConstructionBytes * 8)
    {
        GetKynLogger().LogF(3, u"Ghost construction refused: %u bits of state for object %I64d", stateBits,
                            static_cast<int64_t>(objectID));
        return nullptr;
    }
    if (mWaiting.count(objectID) != 0)
    {
        GetKynLogger().LogF(3, u"Ghost construction refused: object %I64d already has a ghost",
                            static_cast<int64_t>(objectID));
        return nullptr;
    }
    Waiting waiting;
    waiting.templateID = templateID;
    waiting.name = std::move(name);
    waiting.stateBits = stateBits;
    // Rounds up to whole bytes: 13 bits of state take (13 + 7) / 8 = 2 bytes. The exact bit count
    // stays in stateBits, because the buffer alone no longer tells it.
    waiting.state.resize((stateBits + 7) / 8);
    if (stateBits > 0)
    {
        construction.ReadBits(waiting.state.data(), stateBits, false);
    }
    NetGhostObject* ghost =
        new NetGhostObject(*this, replicaManager != nullptr ? replicaManager : this, nullptr);
    ghost->SetObjectID(objectID);
    waiting.ghost = ghost;
    mGhosts.insert(ghost);
    mWaiting.emplace(objectID, std::move(waiting));
    GetKynLogger().LogF(2, u"Ghost of object %I64d (template %d) constructed", static_cast<int64_t>(objectID),
                        templateID);
    return ghost;
}

// Returns false when no ghost waits for the object, which also makes a second call for the same
// object harmless.
bool KynClientGhostManager::AssignGhost(KYNOBJID objectID)
{
    auto found = mWaiting.find(objectID);
    if (found == mWaiting.end())
    {
        return false;
    }
    // The entry leaves the map before any message goes out, so a receiver that calls back into
    // this class finds it already taken and cannot apply the state twice.
    Waiting waiting = std::move(found->second);
    mWaiting.erase(found);

    // The object gets its ghost first and its initial state second, so the ghost is already known
    // while the state is read.
    GameMsgWrapper<UpdateFromGhost> update(objectID);
    update.msg.pGhost = waiting.ghost;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &update, KYN_MSG_SITE);

    BitStream state(waiting.state.data(), static_cast<uint32_t>(waiting.state.size()), false);
    // Ends the stream at the real last bit: for 13 bits in 2 bytes, the 3 padding bits are not
    // offered as state.
    state.SetWriteOffset(waiting.stateBits);
    GameMsgWrapper<OnUnserialize> initial(objectID);
    initial.msg.bIsInitialUpdate = true;
    initial.msg.bitstream = &state;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &initial, KYN_MSG_SITE);
    return true;
}

void KynClientGhostManager::RequestObjects(KYNOBJID localCharacter)
{
    struct Wanted
    {
        KYNOBJID objectID;
        ZIM templateID;
        std::u16string name;
    };
    // Collected as copies first, because AssignGhost erases from mWaiting and would break a loop
    // that ran over the map itself.
    std::vector<Wanted> wanted;
    for (auto& [objectID, waiting] : mWaiting)
    {
        if (!waiting.objectRequested && !IsInWorld(objectID))
        {
            // Set before the load, so later calls, one per client update, do not ask for the same
            // object again.
            waiting.objectRequested = true;
            wanted.push_back({objectID, waiting.templateID, waiting.name});
        }
    }
    for (const auto& [objectID, templateID, name] : wanted)
    {
        ResMgrLoadObjectMsg load;
        load.objectID = objectID;
        load.templateID = templateID;
        if (!name.empty())
        {
            // The object's own name, which its template's stands in for otherwise (a player's character).
            load.configData.SetWString(u"name", name);
        }
        // The zero test matters before a character is chosen, when localCharacter is 0.
        load.isLocalPlayer = objectID == localCharacter && localCharacter != 0;
        if (load.isLocalPlayer)
        {
            // Its components ask for the local character while they start.
            GameMsgWrapper<SetActiveLocalCharacterID> active(objectID);
            active.msg.playerID = objectID;
            mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &active, KYN_MSG_SITE);
            LevelMsg7069 spawn;
            // Without an answer from the level, the load message keeps its own default position
            // and rotation.
            if (mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &spawn, KYN_MSG_SITE))
            {
                load.position = spawn.position;
                load.rotation[0] = spawn.rotation.m_fX;
                load.rotation[1] = spawn.rotation.m_fY;
                load.rotation[2] = spawn.rotation.m_fZ;
                load.rotation[3] = spawn.rotation.m_fW;
            }
        }
        if (!mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE))
        {
            GetKynLogger().LogF(3, u"Object %I64d (template %d) of a ghost could not be made",
                                static_cast<int64_t>(objectID), templateID);
            continue;
        }
        if (load.isLocalPlayer && AssignGhost(objectID))
        {
            // The character is in the world: the in-game pop-up scenes load.
            UILoadInGameScenes scenes;
            mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &scenes, KYN_MSG_SITE);
        }
    }
}

// Returns -1 when nothing waits; no stored entry can hold -1, since the construction refuses it.
ZIM KynClientGhostManager::GetWaitingTemplate(KYNOBJID objectID) const
{
    auto found = mWaiting.find(objectID);
    return found != mWaiting.end() ? found->second.templateID : -1;
}

// An empty result means either that nothing waits or that the object came without a name of its
// own.
std::u16string KynClientGhostManager::GetWaitingName(KYNOBJID objectID) const
{
    auto found = mWaiting.find(objectID);
    return found != mWaiting.end() ? found->second.name : std::u16string();
}

void KynClientGhostManager::Unregister(NetGhostObject* ghost)
{
    mGhosts.erase(ghost);
    for (auto it = mWaiting.begin(); it != mWaiting.end(); ++it)
    {
        if (it->second.ghost == ghost)
        {
            mWaiting.erase(it);
            break;
        }
    }
}

// The set lookup compares only the pointer value, so a ghost that is already unregistered is
// skipped without being touched.
void KynClientGhostManager::SetDirty(NetGhostObject* ghost, uint32_t flags)
{
    if (ghost != nullptr && flags != 0 && mGhosts.count(ghost) != 0)
    {
        ghost->AddDirtyFlags(flags);
    }
}

// The cast yields null for a null replica or one of another type, and both are ignored.
void KynClientGhostManager::Dereplicate(PlatformNetwork::Replica* replica)
{
    auto* ghost = dynamic_cast<NetGhostObject*>(replica);
    if (ghost != nullptr)
    {
        Unregister(ghost);
    }
}

void KynClientGhostManager::Clear()
{
    mWaiting.clear();
    // Takes the first element anew each round, since Dereplicate and the destructor change the set
    // and would invalidate a running iterator.
    while (!mGhosts.empty())
    {
        NetGhostObject* ghost = *mGhosts.begin();
        // The kit must not call a deleted ghost; the ghost's destructor takes it out of the set.
        ghost->GetReplicaManager()->Dereplicate(ghost);
        mGhosts.erase(ghost);
        delete ghost;
    }
}

bool KynClientGhostManager::IsInWorld(KYNOBJID objectID)
{
    KYNObjectExistsMsg exists;
    exists.objectID = objectID;
    return mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE);
}

bool KynClientGhostManager::IsEditorActive()
{
    LevelIsQMActiveMsg editor;
    return mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE);
}
